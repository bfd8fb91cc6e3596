// The hex dump control.
#include "tools/HexDump.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "rtl/CodePage.h"

namespace hexdump {

namespace {

constexpr int kAddressCells = 10;
constexpr int kMaxBytesPerLine = 16;

}  // namespace

Layout ComputeLayout(int clientWidth, int clientHeight, int itemWidth, int itemHeight,
                     bool showAddress, bool showCharacters, qint64 dataSize) {
    Layout layout;
    if (itemHeight < 1 || itemWidth < 1) return layout;
    layout.visibleLines = std::max(0, clientHeight) / itemHeight + 1;
    int cells = std::max(0, clientWidth) / itemWidth;
    if (showAddress) cells -= kAddressCells;
    layout.bytesPerLine = std::clamp(cells / (showCharacters ? 4 : 3), 1, kMaxBytesPerLine);
    const qint64 size = std::max<qint64>(0, dataSize);
    layout.lineCount = size / layout.bytesPerLine + (size % layout.bytesPerLine != 0 ? 1 : 0);
    return layout;
}

}  // namespace hexdump

namespace {

// The character a byte stands for in the program's code page, one per byte
// value, so each is drawn in a cell of its own.
const std::array<QString, 256>& ByteCharacters() {
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> chars;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            chars[static_cast<size_t>(b)] = rtl::FromAnsi(QByteArrayView(&byte, 1));
        }
        return chars;
    }();
    return table;
}

const char kDigits[] = "0123456789ABCDEF";

// The two digits of each byte value, made once rather than per painted byte.
const std::array<QString, 256>& ByteDigits() {
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> digits;
        for (int b = 0; b < 256; ++b) {
            const char pair[2] = {kDigits[b >> 4], kDigits[b & 0x0f]};
            digits[static_cast<size_t>(b)] = QString::fromLatin1(pair, 2);
        }
        return digits;
    }();
    return table;
}

}  // namespace

THexDump::THexDump(QWidget* parent) : TCustomControl(parent) {
    // Not a tab stop: a click gives it the focus.
    setFocusPolicy(Qt::ClickFocus);
    SetColor(Qt::white);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is painted whole by Paint; Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    applyFrame();
    resize(300, 200);
    updateScrollRange();
}

THexDump::~THexDump() = default;

void THexDump::applyFrame() {
    if (border_ == bsNone)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(ctl3D_ ? QFrame::StyledPanel | QFrame::Sunken : QFrame::Box | QFrame::Plain);
}

void THexDump::SetBorder(TFormBorderStyle border) {
    if (border == border_) return;
    border_ = border;
    applyFrame();
}

void THexDump::SetCtl3D(bool ctl3D) {
    if (ctl3D == ctl3D_) return;
    ctl3D_ = ctl3D;
    applyFrame();
}

void THexDump::SetShowAddress(bool show) {
    if (show == showAddress_) return;
    showAddress_ = show;
    calcPaintParams();
    updateScrollRange();
    viewport()->update();
}

void THexDump::SetShowCharacters(bool show) {
    if (show == showCharacters_) return;
    showCharacters_ = show;
    calcPaintParams();
    updateScrollRange();
    viewport()->update();
}

void THexDump::SetIndexedColor(int index, const QColor& color) {
    QColor& stored = colors_.at(static_cast<size_t>(index));
    if (stored == color) return;
    stored = color;
    viewport()->update();
}

void THexDump::SetAddress(const void* address) {
    data_ = static_cast<const unsigned char*>(address);
    updateScrollRange();
    viewport()->update();
}

void THexDump::SetDataSize(qint64 size) {
    dataSize_ = std::max<qint64>(0, size);
    calcPaintParams();
    viewport()->update();
    updateScrollRange();
}

void THexDump::FontChanged() {
    itemHeight_ = TextHeight(QStringLiteral("A")) + 2;
    itemWidth_ = TextWidth(QStringLiteral("D")) + 1;
    calcPaintParams();
    updateScrollRange();
    viewport()->update();
}

void THexDump::resizeEvent(QResizeEvent* event) {
    TCustomControl::resizeEvent(event);
    calcPaintParams();
    updateScrollRange();
}

void THexDump::calcPaintParams() {
    const QSize client = viewport()->size();
    layout_ = hexdump::ComputeLayout(client.width(), client.height(), itemWidth_, itemHeight_,
                                     showAddress_, showCharacters_, dataSize_);
}

void THexDump::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const qint64 last = HasData() ? std::min<qint64>(layout_.lineCount - 1, INT_MAX) : 0;
    bar->setSingleStep(1);
    bar->setPageStep(std::max(1, layout_.visibleLines - 1));
    // A smaller range pulls the value in, which moves the top line with it
    // (scrollContentsBy).
    bar->setRange(0, static_cast<int>(std::max<qint64>(0, last)));
    currentLine_ = std::clamp<qint64>(currentLine_, 0, std::max<qint64>(0, last));
}

void THexDump::scrollContentsBy(int, int dy) {
    topLine_ = verticalScrollBar()->value();
    // One line: the picture moves and only the uncovered line is painted.
    if ((dy == 1 || dy == -1) && itemHeight_ > 0)
        viewport()->scroll(0, dy * itemHeight_);
    else
        viewport()->update();
}

void THexDump::SetTopLine(qint64 line) {
    if (line == topLine_) return;
    const qint64 clamped = std::clamp<qint64>(line, 0, verticalScrollBar()->maximum());
    if (clamped == topLine_)
        viewport()->update();
    else
        verticalScrollBar()->setValue(static_cast<int>(clamped));
}

