// TFSetPar, the parameter library "Определение параметров выборки.": the
// query's named parameters with a description, a default value and a type,
// edited in a table and kept in the working file's section "Parameters".
#pragma once

#include "ui_SetPar.h"
#include "vcl/Form.h"

class TForm1;
class TIniFile;

namespace designer {
struct LibraryParam;

// The main window's "Библиотека переменных ( Копилка )".
void SvinBtnClick(TForm1& form);
}  // namespace designer

class TFSetPar : public TForm, public Ui::FSetPar {
    Q_OBJECT
public:
    explicit TFSetPar(TForm1* owner);

    // The rows of the table between the header and the empty last row.
    int ParamRows() const { return StringGrid1->RowCount() - 2; }

protected:
    void FormCreate() override;

private:
    void Edit1Change(TComponent* sender);
    void SpeedButton1Click(TComponent* sender);
    void SpeedButton2Click(TComponent* sender);
    void SpeedButton3Click(TComponent* sender);
    void StringGrid1Click(TComponent* sender);
    void Button1Click(TComponent* sender);

    bool IsParamRow(int row) const { return row >= 1 && row <= ParamRows(); }
    void PutRow(int row, const designer::LibraryParam& param);
    QString Cell(int col, int row) const { return StringGrid1->Cells(col, row); }
    // The type list's item of that text, case ignored; -1 when none.
    int TypeIndex(const QString& type) const;
    // The type as typed, or the list's own spelling of it: the binding of
    // a run compares the exact text.
    QString ChosenType() const;

    TIniFile& workFile_;
};
