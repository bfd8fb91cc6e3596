// The multi-line editor.
#include "Memo.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(*this, nullptr) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!undoing_) undone_ = false;  // a new edit is the one to take back
        vcl::Fire(OnChange, this);
    });
}

void TMemo::SetText(const QString& text) {
    setPlainText(text);
    SetAlignment(alignment_);
}

int TMemo::HostCount() const {
    const QTextDocument* doc = document();
    int count = doc->blockCount();
    if (doc->lastBlock().length() <= 1) --count;  // an empty last line is no line
    return count;
}

QString TMemo::HostItem(int index) const {
    return document()->findBlockByNumber(index).text();
}

template <class F>
void TMemo::ProgramEdit(F&& edit) {
    const bool modified = document()->isModified();
    document()->setUndoRedoEnabled(false);
    edit();
    document()->setUndoRedoEnabled(true);
    document()->setModified(modified);
}

void TMemo::HostPut(int index, const QString& line) {
    ProgramEdit([&] {
        QTextCursor cursor(document()->findBlockByNumber(index));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
    });
}

void TMemo::HostInsert(int index, const QString& line, TObject*) {
    const int count = HostCount();
    ProgramEdit([&] {
        QTextCursor cursor(document());
        if (index < count) {
            cursor.setPosition(document()->findBlockByNumber(index).position());
            cursor.insertText(line + u'\n');
        } else if (count == 0) {
            cursor.insertText(line);
        } else {
            // After the last line; a final empty block is reused.
            cursor.movePosition(QTextCursor::End);
            if (document()->lastBlock().length() > 1)
                cursor.insertText(u'\n' + line);
            else
                cursor.insertText(line);
        }
    });
}

void TMemo::HostDelete(int index) {
    ProgramEdit([&] {
        const QTextBlock block = document()->findBlockByNumber(index);
        QTextCursor cursor(block);
        if (block.next().isValid()) {
            cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
        } else {
            // The last line takes the break before it along.
            if (index > 0) cursor.setPosition(block.position() - 1);
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    });
}

bool TMemo::Modified() const {
    return document()->isModified();
}
void TMemo::SetModified(bool modified) {
    document()->setModified(modified);
}

void TMemo::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(vcl::QtAlignment(alignment) & Qt::AlignHorizontal_Mask);
    document()->setDefaultTextOption(option);
}

int TMemo::SelStart() const {
    return textCursor().selectionStart();
}

int TMemo::SelLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TMemo::SetSelStart(int start) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(start, 0, static_cast<int>(Text().size())));
    setTextCursor(cursor);
}

void TMemo::SetSelLength(int length) {
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + length, 0, static_cast<int>(Text().size())),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TMemo::SelText() const {
    // Qt marks a break inside a selection with U+2029; the program sees "\n".
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TMemo::SetSelText(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void TMemo::Undo() {
    const vcl::Silence quiet(undoing_);
    if (undone_ && document()->isRedoAvailable()) {
        redo();
        undone_ = false;
    } else if (document()->isUndoAvailable()) {
        undo();
        undone_ = true;
    }
}

bool TMemo::CanUndo() const {
    return undone_ ? document()->isRedoAvailable() : document()->isUndoAvailable();
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    vcl::FilterKeyPress(OnKeyPress, this, event,
                        [this](QKeyEvent* e) { QPlainTextEdit::keyPressEvent(e); });
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    vcl::Fire(OnDblClick, this);
}
