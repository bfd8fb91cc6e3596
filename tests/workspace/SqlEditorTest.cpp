// The SQL editor's popup on the demo tables: what opening it enables, the
// editing commands by tag, F2, F3 and F9 before and after it opened, the
// file dialogs and the code pages of the files, and the history's states
// with edits kept and ten entries at most.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "RunFixture.h"
#include "rtl/CodePage.h"

namespace runtest {
namespace {

const QString kSaveTitle = QStringLiteral("Сохранение запросов");
const QString kLoadTitle = QStringLiteral("Загрузка запросов");

class SqlEditorTest : public RunTest {
protected:
    SqlEditorTest() {
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get());
        form->Memo1->SetFocus();
        QApplication::clipboard()->clear();
    }
    // A file of the demo folder holding these bytes; its full path.
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        const QString path = demoDir + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    // The user loads the file through the popup's item.
    void Load(const QString& path) {
        script.File(path);
        form->Load1->Click();
    }
    // The user edits the text: the editor marks it changed.
    void Edit(const QString& text) const {
        form->Memo1->SetText(text);
        form->Memo1->SetModified(true);
    }
    void Prior() const { form->PriorSQLItem->Click(); }
    void Next() const { form->NextSQLItem->Click(); }
    QString Text() const { return form->Memo1->Text(); }
    int Count() const { return form->SQLHistory->Count(); }
    int Index() const { return form->SQLHistoryIndex; }
    bool PriorEnabled() const { return form->PriorSQLItem->Enabled(); }
    bool NextEnabled() const { return form->NextSQLItem->Enabled(); }
    void Key(Qt::Key key) const { QTest::keyClick(form->Memo1, key); }
};

TEST_F(SqlEditorTest, OpeningThePopupEnablesByTheEditorsState) {
    TForm1& f = *form;
    f.Memo1->Clear();
    f.PopupSQLMenuPopup(f.PopupSQLMenu);
    for (TMenuItem* item : {f.Undo1, f.Cut1, f.Copy1, f.Paste1, f.SelectAll1, f.Saveas1,
                            f.Runquery1, f.PriorSQLItem, f.NextSQLItem})
        EXPECT_FALSE(item->Enabled()) << item->Name().toStdString();
    EXPECT_TRUE(f.Load1->Enabled());

    QTest::keyClicks(f.Memo1, "SELECT 1");
    f.Memo1->SetSelStart(0);
    f.Memo1->SetSelLength(6);
    QApplication::clipboard()->setText(QStringLiteral("x"));
    f.PopupSQLMenuPopup(f.PopupSQLMenu);
    for (TMenuItem* item :
         {f.Undo1, f.Cut1, f.Copy1, f.Paste1, f.SelectAll1, f.Saveas1, f.Runquery1, f.Load1})
        EXPECT_TRUE(item->Enabled()) << item->Name().toStdString();

    f.QueryRunning = true;
    f.PopupSQLMenuPopup(f.PopupSQLMenu);
    EXPECT_FALSE(f.Runquery1->Enabled());
    f.QueryRunning = false;
}

TEST_F(SqlEditorTest, TheEditingItemsWorkOnTheEditorAndItsClipboard) {
    TForm1& f = *form;
    QTest::keyClicks(f.Memo1, "abc");
    f.SelectAll1->Click();
    EXPECT_EQ(f.Memo1->SelText(), QStringLiteral("abc"));
    f.Copy1->Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
    f.Cut1->Click();
    EXPECT_EQ(Text(), QString());
    f.Paste1->Click();
    f.Paste1->Click();
    EXPECT_EQ(Text(), QStringLiteral("abcabc"));
    f.Undo1->Click();
    EXPECT_EQ(Text(), QStringLiteral("abc"));
}

TEST_F(SqlEditorTest, TheShortcutsFollowTheStatesTheMenuLastSet) {
    TForm1& f = *form;
    if (QApplication::focusWidget() != f.Memo1) GTEST_SKIP() << "no keyboard focus here";
    // Before the menu ever opened every item is on: F9 runs, F3 loads, F2 saves.
    f.Memo1->SetText(QStringLiteral("SELECT * FROM \"customer.db\""));
    Key(Qt::Key_F9);
    ASSERT_TRUE(f.Query1->Active());
    EXPECT_EQ(f.Query1->RecordCount(), 6);
    f.Memo1->SetFocus();
    script.File(std::nullopt).File(std::nullopt);
    Key(Qt::Key_F3);
    Key(Qt::Key_F2);
    EXPECT_EQ(script.Shown().at(0).text, kLoadTitle);
    EXPECT_EQ(script.Shown().at(1).text, kSaveTitle);

    // Opened over an empty editor: F2 and F9 stay off after text comes.
    f.Memo1->Clear();
    f.PopupSQLMenuPopup(f.PopupSQLMenu);
    f.Memo1->SetText(QStringLiteral("SELECT * FROM \"items.db\""));
    Key(Qt::Key_F9);
    Key(Qt::Key_F2);
    EXPECT_EQ(f.Query1->RecordCount(), 6);
    script.File(std::nullopt);
    Key(Qt::Key_F3);  // loading is never off
    EXPECT_EQ(script.Pending(), 0);

    f.PopupSQLMenuPopup(f.PopupSQLMenu);
    Key(Qt::Key_F9);
    EXPECT_EQ(f.Query1->RecordCount(), 8);
}

TEST_F(SqlEditorTest, TheDialogsAskWithTheirTitlesAndFilters) {
    TForm1& f = *form;
    QTest::keyClicks(f.Memo1, "SELECT 1");
    script.File(std::nullopt).File(std::nullopt);
    f.Saveas1->Click();
    f.Load1->Click();
    ASSERT_EQ(script.Shown().size(), 2u);
    EXPECT_EQ(script.Shown()[0].text, kSaveTitle);
    EXPECT_EQ(script.Shown()[1].text, kLoadTitle);
    EXPECT_EQ(f.SaveDialog1->Filter, QStringLiteral("SQL файлы (*.sql)|*.sql|Все файлы (*.*)|*.*"));
    EXPECT_EQ(
        f.OpenDialog1->Filter,
        QStringLiteral("SQL запросы (*.sql)|*.sql|QBE запросы (*.qbe)|*.qbe|Все файлы (*.*)|*.*"));
    for (const TOpenDialog* d : {static_cast<TOpenDialog*>(f.SaveDialog1), f.OpenDialog1}) {
        EXPECT_EQ(d->DefaultExt, QStringLiteral("sql"));
        EXPECT_EQ(d->FileName, QStringLiteral("*.sql"));
    }
    EXPECT_TRUE(f.SaveDialog1->Options.Has(ofOverwritePrompt));
    EXPECT_TRUE(f.OpenDialog1->Options.Has(ofFileMustExist));
    EXPECT_EQ(Count(), 0);  // a cancelled load pushes nothing
}

TEST_F(SqlEditorTest, SavedTextLoadsBackAsTheNewestEntry) {
    TForm1& f = *form;
    const QString text = QStringLiteral("SELECT Company\nFROM \"customer.db\" -- Ёлкин");
    f.Memo1->SetText(text);
    const QString path = demoDir + QStringLiteral("/typed.sql");
    script.File(QStringLiteral("typed"));  // the default extension comes
    f.Saveas1->Click();
    EXPECT_EQ(FileBytes(QStringLiteral("typed.sql")),
              rtl::ToAnsi(QStringLiteral("SELECT Company\r\nFROM \"customer.db\" -- Ёлкин\r\n")));
    f.Memo1->Clear();
    Load(path);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Index(), 0);
    EXPECT_FALSE(f.Memo1->Modified());
}

