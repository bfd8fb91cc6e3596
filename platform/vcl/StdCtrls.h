// Labels, edits, check boxes and group boxes. An edit's Text and a check
// box's Checked set from code fire OnChange and OnClick, as the program
// expects when it fills a dialog.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "rtl/Alignment.h"
#include "vcl/Control.h"

namespace vcl {
Qt::Alignment QtAlignment(TAlignment alignment);
}

class TLabel : public QLabel, public TControl {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

    // The caption as given, blanks kept; "&" marks the accelerator.
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetAlignment(TAlignment alignment);
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
    // The accelerator moves the focus to that control.
    void SetFocusControl(TControl* control);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TEdit : public QLineEdit, public TControl {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    // Fires OnChange when the text differs.
    void SetText(const QString& value) { setText(value); }
    void Clear() { clear(); }

    bool Modified() const { return isModified(); }
    void SetModified(bool modified) { setModified(modified); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

    // Selection in characters from 0.
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int start);
    void SetSelLength(int length);
    QString SelText() const { return selectedText(); }
    void SetSelText(const QString& text) { insert(text); }
    void SelectAll() { selectAll(); }
    void CopyToClipboard() { copy(); }
    void CutToClipboard() { cut(); }
    void PasteFromClipboard() { paste(); }

    TNotifyEvent OnChange;
    // A typed character before it goes in; key 0 swallows it. Pasted text
    // does not pass here.
    TKeyPressEvent OnKeyPress;
    // A double click runs only this, without Qt's word selection.
    TNotifyEvent OnDblClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

namespace vcl {
// Runs OnKeyPress for a typed character and hands the key on to Base: as
// typed, as changed by the handler, or not at all when it set key 0.
void FilterKeyPress(const TKeyPressEvent& onKeyPress, TComponent* sender, QKeyEvent* event,
                    const std::function<void(QKeyEvent*)>& base);
}  // namespace vcl

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public QCheckBox, public TControl {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    // Fires OnClick when the state changes.
    void SetChecked(bool checked) { setChecked(checked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    // taLeftJustify puts the caption left of the box.
    void SetAlignment(TAlignment alignment);

    TNotifyEvent OnClick;
    // A mouse button went down on the box, before any click.
    std::function<void(TComponent* sender, Qt::MouseButton button, int x, int y)> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TGroupBox : public QGroupBox, public TControl {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent = nullptr);
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};
