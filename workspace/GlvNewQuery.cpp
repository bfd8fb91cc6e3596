// "Новый запрос.": the current query thrown away, an alias and its tables
// (or table files of a folder) chosen, the tables opened in the window's
// slots, the core of the new working file written, and links proposed
// between consecutive tables for the user to edit.
#include "db/Session.h"
#include "vcl/Dialogs.h"
#include "workspace/Alias.h"
#include "workspace/CloneNames.h"
#include "workspace/Glv.h"
#include "workspace/LinkLines.h"
#include "workspace/TableForm.h"

namespace {

const QString kDataBase = QStringLiteral("Data Base");
const QString kLinks = QStringLiteral("Links Info");
const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

void ResetWindow(TForm1& f) {
    f.TableCount = 0;
    for (QString* text : {&f.QueryFileDir, &f.QueryFileName, &f.SQLText, &f.GroupText, &f.SortText,
                          &f.LinkText, &f.ColorField})
        text->clear();
    f.DataSource1->SetDataSet(nullptr);
    for (TSpeedItem* button :
         {f.LinkBtn, f.KonsBtn, f.SortBtn, f.SvinBtn, f.RunBtn, f.SaveQBtn, f.LastBtn, f.PrnBtn})
        button->SetEnabled(false);
    for (TMenuItem* item : {f.N18, f.N17, f.N8, f.N19, f.N16, f.N34, f.N32, f.N31})
        item->SetEnabled(false);
    f.Label5->SetCaption(QStringLiteral("Не загружена"));
    f.RxLabel2->SetCaption(QStringLiteral("Путь не определен"));
    f.Memo2->Clear();
    for (TControl* control : std::initializer_list<TControl*>{
             f.Label9, f.Label10, f.Label6, f.cbUseFilter, f.ComboBox1, f.ComboBox2, f.Edit1,
             f.SpeedButton32, f.SpeedButton35, f.SpeedButton36})
        control->SetEnabled(false);
    f.filind->SetVisible(false);
    f.Query1->Close();
}

// The alias's tables through the table dialog; the chosen ones go to
// TableNames and Database1 is connected to the alias with the login given
// while they were listed.
void ChooseAliasTables(TForm1& f, const QString& alias) {
    f.AliasName = alias;
    const auto tables = MakeComponent<TTableForm>(
        &f, f.AliasName,
        [&f](TDatabase& database, TStrings& login) { f.DatabaseLogin(database, login); });
    if (tables->SrcList->Items().Count() == 0) return;
    if (tables->ShowModal() != mrOk) return;
    f.WorkFile->WriteString(kDataBase, QStringLiteral("Alias"), u':' + f.AliasName + u':');
    TDatabase& database = *f.Database1;
    database.Close();
    database.SetAliasName(QString());
    database.SetDatabaseName(f.AliasName);
    database.Params().SetValue(kUserName, tables->Login().Values(kUserName));
    database.Params().SetValue(kPassword, tables->Login().Values(kPassword));
    database.OnLogin = [&f](TDatabase& db, TStrings& login) { f.DatabaseLogin(db, login); };
    database.SetLoginPrompt(false);
    database.Open();
    f.TableNames->AddStrings(tables->DstList->Items());
}

// Table files of a folder through the load dialog's picker.
void ChooseTableFiles(TForm1& f) {
    f.AliasName.clear();
    const auto pick = f.PickTableFiles();
    if (!pick) return;
    if (const QString clash = CloneNameClash(pick->files); !clash.isEmpty()) {
        ShowMessage(clash);
        return;
    }
    f.WorkFile->WriteString(kDataBase, QStringLiteral("Alias"), QStringLiteral("::"));
    for (const QString& file : pick->files) f.TableNames->Add(file);
    TDatabase& database = *f.Database1;
    database.Close();
    database.OnLogin = nullptr;
    database.SetAliasName(QString());
    database.SetDatabaseName(pick->folder);
}

void EnableQueryCommands(TForm1& f, bool enabled) {
    for (TSpeedItem* button : {f.KonsBtn, f.LinkBtn, f.SortBtn, f.SvinBtn})
        button->SetEnabled(enabled);
    f.LoadQBtn->SetEnabled(true);
    for (TMenuItem* item : {f.N32, f.N16, f.N12, f.N8, f.N18, f.N28, f.N17})
        item->SetEnabled(enabled);
    f.N31->SetEnabled(false);
}

// Table i's slot opened on its name, with its fields listed for the links.
void OpenChosenTable(TForm1& f, int i, const QString& table) {
    TIniFile& work = *f.WorkFile;
    work.WriteString(QStringLiteral("Table Info"), QStringLiteral("Table%1").arg(i), table);
    work.WriteInteger(table, QStringLiteral("0"), 1);
    const QString clone = FirstCloneName(table);
    work.WriteString(kDataBase, QStringLiteral("Table%1").arg(i), BaseTableName(table));
    work.WriteString(table, QStringLiteral("1"), clone);
    work.WriteInteger(QStringLiteral("CountCond"), clone, 1);
    TTable& slot = *f.TableSlot(i);
    slot.SetTableName(table);
    slot.SetDatabaseName(f.Database1->DatabaseName());
    slot.Open();
    TStringList& fields = *f.FieldLists[static_cast<size_t>(i - 1)];
    for (int k = 0; k < slot.FieldCount(); ++k) {
        const TField& field = *slot.Fields(k);
        fields.Add(field.FieldName());
        fields.Add(field.ClassName());
        fields.Add(QString::number(field.Size()));
    }
}

// Links between fields of one name and one field class of consecutive
// tables, in the first table's field order.
void WriteAutomaticLinks(TForm1& f) {
    int k = 0;
    for (int i = 1; i < f.TableCount; ++i) {
        const TStringList& a = *f.FieldLists[static_cast<size_t>(i - 1)];
        const TStringList& b = *f.FieldLists[static_cast<size_t>(i)];
        const QString left = FirstCloneName((*f.TableNames)[i - 1]);
        const QString right = FirstCloneName((*f.TableNames)[i]);
        for (int x = 0; x + 1 < a.Count(); x += 3) {
            for (int y = 0; y + 1 < b.Count(); y += 3) {
                if (a[x] != b[y] || a[x + 1] != b[y + 1]) continue;
                f.WorkFile->WriteString(kLinks, QStringLiteral("Link%1").arg(k++),
                                        MakeLinkLine({left, a[x], right, b[y]}));
            }
        }
    }
}

}  // namespace