TEST_F(SqlEditorTest, TextTheCodePageLacksIsNeverDroppedSilently) {
    TForm1& f = *form;
    const QString text = QStringLiteral("SELECT 1 -- 東京 → Ёж");
    struct Case {
        TModalResult answer;
        QByteArray bytes;  // empty: no file
    };
    const Case cases[] = {
        {mrYes, text.toUtf8() + "\r\n"},
        {mrNo, rtl::ToAnsi(QStringLiteral("SELECT 1 -- ?? ? Ёж")) + "\r\n"},
        {mrCancel, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("wide%1.sql").arg(n++);
        f.Memo1->SetText(text);
        script.File(name).Dialog(mtWarning, {mbYes, mbNo, mbCancel}, vcl::Script::Any, c.answer);
        f.Saveas1->Click();
        EXPECT_EQ(FileBytes(name), c.bytes) << n;
    }
    // The UTF-8 file reads back whole.
    Load(demoDir + QStringLiteral("/wide0.sql"));
    EXPECT_EQ(Text(), text);
}

TEST_F(SqlEditorTest, ALoadedFileIsReadAsUtf8WhenItIsElseAsWindows1251) {
    const QString text = QStringLiteral("SELECT * FROM \"Заказы.db\" WHERE Имя = 'Ёж'");
    Load(WriteFile(QStringLiteral("utf8.sql"), text.toUtf8()));
    EXPECT_EQ(Text(), text);
    Load(WriteFile(QStringLiteral("ansi.sql"), rtl::ToAnsi(text) + "\r\n"));
    EXPECT_EQ(Text(), text);
    Load(WriteFile(QStringLiteral("lines.qbe"), "Query\r\n\r\nA | B |\n"));
    EXPECT_EQ(form->Memo1->Lines().ToStringList(),
              QStringList({QStringLiteral("Query"), QString(), QStringLiteral("A | B |")}));
}

// The history's state table: the first entry comes from a load; stepping
// out clears the editor; a typed text is stored when the user steps back.
TEST_F(SqlEditorTest, TheHistoryStepsAsItsStatesSay) {
    EXPECT_FALSE(PriorEnabled());
    EXPECT_FALSE(NextEnabled());
    Edit(QStringLiteral("typed first"));
    Prior();  // nothing to step to: the text stays unstored
    EXPECT_EQ(Count(), 0);

    Load(WriteFile(QStringLiteral("a.sql"), "SELECT 'a'"));
    EXPECT_EQ(Index(), 0);
    EXPECT_FALSE(PriorEnabled());
    EXPECT_TRUE(NextEnabled());

    Next();
    EXPECT_EQ(Index(), -1);
    EXPECT_EQ(Text(), QString());
    EXPECT_TRUE(PriorEnabled());
    EXPECT_FALSE(NextEnabled());

    Edit(QStringLiteral("SELECT 'b'"));
    Prior();
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'b'"));
    Prior();
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'a'"));
    EXPECT_FALSE(PriorEnabled());
    Next();
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'b'"));
    Next();
    EXPECT_EQ(Index(), -1);
    // Outside with an unedited (cleared) text, Prior stores nothing.
    Prior();
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Index(), 1);
}