void THexDump::SetCurrentLine(qint64 line) {
    if (line == currentLine_) return;
    currentLine_ = std::clamp<qint64>(line, 0, std::max<qint64>(0, layout_.lineCount - 1));
    ScrollIntoView();
}

bool THexDump::ScrollIntoView() {
    const qint64 before = topLine_;
    if (currentLine_ < topLine_)
        SetTopLine(currentLine_);
    else if (currentLine_ >= topLine_ + layout_.visibleLines - 1)
        // The current line becomes the last line shown whole (or the only
        // one, in a dump lower than a line).
        SetTopLine(std::min(currentLine_, currentLine_ - layout_.visibleLines + 2));
    return topLine_ != before;
}

int THexDump::lineLength(qint64 line) const {
    if (!HasData() || line < 0 || line >= layout_.lineCount) return 0;
    const qint64 start = line * layout_.bytesPerLine;
    return static_cast<int>(std::min<qint64>(layout_.bytesPerLine, dataSize_ - start));
}

const unsigned char* THexDump::lineStart(qint64 line) const {
    return data_ + line * layout_.bytesPerLine;
}

QString THexDump::LineAddressText(qint64 line) const {
    return QStringLiteral("%1:")
        .arg(line * layout_.bytesPerLine, 8, 16, QLatin1Char('0'))
        .toUpper();
}

QString THexDump::LineHexText(qint64 line) const {
    const int length = lineLength(line);
    QString text;
    if (length == 0) return text;
    text.reserve(3 * length - 1);
    const unsigned char* bytes = lineStart(line);
    const auto& digits = ByteDigits();
    for (int j = 0; j < length; ++j) {
        if (j > 0) text += u'\t';
        text += digits[bytes[j]];
    }
    return text;
}

QByteArray THexDump::LineChars(qint64 line) const {
    const int length = lineLength(line);
    return length == 0 ? QByteArray()
                       : QByteArray(reinterpret_cast<const char*>(lineStart(line)), length);
}

void THexDump::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    paintRows(painter, event->rect());
}

void THexDump::Paint(QPainter& painter) {
    paintRows(painter, viewport()->rect());
}

void THexDump::paintRows(QPainter& painter, const QRect& area) {
    painter.fillRect(area, Color());
    if (itemHeight_ < 1 || itemWidth_ < 1 || !HasData()) return;
    const int ascent = painter.fontMetrics().ascent();
    const int addressWidth = showAddress_ ? 10 * itemWidth_ : 0;
    const int hexCell = 3 * itemWidth_;
    const int charsLeft = layout_.bytesPerLine * hexCell + addressWidth;
    const auto& chars = ByteCharacters();
    const auto& digits = ByteDigits();
    // Only the rows the area touches.
    const int firstRow = std::max(0, area.top() / itemHeight_);
    const int lastRow = std::min(layout_.visibleLines - 1, area.bottom() / itemHeight_);
    for (int row = firstRow; row <= lastRow; ++row) {
        const qint64 line = topLine_ + row;
        const int length = lineLength(line);
        if (length == 0) continue;
        const int baseline = row * itemHeight_ + 1 + ascent;
        const unsigned char* bytes = lineStart(line);
        if (showAddress_) {
            painter.setPen(colors_[0]);
            painter.drawText(QPoint(1, baseline), LineAddressText(line));
        }
        painter.setPen(colors_[1]);
        for (int j = 0; j < length; ++j)
            painter.drawText(QPoint(1 + addressWidth + j * hexCell, baseline), digits[bytes[j]]);
        if (showCharacters_) {
            painter.setPen(colors_[2]);
            // One cell a byte: a control byte's character cannot move the
            // characters after it.
            for (int j = 0; j < length; ++j)
                painter.drawText(QPoint(charsLeft + j * itemWidth_, baseline), chars[bytes[j]]);
        }
    }
}

void THexDump::keyPressEvent(QKeyEvent* event) {
    if (!HasData() || layout_.lineCount < 1) {
        TCustomControl::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_PageUp:
            SetCurrentLine(currentLine_ - layout_.visibleLines);
            break;
        case Qt::Key_PageDown:
            SetCurrentLine(currentLine_ + layout_.visibleLines);
            break;
        case Qt::Key_End:
            SetCurrentLine(layout_.lineCount - 1);
            break;
        case Qt::Key_Home:
            SetCurrentLine(0);
            break;
        case Qt::Key_Up:
            SetCurrentLine(currentLine_ - 1);
            break;
        case Qt::Key_Down:
            SetCurrentLine(currentLine_ + 1);
            break;
        default:
            // Left, Right and the rest go to the window (Esc to its cancel
            // button).
            event->ignore();
            return;
    }
    event->accept();
}

void THexDump::mousePressEvent(QMouseEvent* event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton && HasData() && layout_.lineCount >= 1 && itemHeight_ > 0)
        SetCurrentLine(static_cast<int>(event->position().y()) / itemHeight_ + topLine_);
    event->accept();
}

THexDump* CreateHexDump(QWidget* parent) {
    auto* dump = new THexDump(parent);
    QFont font(QStringLiteral("Courier"));
    // Whatever face stands in for it must be fixed-pitch, so that every
    // character takes one cell.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    dump->setFont(font);
    dump->SetShowCharacters(true);
    dump->SetAlign(alClient);
    dump->show();
    return dump;
}
