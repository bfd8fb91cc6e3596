// TfDesExp, the expression builder "Построитель условия (выражения)
// (локальная версия SQL)": a modal editor of one condition value or
// calculated expression that inserts ready pieces of the local SQL dialect
// into its memo (column and parameter references of the query, function
// templates, operators) and computes dates and numbers from typed dates.
// It writes nothing to the working file; its callers take the memo's lines.
#pragma once

#include <optional>

#include "ui_DesExp.h"
#include "vcl/Form.h"

class TForm1;

class TfDesExp : public TForm, public Ui::fDesExp {
    Q_OBJECT
public:
    // Fills the lists from Main's working file and tables; Owner keeps the
    // window above itself.
    TfDesExp(TComponent* owner, TForm1& main);

    // Leaves only typing and the date tools usable: the prompt's use.
    void DisableLists();
    // The memo's lines, each followed by one blank.
    QString JoinedLines() const;

protected:
    void FormCreate() override;

private:
    void SpeedButton1Click(TComponent* sender);
    void SpeedButton2Click(TComponent* sender);
    void SpeedButton3Click(TComponent* sender);
    void SpeedButton4Click(TComponent* sender);
    void FillReferences();
    // Replaces the memo's selection, or inserts at the caret.
    void Insert(const QString& text);

    TForm1& main_;
};

namespace designer {

// Where the builder is opened from.
enum class ExpressionUse {
    // A designer row's condition value or calculated expression: the memo
    // starts with the row's text after its raw-expression marker "||".
    DesignerRow,
    // A value of the parameter prompt: the memo starts empty and only
    // typing and the date tools are usable.
    PromptRow,
};

// Opens the builder on Text and returns the row's new text after "OK", or
// nothing after "Выход" (and after "OK" with an empty memo, which keeps the
// row as it was).
//
// A designer row gets the marker "||" and the memo's lines, each followed
// by a blank. RowCaption, when given, is the caption of the row's label: it
// names the builder's window, a calculated-field row ("Вычисляемое поле n")
// gets no marker and keeps a "||" of its own, and a field whose type the
// builder cannot handle (after the caption's six blanks) is refused with a
// message. A prompt's value is the memo's lines joined by one blank.
// Owner (the calling window, else Main) keeps the builder above it.
std::optional<QString> RunExpressionBuilder(TForm1& main, const QString& text,
                                            ExpressionUse use = ExpressionUse::DesignerRow,
                                            TComponent* owner = nullptr,
                                            const QString& rowCaption = {});

}  // namespace designer