void TForm1::SpeedItem1Click(TComponent*) {
    // A change left open would be dropped with the connection: the user
    // decides first, and Cancel keeps everything as it is.
    if (!SettleTransaction()) return;
    DBMemo1->SetDataField(QString());
    DBMemo1->SetVisible(false);
    RxLabel3->SetCaption(QString());
    DiscardWorkFile([this] { ResetWindow(*this); });

    ResetTables();
    TableNames->Clear();
    Database1->Close();
    if (!Session().KeepConnections()) Session().DropConnections();
    Query1->SetRequestLive(LiveQueries);

    {
        const auto aliases = MakeComponent<TAliasForm>(this);
        switch (aliases->ShowModal()) {
            case mrOk:
                ChooseAliasTables(*this, aliases->Chosen());
                break;
            case mrNo:
                ChooseTableFiles(*this);
                break;
            default:
                break;
        }
    }

    TableCount = TableNames->Count();
    if (TableCount == 0) return;
    WorkFile->WriteInteger(QStringLiteral("Table Count"), QStringLiteral("Count"), TableCount);
    EnableQueryCommands(*this, true);
    Label5->SetCaption(QStringLiteral("Полная загрузка"));
    RxLabel2->SetCaption(Database1->DatabaseName());
    for (auto& list : FieldLists) list->Clear();
    try {
        for (int i = 1; i <= TableCount; ++i) OpenChosenTable(*this, i, (*TableNames)[i - 1]);
    } catch (...) {
        // Never a full load over a half-opened query: the error is shown and
        // the window says nothing is loaded.
        ResetTables();
        TableCount = 0;
        EnableQueryCommands(*this, false);
        ShowNotLoaded();
        throw;
    }

    WorkFile->EraseSection(kLinks);
    if (TableCount >= 2) {
        WriteAutomaticLinks(*this);
        if (EditLinks) {
            if (const auto lines = EditLinks()) {
                WorkFile->EraseSection(kLinks);
                for (int k = 0; k < lines->size(); ++k)
                    WorkFile->WriteString(kLinks, QStringLiteral("Link%1").arg(k), (*lines)[k]);
            }
        }
    }
    RxLabel1->SetCaption(QStringLiteral("Новая выборка (не сохранена)"));
}

void TForm1::LinkBtnClick(TComponent*) {
    if (EditLinks) EditLinks();
}
