// TRxDBRichEdit: the pack's data-aware rich edit over one text field. With
// PlainText on it shows and writes the field's text as it stands; with it
// off a field holding formatted text (HTML, which Qt reads) is shown
// formatted and written back formatted, while plain text stays plain. Files
// load and save by the same switch.
#pragma once

#include <QTextEdit>

#include "db/controls/FieldDataLink.h"
#include "vcl/Control.h"

class TRxDBRichEdit : public QTextEdit, public TControl, public dbctrls::FieldControl {
    Q_OBJECT
public:
    explicit TRxDBRichEdit(QWidget* parent = nullptr);
    ~TRxDBRichEdit() override;

    bool PlainText() const { return plainText_; }
    // Shows the field's value again by the new mode.
    void SetPlainText(bool plainText);
    void SetReadOnly(bool readOnly);

    // The text as the field would take it.
    QString Text() const;
    // Lines as a memo counts them: none for an empty text, none for a
    // final line break.
    int LineCount() const;
    // Replaces the text, as typed by the user: the dataset goes into edit
    // state first; false when it cannot.
    bool SetUserText(const QString& text);
    // Raise EFOpenError or EFCreateError when the file cannot be read or
    // written. A file that is no UTF-8 is read as Windows-1251.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;
    // The field's text was shown (there is a field and a record).
    bool Loaded() const { return loaded_; }

    TNotifyEvent OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load();
    void show(const QString& text);
    void updateReadOnly();

    bool plainText_ = true;
    bool rich_ = false;  // what is shown was read as formatted text
    bool loaded_ = false;
    int loading_ = 0;
};
