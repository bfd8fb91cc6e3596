// The main window's side of saving a query: the description stored and the
// current result noted before the dialog that storage/ shows.
#include "workspace/Glv.h"

void TForm1::SaveQBtnClick(TComponent*) {
    if (WorkFile)
        for (int i = 0; i < Memo2->Lines().Count(); ++i)
            WorkFile->WriteString(QStringLiteral("Opis"), QString::number(i), Memo2->Lines()[i]);
    CurrentDataSet = DataSource1->DataSet();
    if (ShowSaveDialog) ShowSaveDialog();
}
