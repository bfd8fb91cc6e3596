// The load dialog's loads: a saved query copied over the working file and
// then reloaded fully or set up for execution only, and a QBE file
// resolved and run at once.
#include "rtl/Paths.h"
#include "storage/Load.h"
#include "storage/OwnFolders.h"
#include "vcl/Dialogs.h"
#include "workspace/Description.h"
#include "workspace/WorkFile.h"

void TF_LoadQ::LoadQbe() {
    TForm1& f = main_;
    f.LastBtn->SetEnabled(false);
    f.QBEQuery1->QBE().LoadFromFile(ChosenFile());
    // The QBE dataset converts its text to the OEM code page itself, once.
    const QString editorBefore = f.Memo1->Text();
    if (!f.ResolveQBEPaths(f.QBEQuery1->QBE())) {
        // The user gave up on a table: nothing runs and the window stays as it was.
        f.Memo1->SetText(editorBefore);
        return;
    }
    f.ResetTables();
    f.QBEQuery1->QBE().SetText(f.Memo1->Text());
    f.RunQBE();
}

void TF_LoadQ::LoadQueryFile(bool full) {
    TForm1& f = main_;
    // Both loads drop the connection; an open transaction is settled first.
    if (!f.SettleTransaction()) return;
    if (!f.OpenWorkFile(ChosenFile())) {
        ShowMessage(QStringLiteral("Не могу я!"));
        SetCurrentDir(storage::FallbackFolder());
        f.WorkFile = workspace::OpenWorkFileObject();
        f.RxLabel1->SetCaption(QString());
        return;
    }
    f.ResetTables();
    if (full)
        f.LastBtnClick(BitBtn1);
    else
        LoadForRunOnly();
}

namespace {

// The folder of the first table of a directory query: its path up to the
// last separator, or the whole text when it names no folder.
QString FirstTableFolder(const QString& table) {
    const qsizetype cut = table.lastIndexOf(rtl::PathSeparator());
    if (cut < 0) return table;
    return table.left(cut == 0 ? 1 : cut);
}

}  // namespace

void TF_LoadQ::LoadForRunOnly() {
    TForm1& f = main_;
    TIniFile& work = *f.WorkFile;
    f.Query1->Close();
    f.AliasName = work.ReadString(QStringLiteral("Data Base"), QStringLiteral("Alias"),
                                  QStringLiteral("Error"))
                      .remove(u':');
    const auto statementPart = [&work](const QString& section) {
        return work.ReadString(section, QStringLiteral("1"), QStringLiteral("ERROR"));
    };
    f.SQLText = statementPart(QStringLiteral("Text SQL"));
    f.GroupText = statementPart(QStringLiteral("Text GROUP"));
    f.SortText = statementPart(QStringLiteral("Text SORT"));
    f.ShowDescription(workspace::ReadDescription(work));
    f.Label5->SetCaption(QStringLiteral("Только выполнение"));

    try {
        f.Database1->Close();
        if (f.AliasName.isEmpty() || f.AliasName == QLatin1String("Error")) {
            f.Database1->SetAliasName(QString());
            f.Database1->SetDatabaseName(FirstTableFolder(work.ReadString(
                QStringLiteral("Table Info"), QStringLiteral("Table1"), QStringLiteral("Error"))));
        } else {
            f.Database1->OnLogin = [&f](TDatabase& database, TStrings& params) {
                f.DatabaseLogin(database, params);
            };
            f.Database1->SetDatabaseName(f.AliasName);
        }
        f.Database1->Open();
    } catch (...) {
        // The loaded statement must never run on the database of the query before.
        f.Query1->SetDatabaseName(QString());
        f.ShowNotLoaded();
        throw;
    }
    f.Query1->SetDatabaseName(f.Database1->DatabaseName());
    f.RxLabel2->SetCaption(f.Database1->DatabaseName());
    f.DisableResultControls();
    f.N32->SetEnabled(true);
    f.RunBtn->SetEnabled(true);
    for (TMenuItem* item : {f.N16, f.N8, f.N28}) item->SetEnabled(false);
    for (TSpeedItem* button : {f.KonsBtn, f.SvinBtn, f.LinkBtn, f.SaveQBtn})
        button->SetEnabled(false);
    f.filind->SetVisible(false);
    f.DataSource1->SetDataSet(f.Query1.get());
}
