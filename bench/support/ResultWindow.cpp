// Opening and closing the benchmarks' main window.
#include "ResultWindow.h"

#include <QCoreApplication>

#include "db/Session.h"

const QString kBigTableAll = QStringLiteral(
    "SELECT big_db_1.\"ID\", big_db_1.\"NAME\", big_db_1.\"QTY\", big_db_1.\"DAY\"  From "
    "\"big.db\" big_db_1");

ResultWindow::ResultWindow(const QString& folder, const QString& statement) {
    form = MakeComponent<TForm1>(nullptr);
    form->resize(1000, 700);
    form->Show();
    form->Query1->SetDatabaseName(folder);
    form->SQLText = statement;
    form->DBGrid1->SetFocus();
    form->RunBtnClick(nullptr);
    QCoreApplication::processEvents();
}

ResultWindow::~ResultWindow() {
    form.reset();
    Session().DropConnections();
}
