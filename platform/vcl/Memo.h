// The multi-line editor. Its lines are the text split at line breaks, with
// no line for an empty memo and none for a final break; selection start and
// length count characters of Text, where a line break is one character.
// Every change fires OnChange, the program's own included. Text set as a
// whole clears Modified and the undo; line edits by the program keep the
// Modified flag and cannot be undone, as on the old platform.
#pragma once

#include <QPlainTextEdit>

#include "vcl/Control.h"
#include "vcl/ItemStrings.h"
#include "vcl/StdCtrls.h"

class TMemo : public QPlainTextEdit, public TControl, private vcl::ItemHost {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);
    void Clear() { SetText(QString()); }

    // The lines; they hold no objects.
    TStrings& Lines() { return lines_; }
    const TStrings& Lines() const { return lines_; }

    bool Modified() const;
    void SetModified(bool modified);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
    void SetAlignment(TAlignment alignment);
    TAlignment Alignment() const { return alignment_; }

    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int start);
    void SetSelLength(int length);
    QString SelText() const;
    // Replaces the selection, or inserts at the caret.
    void SetSelText(const QString& text);
    void SelectAll() { selectAll(); }

    // One level, as an edit box has: Undo takes back the last edit, and a
    // second Undo puts it back.
    bool CanUndo() const;
    void Undo();
    void CutToClipboard() { cut(); }
    void CopyToClipboard() { copy(); }
    void PasteFromClipboard() { paste(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnDblClick;
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int HostCount() const override;
    QString HostItem(int index) const override;
    void HostPut(int index, const QString& line) override;
    void HostInsert(int index, const QString& line, TObject* object) override;
    void HostDelete(int index) override;
    void HostClear() override { Clear(); }

    // Runs a change of the program's: modified flag kept, no undo step.
    template <class F>
    void ProgramEdit(F&& edit);

    vcl::ItemStrings lines_{*this};

    TAlignment alignment_ = taLeftJustify;
    bool undone_ = false;  // the last edit was taken back
    int undoing_ = 0;
};
