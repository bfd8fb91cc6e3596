// The save and export dialog on the demo tables: the SQL and the QBE form
// of it, query files with their names and the overwrite question, the
// fields chosen for export and their order, exports to Paradox, dBASE and
// text read back by independent readers, and deletion.
#include <QDir>

#include "LoadFixture.h"
#include "rtl/CodePage.h"
#include "storage/Save.h"
#include "support/ToolRunner.h"
#include "workspace/WorkFile.h"

namespace loadtest {
namespace {

using testsupport::ReaderLines;

// One refusal for two commands: saving under an unusable name and deleting by one both show it.
const QString kBadName =
    QStringLiteral("Нехоршее какое-то имя для сохранения, измените его, даю еще одну попытку.");
// The order of these three fields matters: the source list starts as CustNo, Company, City, and
// the tests on moving fields count from there.
const QString kCustomers = QStringLiteral(R"(SELECT CustNo, Company, City FROM "customer.db")");

// The question names the file as typed with its extension added, not as it is spelled on disk:
// "report.qdf" even when REPORT.QDF is the one found.
QString Overwrite(const QString& file) {
    return QStringLiteral("Такой файл ") + file +
           QStringLiteral(" существует. Переписать его заново ?");
}

// The name is quoted just as typed, so "Q.QDF" is asked about in capitals although the file is
// q.qdf.
QString Kill(const QString& name) {
    return QStringLiteral("Вы уверены в том, что желаете замочить ") + name + QStringLiteral(" ?");
}

// A file that cannot be opened gives a marker instead of empty bytes, so it is not mistaken for an
// empty file and the failure message tells which it was.
QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Plain files sorted by name, without subfolders. Comparing the whole list also catches a stray
// file left beside the expected one.
QStringList Files(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Lower-case hex of the encoded bytes, the form in which the Paradox reader prints text. Comparing
// bytes shows the code page used in the file, which decoded text would hide.
QString Hex(const QString& text, int codePage) {
    return QString::fromLatin1(rtl::EncodeCodePage(text, codePage).toHex());
}

// A test first runs a statement, then calls Save with what to do in the dialog. The files land in
// the program's own folders, one for each kind, and are checked there by path or listing.
class SaveDialog : public LoadOnDemo {
protected:
    // The user runs the statement typed in the editor.
    void RunSql(const QString& sql) {
        form->Memo2->SetText(QStringLiteral("Клиенты"));  // which writes the working file
        Type(sql);
        Run();
        // A failed ASSERT returns from this helper alone, and needs it to be void; the test that
        // called it goes on.
        ASSERT_TRUE(form->Query1->Active());
    }
    // The save command; Act works in the dialog, which then closes with "Выход".
    void Save(const std::function<void(TF_Save&)>& act) {
        // Act is copied into the queued handler, which runs when the button below opens the
        // dialog. The exit click comes after Act returns, so the dialog closes even if Act stops
        // early.
        script.Modal<TF_Save>([=](TF_Save& d) {
            act(d);
            d.SpeedButton2->Click();
        });
        form->SaveQBtn->Click();
    }
    // The user picks the filter's item, as with the mouse.
    static void ChooseKind(TF_Save& d, int item) {
        // Setting the index from code does not make a Qt combo box send activated, which is kept
        // for the user's own choice. Without the emit below, nothing listening for that choice
        // would react.
        d.FilterComboBox1->setCurrentIndex(item);
        emit d.FilterComboBox1->activated(item);
    }
    // Every field of the result chosen, in order.
    static void ChooseAll(TF_Save& d) { d.IncAllBtn->Click(); }

    // The canonical path matches what the dialog reports even if the temporary folder is reached
    // through a link. It is empty for a folder that does not exist, so the folder must be there
    // already.
    QString Own(const char* folder) const {
        return QDir(windir.PathOf(QString::fromLatin1(folder))).canonicalPath();
    }
};

TEST_F(SaveDialog, AnSqlResultOpensOnTheQueryTabAndSavesTheWorkingFile) {
    RunSql(kCustomers);
    // The second line is added after the run, so the working file can have it only if the save
    // command writes it. Keys count from 0, which makes "по городам" key 1.
    form->Memo2->SetText(QStringLiteral("Клиенты\nпо городам"));
    Save([&](TF_Save& d) {
        // The description went into the working file before the dialog opened.
        EXPECT_EQ(form->WorkFile->ReadString(QStringLiteral("Opis"), QStringLiteral("1"), {}),
                  QStringLiteral("по городам"));
        EXPECT_EQ(d.Caption(), QStringLiteral("Сохранение выборки"));
        EXPECT_EQ(d.TabControl1->Tabs().ToStringList(),
                  QStringList({"Сохранение Выборки", "Сохранение Результата"}));
        EXPECT_EQ(d.TabControl1->TabIndex(), 0);
        EXPECT_EQ(d.CurrentKind(), TF_Save::QueryFile);
        EXPECT_EQ(d.DirectoryListBox1->Directory(), Own("Stor_QDF"));
        EXPECT_EQ(d.Label7->Caption(), Own("Stor_QDF"));
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Quarn0.qdf"));
        EXPECT_EQ(d.Label100->Caption(), QStringLiteral("Клиенты\nпо городам"));
        EXPECT_EQ(Texts(*d.SrcList), QStringList({"CustNo", "Company", "City"}));
        // Visibility is asked relative to the dialog, so the answer does not depend on whether the
        // dialog itself is on screen. The field list is already filled here, but stays hidden on
        // the query tab.
        EXPECT_TRUE(d.Label100->isVisibleTo(&d));
        EXPECT_FALSE(d.SrcList->isVisibleTo(&d));
        EXPECT_FALSE(d.CheckBox1->isVisibleTo(&d));

        d.SpeedButton1->Click();
        // A saved query is a byte-for-byte copy of the working file.
        EXPECT_EQ(Bytes(d.DirectoryListBox1->Directory() + "/Quarn0.qdf"),
                  Bytes(workspace::WorkFilePath()));
        // The file list shows the new name in lower case, while the window keeps it as it was
        // typed.
        EXPECT_EQ(Texts(*d.FileListBox1), QStringList{"quarn0.qdf"});
        EXPECT_EQ(form->RxLabel1->Caption(), QStringLiteral("Quarn0.qdf"));
        EXPECT_EQ(form->QueryFileName, QStringLiteral("Quarn0.qdf"));
        EXPECT_EQ(form->QueryFileDir, Own("Stor_QDF"));
    });
    // The next dialog starts from the query file saved last.
    Save([&](TF_Save& d) { EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Quarn0.qdf")); });
    // Saving a copy leaves the window still holding its working file.
    EXPECT_TRUE(form->WorkFile);
}

TEST_F(SaveDialog, NamesTheirDotsTheOverwriteQuestionAndAFullFolder) {
    RunSql(kCustomers);
    const QString own = Own("Stor_QDF");
    QFile old(own + "/REPORT.QDF");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    TempFolder full;
    // Takes Quarn0.qdf to Quarn99.qdf, all the default names, for the check further down.
    for (int i = 0; i < 100; ++i) full.WriteBytes(QStringLiteral("Quarn%1.qdf").arg(i), "x");
    Save([&](TF_Save& d) {
        struct Case {
            const char* typed;
            const char* saved;
        };
        // The extension is added where it is missing, and a name is cut at its first dot:
        // "two.old.qdf" is saved as "two.qdf".
        for (const Case c : {Case{"plain", "plain.qdf"}, Case{"two.old.qdf", "two.qdf"}}) {
            d.Edit1->SetText(QString::fromUtf8(c.typed));
            d.SpeedButton1->Click();
            EXPECT_TRUE(QFile::exists(own + u'/' + c.saved)) << c.saved;
        }
        // An existing file is replaced only on Yes; found without regard to case.
        d.Edit1->SetText(QStringLiteral("report"));
        // "report" becomes "report.qdf" and meets REPORT.QDF. After No, both the file and the
        // window's query name stay as they were, the latter still from the save before.
        script.Dialog(mtConfirmation, {mbYes, mbNo}, Overwrite("report.qdf"), mrNo);
        d.SpeedButton1->Click();
        EXPECT_EQ(Bytes(own + "/REPORT.QDF"), "before");
        EXPECT_EQ(form->QueryFileName, QStringLiteral("two.qdf"));
        script.Dialog(Overwrite("report.qdf"), mrYes);
        d.SpeedButton1->Click();
        // After Yes the existing file is rewritten under its own spelling. No report.qdf appears
        // beside it, and the window takes the name from the disk.
        EXPECT_EQ(Bytes(own + "/REPORT.QDF"), Bytes(workspace::WorkFilePath()));
        EXPECT_FALSE(QFile::exists(own + "/report.qdf"));
        EXPECT_EQ(form->QueryFileName, QStringLiteral("REPORT.QDF"));

        // An empty name and names with a semicolon, a bar or angle brackets are refused before any
        // question about overwriting.
        for (const char* bad : {"", "a;b", "x|y", "<q>"}) {
            d.Edit1->SetText(QString::fromUtf8(bad));
            script.Message(kBadName);
            d.SpeedButton1->Click();
        }
        // A folder whose 100 default names are taken offers none.
        form->QueryFileDir = full.Path();
        // With no query name remembered, the dialog has to look for a default. Going to the other
        // tab and back makes it choose the folder and name afresh.
        form->QueryFileName.clear();
        d.TabControl1->SelectTab(1);
        d.TabControl1->SelectTab(0);
        EXPECT_EQ(d.DirectoryListBox1->Directory(), full.Path());
        EXPECT_EQ(d.Edit1->Text(), QString());
        script.Message(kBadName);
        d.SpeedButton1->Click();
        // The double click takes the name as it is on disk.
        d.DirectoryListBox1->SetDirectory(own);
        ClickItem(d, *d.FileListBox1, QStringLiteral("report.qdf"));
        // The list shows "report.qdf", yet the edit receives REPORT.QDF, so a later save aims at
        // the file that exists.
        d.FileListBox1DblClick(d.FileListBox1);
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("REPORT.QDF"));
    });
}

TEST_F(SaveDialog, TabsAndKindsBringTheirFoldersNamesAndControls) {
    RunSql(kCustomers);
    Save([&](TF_Save& d) {
        d.TabControl1->SelectTab(1);
        EXPECT_EQ(d.CurrentKind(), TF_Save::ParadoxTable);
        EXPECT_EQ(d.DirectoryListBox1->Directory(), Own("Stor_DB"));
        EXPECT_EQ(d.FileListBox1->Mask(), QStringLiteral("*.db"));
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Pdox0.db"));
        EXPECT_TRUE(d.SrcList->isVisibleTo(&d));
        EXPECT_FALSE(d.Label100->isVisibleTo(&d));
        EXPECT_FALSE(d.CheckBox1->isVisibleTo(&d));

        // For an SQL result, item 0 is the query file, so tables and text take items 1 to 3.
        // Paradox comes last on purpose: arriving from text, it shows that the text options are
        // hidden again.
        const struct {
            int item;
            const char* folder;
            const char* name;
            bool textOptions;
        } kinds[] = {{2, "Stor_DBF", "Dbf_0.dbf", false},
                     {3, "Stor_TXT", "Text0.txt", true},
                     {1, "Stor_DB", "Pdox0.db", false}};
        for (const auto& k : kinds) {
            ChooseKind(d, k.item);
            // Changing the kind among tables and text stays on the result tab.
            EXPECT_EQ(d.TabControl1->TabIndex(), 1);
            EXPECT_EQ(d.DirectoryListBox1->Directory(), Own(k.folder));
            EXPECT_EQ(d.Edit1->Text(), QString::fromUtf8(k.name));
            for (TControl* option : std::initializer_list<TControl*>{
                     d.CheckBox1, d.CheckBox2, d.CheckBox3, d.CheckBox4, d.CheckBox5, d.Edit2})
                EXPECT_EQ(option->Visible(), k.textOptions) << k.name;
        }
        // Back on the query tab "Сохранить" saves the query again.
        d.TabControl1->SelectTab(0);
        // The filter goes back to the query item together with the tab. The checks below show that
        // Save follows it: the query is written and the Paradox folder stays empty.
        EXPECT_EQ(d.FilterComboBox1->ItemIndex(), 0);
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Quarn0.qdf"));
        d.SpeedButton1->Click();
        EXPECT_TRUE(QFile::exists(Own("Stor_QDF") + "/Quarn0.qdf"));
        EXPECT_TRUE(Files(Own("Stor_DB")).isEmpty());
    });
}

TEST_F(SaveDialog, TheChosenFieldsExportInTheirListsOrder) {
    RunSql(kCustomers);
    Save([&](TF_Save& d) {
        ChooseKind(d, 3);
        // The three fields are selected but not yet moved. Export looks at the destination list,
        // which is still empty, so the save below writes nothing and shows no message.
        d.SrcList->SetItemIndex(0);
        for (int i = 0; i < 3; ++i) d.SrcList->SetSelected(i, true);
        // Nothing chosen: nothing written.
        d.SpeedButton1->Click();
        EXPECT_TRUE(Files(Own("Stor_TXT")).isEmpty());
        EXPECT_FALSE(d.ExcludeBtn->Enabled());

        d.IncludeBtn->Click();
        // The moved fields arrive in reverse of the source order. The export follows this list and
        // not the query, so the first line below begins with the city and ends with the number.
        EXPECT_EQ(Texts(*d.DstList), QStringList({"City", "Company", "CustNo"}));
        EXPECT_TRUE(d.SrcList->Items().Count() == 0);
        EXPECT_FALSE(d.IncludeBtn->Enabled());
        EXPECT_TRUE(d.ExAllBtn->Enabled());
        d.CheckBox2->SetChecked(false);
        // "«Север»" has no place in the OEM code page: the user is told.
        script.Message(QStringLiteral(
            "Некоторых символов нет в кодировке DOS (866): в файле они заменены на «?»."));
        d.SpeedButton1->Click();
        const QByteArray text = Bytes(Own("Stor_TXT") + "/Text0.txt");
        // In this format the line opens with a separator, and each value is followed by one.
        EXPECT_TRUE(
            text.startsWith(";" + rtl::EncodeCodePage(u"Москва;Иванов и сыновья;1001;\r\n", 866)))
            << text.toStdString();
        // Six customers give six line ends, so no heading line was written.
        EXPECT_EQ(text.count("\r\n"), 6);
        EXPECT_EQ(d.Gauge1->Progress(), 0);
        // The engine's own text export will not lose them: it fails, says
        // why after its fixed message, and the file stays as it was.
        d.CheckBox1->SetChecked(false);
        script.Dialog(Overwrite("Text0.txt"), mrYes);
        script.Message(QStringLiteral("Возможно Русские Имена полей помешали вам, воспользуйтесь "
                                      "не стандартным вариантом.\nCannot write table ") +
                       Own("Stor_TXT") +
                       QStringLiteral("/Text0.txt: field Company of record 5: the text has a "
                                      "character that code page 866 lacks."));
        d.SpeedButton1->Click();
        EXPECT_EQ(Bytes(Own("Stor_TXT") + "/Text0.txt"), text);
        // A successful export of this kind also writes Text0.sch. The failed one leaves no schema
        // behind.
        EXPECT_EQ(Files(Own("Stor_TXT")), QStringList{"Text0.txt"});

        // "<" puts the chosen ones back, and the order of the rest stays.
        d.DstList->SetItemIndex(1);
        d.DstList->SetSelected(1, true);
        d.ExcludeBtn->Click();
        EXPECT_EQ(Texts(*d.DstList), QStringList({"City", "CustNo"}));
        EXPECT_EQ(Texts(*d.SrcList), QStringList({"Company"}));
        EXPECT_EQ(d.DstList->ItemIndex(), 1);
        d.ExAllBtn->Click();
        // The rest is appended after what is already there: Company was moved first, so it leads,
        // and the query's original order is not restored.
        EXPECT_EQ(Texts(*d.SrcList), QStringList({"Company", "City", "CustNo"}));
        EXPECT_FALSE(d.ExAllBtn->Enabled());
    });
}

TEST_F(SaveDialog, TablesExportedReadBackInIndependentReaders) {
    // Customer 1005 is left out because its company name has a character that code page 866 lacks;
    // with it, the engine's text export at the end of this test would fail.
    RunSql(
        QStringLiteral(R"(SELECT CustNo, Company, Since FROM "customer.db" WHERE CustNo <> 1005)"));
    // A retitled column exports under its field name all the same.
    form->Query1->FieldByName(QStringLiteral("Company")).SetDisplayLabel(QStringLiteral("Фирма"));
    Save([&](TF_Save& d) {
        d.TabControl1->SelectTab(1);
        ChooseAll(d);
        d.SpeedButton1->Click();
        ChooseKind(d, 2);
        d.SpeedButton1->Click();
        ChooseKind(d, 3);
        d.CheckBox1->SetChecked(false);  // the engine's own text export, with its schema
        d.SpeedButton1->Click();
    });
    // Each kind goes to its own folder, and the engine's text export adds the schema as a second
    // file.
    EXPECT_EQ(Files(Own("Stor_DB")), QStringList{"Pdox0.db"});
    EXPECT_EQ(Files(Own("Stor_DBF")), QStringList{"Dbf_0.dbf"});
    EXPECT_EQ(Files(Own("Stor_TXT")), QStringList({"Text0.sch", "Text0.txt"}));
    // The result is back on its first record after three exports, so the user does not lose the
    // place in the grid.
    EXPECT_EQ(form->Query1->RecNo(), 1);
#ifdef QG_PXLIB_PROBE
    // This check is built only where the Paradox reader is available; the dBASE one below always
    // runs.
    const QStringList px = ReaderLines(QStringLiteral(QG_PXLIB_PROBE),
                                       {QStringLiteral("dump"), Own("Stor_DB") + "/Pdox0.db"});
    // One heading line, three fields and five records. Fields are therefore at 1 to 3 and records
    // from 4 on: px[2] is Company, px[4] the first customer.
    ASSERT_EQ(px.size(), 1 + 3 + 5);
    EXPECT_EQ(px[2], QStringLiteral("field Company 1 30"));
    EXPECT_EQ(px[4].section(u'|', 0, 1),
              QStringLiteral("1001|") + Hex(QStringLiteral("Иванов и сыновья"), 1251));
#endif
    const QStringList dbf = ReaderLines(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(QG_DBF_SCRIPT), QStringLiteral("dump"), Own("Stor_DBF") + "/Dbf_0.dbf"});
    // The same layout as the Paradox dump, so dbf[8] is the last record. Field names come out in
    // lower case.
    ASSERT_EQ(dbf.size(), 1 + 3 + 5);
    EXPECT_EQ(dbf.mid(1, 3), QStringList({"field custno", "field company", "field since"}));
    // This reader prints text as UTF-8 hex, so the Cyrillic must have been decoded correctly from
    // the file first.
    EXPECT_EQ(dbf[4], QStringLiteral("1001|") +
                          QString::fromLatin1(QStringLiteral("Иванов и сыновья").toUtf8().toHex()) +
                          QStringLiteral("|1995-03-14"));
    // An empty date stays empty instead of turning into some default day.
    EXPECT_EQ(dbf[8].section(u'|', 2), QStringLiteral("null"));
    // The engine's format has commas and no leading separator, unlike the dialog's own.
    EXPECT_TRUE(Bytes(Own("Stor_TXT") + "/Text0.txt").startsWith("1001,"));
}

TEST_F(SaveDialog, AnExportAsksBeforeReplacingAFileOfThatNameInAnyCase) {
    RunSql(kCustomers);
    const QString path = Own("Stor_DB") + "/PDOX0.DB";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old table");
    old.close();
    Save([&](TF_Save& d) {
        d.TabControl1->SelectTab(1);
        // The default name is offered although PDOX0.DB is there, so the question on saving is
        // what protects the old file.
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Pdox0.db"));
        ChooseAll(d);
        script.Dialog(Overwrite("Pdox0.db"), mrNo);
        d.SpeedButton1->Click();
        EXPECT_EQ(Bytes(path), "old table");
        script.Dialog(Overwrite("Pdox0.db"), mrYes);
        d.SpeedButton1->Click();
    });
    // The file on disk was replaced, not joined by a second one.
    EXPECT_EQ(Files(Own("Stor_DB")), QStringList{"PDOX0.DB"});
    // The old content was nine bytes, so this size shows that a table has really been written in
    // its place.
    EXPECT_TRUE(Bytes(path).size() > 2048);
}

TEST_F(SaveDialog, AQbeResultOffersTheResultTabAlone) {
    Type(
        QStringLiteral("Query\nANSWER: :PRIV:ANSWER.DB\n\ncustomer.db | CustNo | City |\n| Check | "
                       "Check |\n\nEndQuery"));
    LeaveEditor();
    Run();
    // The dialog takes its tabs and fields from the result being shown, so the QBE query must be
    // the one in the grid before Save is called.
    ASSERT_EQ(form->DataSource1->DataSet(), form->QBEQuery1.get());
    Save([&](TF_Save& d) {
        EXPECT_EQ(d.TabControl1->Tabs().ToStringList(), QStringList{"Сохранение Результата"});
        // There is no query item here, so the others move up by one: text is item 2, where an SQL
        // result has dBASE.
        EXPECT_EQ(d.FilterComboBox1->Items().ToStringList(),
                  QStringList({"Таблицы Paradox (*.db)", "Таблицы DBase (*.dbf)",
                               "Текстовый файл (*.txt)"}));
        EXPECT_EQ(d.CurrentKind(), TF_Save::ParadoxTable);
        EXPECT_EQ(d.DirectoryListBox1->Directory(), Own("Stor_DB"));
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Pdox0.db"));
        EXPECT_EQ(Texts(*d.SrcList), QStringList({"CustNo", "City"}));
        // The text item is the text kind, not dBASE.
        ChooseKind(d, 2);
        EXPECT_EQ(d.CurrentKind(), TF_Save::TextFile);
        // The result tab is the sole one, so it has index 0, not 1 as with an SQL result.
        EXPECT_EQ(d.TabControl1->TabIndex(), 0);
        EXPECT_EQ(d.Edit1->Text(), QStringLiteral("Text0.txt"));
        ChooseAll(d);
        d.CheckBox2->SetChecked(false);
        d.SpeedButton1->Click();
    });
    // The QBE result's value-length lines keep blanks around the separator.
    EXPECT_TRUE(Bytes(Own("Stor_TXT") + "/Text0.txt")
                    .startsWith("; 1001 ; " + rtl::EncodeCodePage(u"Москва ; \r\n", 866)));
}

TEST_F(SaveDialog, DeletingRemovesTheTableWithItsCompanionsOrTheOneFile) {
    RunSql(kCustomers);
    // Three families share the name "t": the table with its companions, the text with its schema,
    // and look-alikes such as t.DB.bak that must survive both deletions.
    Folder folder(
        {"t.db", "t.mb", "T.PX", "t.txt", "t.sch", "t.notes", "t.DB.bak", "q.qdf", "other.db"});
    Save([&](TF_Save& d) {
        d.DirectoryListBox1->SetDirectory(folder.Path());
        // Types the name, queues the question with its answer, and presses the delete button.
        const auto kill = [&](const QString& name, TModalResult answer) {
            d.Edit1->SetText(name);
            script.Dialog(mtConfirmation, {mbYes, mbNo}, Kill(name), answer);
            d.SpeedButton3->Click();
        };
        kill(QStringLiteral("t.db"), mrNo);
        EXPECT_EQ(Files(folder.Path()).size(), 9);
        kill(QStringLiteral("t.db"), mrYes);
        // Nine files become six: t.db takes t.mb and T.PX with it, the latter in spite of its
        // capitals. The text files of the same name stay.
        EXPECT_EQ(Files(folder.Path()),
                  QStringList({"other.db", "q.qdf", "t.DB.bak", "t.notes", "t.sch", "t.txt"}));
        // Deleting the text removes its schema as well, which leaves four.
        kill(QStringLiteral("t.txt"), mrYes);
        EXPECT_EQ(Files(folder.Path()), QStringList({"other.db", "q.qdf", "t.DB.bak", "t.notes"}));
        kill(QStringLiteral("Q.QDF"), mrYes);
        EXPECT_EQ(Files(folder.Path()), QStringList({"other.db", "t.DB.bak", "t.notes"}));
        EXPECT_EQ(Texts(*d.FileListBox1), QStringList());  // the mask shows query files
        // Patterns and paths are refused before anything is asked.
        for (const char* bad : {"*.db", "t?.notes", "../t.notes", ""}) {
            d.Edit1->SetText(QString::fromUtf8(bad));
            script.Message(kBadName);
            d.SpeedButton3->Click();
        }
        d.Edit1->SetText(QStringLiteral("gone.db"));
        // A missing file is still asked about; the failure is reported after Yes, and the other
        // files stay.
        script.Dialog(Kill(QStringLiteral("gone.db")), mrYes);
        script.Message(QStringLiteral("Не получилось удалить gone.db."));
        d.SpeedButton3->Click();
        EXPECT_EQ(Files(folder.Path()), QStringList({"other.db", "t.DB.bak", "t.notes"}));
    });
}

}  // namespace
}  // namespace loadtest