TEST_F(SqlEditorTest, TextEditedInAnEntryIsKeptAsTheNewestBeforeTheStep) {
    for (const char* name : {"a", "b", "c"})
        Load(WriteFile(QString::fromLatin1(name) + ".sql", QByteArray("SELECT '") + name + "'"));
    Prior();  // b
    Edit(QStringLiteral("SELECT 'b2'"));
    Prior();
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'a'"));
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(Index(), 0);
    Next();
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'b'"));
    Next();
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'c'"));
    Next();
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'b2'"));

    // An edit of the newest entry is stored, and Next still leaves the history.
    Edit(QStringLiteral("SELECT 'b3'"));
    Next();
    EXPECT_EQ(Index(), -1);
    EXPECT_EQ(Text(), QString());
    Prior();
    EXPECT_EQ(Text(), QStringLiteral("SELECT 'b3'"));
    EXPECT_EQ(Count(), 5);
}

TEST_F(SqlEditorTest, ElevenLoadsKeepTheLastTen) {
    for (int i = 0; i < 11; ++i)
        Load(WriteFile(QStringLiteral("q%1.sql").arg(i),
                       QStringLiteral("SELECT %1").arg(i).toLatin1()));
    EXPECT_EQ(Count(), 10);
    EXPECT_EQ(Index(), 9);
    for (int i = 0; i < 9; ++i) Prior();
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(Text(), QStringLiteral("SELECT 1"));

    // An edit made in the oldest entry of a full history drops that entry
    // and is kept as the newest.
    Edit(QStringLiteral("SELECT 'edited'"));
    Next();
    EXPECT_EQ(Count(), 10);
    EXPECT_EQ(Text(), QStringLiteral("SELECT 2"));
    EXPECT_EQ(Index(), 0);
}

}  // namespace
}  // namespace runtest
