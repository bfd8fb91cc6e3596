// THexDump, the hex dump control of the BLOB viewer: a block of bytes
// shown as lines of an offset, the bytes in hexadecimal and the bytes as
// characters, scrolled vertically by lines with a current line for the
// keys and the mouse. It never owns or changes the bytes: the caller keeps
// them alive while they are shown. Only the visible lines are painted, so a
// block of hundreds of megabytes scrolls as fast as a small one.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <array>

#include "vcl/CustomControl.h"
#include "vcl/Form.h"

namespace hexdump {

// The layout of the dump for a client area and a character cell.
struct Layout {
    int visibleLines = 0;  // the last one may be partly visible
    int bytesPerLine = 1;  // 1 to 16
    qint64 lineCount = 0;  // the last line may be partial
};

// What fits: the address column takes 10 cells, each byte 3 in the
// hexadecimal column and 1 in the character column. A cell of no size (a
// font not measured yet) gives no visible lines and one byte a line.
Layout ComputeLayout(int clientWidth, int clientHeight, int itemWidth, int itemHeight,
                     bool showAddress, bool showCharacters, qint64 dataSize);

}  // namespace hexdump

class THexDump : public TCustomControl {
    Q_OBJECT
public:
    explicit THexDump(QWidget* parent = nullptr);
    ~THexDump() override;

    // ---- appearance
    // bsSingle (a frame) or bsNone.
    TFormBorderStyle Border() const { return border_; }
    void SetBorder(TFormBorderStyle border);
    // A sunken frame, or a flat line.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool ctl3D);
    bool ShowAddress() const { return showAddress_; }
    void SetShowAddress(bool show);
    bool ShowCharacters() const { return showCharacters_; }
    void SetShowCharacters(bool show);
    // 0 the address column, 1 the hexadecimal bytes, 2 the characters.
    QColor GetIndexedColor(int index) const { return colors_.at(static_cast<size_t>(index)); }
    void SetIndexedColor(int index, const QColor& color);
    QColor AddressColor() const { return GetIndexedColor(0); }
    void SetAddressColor(const QColor& color) { SetIndexedColor(0, color); }
    QColor HexDataColor() const { return GetIndexedColor(1); }
    void SetHexDataColor(const QColor& color) { SetIndexedColor(1, color); }
    QColor AnsiCharColor() const { return GetIndexedColor(2); }
    void SetAnsiCharColor(const QColor& color) { SetIndexedColor(2, color); }

    // ---- the data
    // The first byte of the block; null shows nothing.
    void SetAddress(const void* address);
    void SetDataSize(qint64 size);
    bool HasData() const { return data_ != nullptr; }
    qint64 DataSize() const { return dataSize_; }

    // ---- layout, recomputed on every font, size, data size and column change
    int ItemHeight() const { return itemHeight_; }
    int ItemWidth() const { return itemWidth_; }
    int VisibleLines() const { return layout_.visibleLines; }
    int BytesPerLine() const { return layout_.bytesPerLine; }
    qint64 LineCount() const { return layout_.lineCount; }

    // ---- scrolling and the current line; both kept within the lines
    qint64 TopLine() const { return topLine_; }
    void SetTopLine(qint64 line);
    qint64 CurrentLine() const { return currentLine_; }
    void SetCurrentLine(qint64 line);
    // Brings the current line into view; true when the top line moved.
    bool ScrollIntoView();

    // ---- the three texts of a line
    // The line's offset into the data: eight upper-case hexadecimal digits
    // and ":".
    QString LineAddressText(qint64 line) const;
    // Two upper-case digits a byte, the bytes separated by tabs.
    QString LineHexText(qint64 line) const;
    QByteArray LineChars(qint64 line) const;

protected:
    void Paint(QPainter& painter) override;
    void FontChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void calcPaintParams();
    void updateScrollRange();
    void applyFrame();
    // The bytes of a line: how many, and where they start.
    int lineLength(qint64 line) const;
    const unsigned char* lineStart(qint64 line) const;
    void paintRows(QPainter& painter, const QRect& area);

    const unsigned char* data_ = nullptr;
    qint64 dataSize_ = 0;
    qint64 topLine_ = 0;
    qint64 currentLine_ = 0;
    hexdump::Layout layout_;
    int itemHeight_ = 0;
    int itemWidth_ = 0;
    TFormBorderStyle border_ = bsSingle;
    bool ctl3D_ = true;
    bool showAddress_ = true;
    bool showCharacters_ = true;
    std::array<QColor, 3> colors_{QColor(Qt::black), QColor(Qt::black), QColor(Qt::black)};
};

// A dump for Parent's whole client area: a fixed-pitch font, the
// character column on.
THexDump* CreateHexDump(QWidget* parent);
