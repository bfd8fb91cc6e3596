// The main window and the working file: a saved query copied in, the
// reload of the window from the file, and the discard before a new query.
#include <QFileInfo>

#include "rtl/Paths.h"
#include "vcl/Dialogs.h"
#include "workspace/Description.h"
#include "workspace/Glv.h"
#include "workspace/WorkFile.h"

namespace {

// The folder of a table file named by its full path, or the whole text
// when it names no folder.
QString FolderOfTable(const QString& table) {
    const auto cut = table.lastIndexOf(rtl::PathSeparator());
    if (cut < 0) return table;
    return cut == 0 ? table.left(1) : table.left(cut);
}

}  // namespace

bool TForm1::OpenWorkFile(const QString& fileName) {
    LastBtn->SetEnabled(false);
    WorkFile.reset();
    if (!workspace::CopyOverWorkFile(fileName)) return false;
    WorkFile = workspace::OpenWorkFileObject();
    const QFileInfo info(fileName);
    QueryFileDir = rtl::FileFolder(info.absoluteFilePath());
    QueryFileName = info.fileName();
    RxLabel1->SetCaption(QueryFileName);
    return true;
}

void TForm1::LastBtnClick(TComponent*) {
    if (!workspace::WorkFileExists()) {
        ShowMessage(
            QStringLiteral("Ничего Вы не делали на этом компьютере c данной программой. Но все "
                           "ещё впереди !"));
        return;
    }
    // Closing the window released the object; a reload after it must not
    // find it gone.
    if (!WorkFile) WorkFile = workspace::OpenWorkFileObject();
    try {
        ColorField.clear();
        Memo1->Clear();
        Query1->Close();
        QBEQuery1->Close();
        Query1->SetRequestLive(LiveQueries);

        AliasName = WorkFile
                        ->ReadString(QStringLiteral("Data Base"), QStringLiteral("Alias"),
                                     QStringLiteral("Error"))
                        .remove(u':');
        TableCount =
            WorkFile->ReadInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), 0);

        Database1->Close();
        if (AliasName.isEmpty() || AliasName == QLatin1String("Error")) {
            const QString first = WorkFile->ReadString(
                QStringLiteral("Table Info"), QStringLiteral("Table1"), QStringLiteral("Error"));
            Database1->SetAliasName(QString());
            Database1->SetDatabaseName(FolderOfTable(first));
        } else {
            Database1->OnLogin = [this](TDatabase& database, TStrings& params) {
                DatabaseLogin(database, params);
            };
            Database1->SetDatabaseName(AliasName);
        }
        Database1->Open();
        Query1->SetDatabaseName(Database1->DatabaseName());

        for (int i = 1; i <= TableCount; ++i) {
            TTable* table = TableSlot(i);
            if (!table) throw EListError(QStringLiteral("Нет компонента Table%1").arg(i));
            table->Close();
            table->SetDatabaseName(Database1->DatabaseName());
            table->SetTableName(WorkFile->ReadString(QStringLiteral("Table Info"),
                                                     QStringLiteral("Table%1").arg(i),
                                                     QStringLiteral("Error")));
            table->Open();
        }

        const auto statementPart = [this](const char* section) {
            return WorkFile->ReadString(QString::fromLatin1(section), QStringLiteral("1"),
                                        QStringLiteral("ERROR"));
        };
        SQLText = statementPart("Text SQL");
        GroupText = statementPart("Text GROUP");
        SortText = statementPart("Text SORT");
        Memo1->SetText(SQLText);

        ShowDescription(workspace::ReadDescription(*WorkFile));

        RunBtn->SetEnabled(Memo1->Lines().Count() > 0 && !Memo1->Lines()[0].isEmpty());

        if (TableCount >= 1) {
            for (TSpeedItem* button : {KonsBtn, SortBtn, SvinBtn, LoadQBtn, LinkBtn})
                button->SetEnabled(true);
            for (TMenuItem* item : {N17, N32, N16, N12, N8, N18, N28}) item->SetEnabled(true);
            CancelBtn->SetEnabled(false);
            N31->SetEnabled(false);
            Label5->SetCaption(QStringLiteral("Полная загрузка"));
            RxLabel2->SetCaption(Database1->DatabaseName());
            UpdateMenuItems();
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Не могу зарузить выборку"));
        ShowNotLoaded();
    }
    LastBtn->SetEnabled(false);
    N34->SetEnabled(false);
}

void TForm1::ShowNotLoaded() {
    RxLabel2->SetCaption(QStringLiteral("Путь не определен"));
    Label5->SetCaption(QStringLiteral("Не загружена"));
    for (TSpeedItem* button : {LinkBtn, KonsBtn, SortBtn, SvinBtn, RunBtn, PrnBtn})
        button->SetEnabled(false);
    for (TMenuItem* item : {N32, N16, N12, N31}) item->SetEnabled(false);
    DataSource1->SetDataSet(nullptr);
    Query1->Close();
}

void TForm1::DiscardWorkFile(const std::function<void()>& resetWindow) {
    if (!WorkFile) WorkFile = workspace::OpenWorkFileObject();
    workspace::EraseQuerySections(*WorkFile);
    WorkFile.reset();
    if (resetWindow) resetWindow();
    workspace::DeleteWorkFile();
    WorkFile = workspace::OpenWorkFileObject();
}
