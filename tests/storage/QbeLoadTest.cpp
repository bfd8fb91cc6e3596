// The load command on QBE files: the file's text resolved and run at once
// with its Cyrillic intact, a missing table asked for through a second
// dialog that starts where the text was, and a declined table that runs
// nothing.
#include "LoadFixture.h"
#include "rtl/StringList.h"

namespace loadtest {
namespace {

const QString kMissingOrders = QStringLiteral(
    "Непонятно где таблица  ORDERS.DB ?\r\n            Попробуете показать ?           "
    "Откуда вы вытащили этот запрос ?");

class QbeLoad : public LoadOnDemo {
protected:
    QbeLoad() {
        // The window shows a designed query's table before the load.
        form->Table1->SetTableName(demoDir + QStringLiteral("/orders.db"));
        form->Table1->Open();
    }
    // A QBE file as the old programs wrote it: Windows-1251, CR LF.
    static void WriteQbe(const QString& path, const QString& text) {
        TStringList lines;
        lines.SetText(text);
        lines.SaveToFile(path);
    }
    // The load command on the QBE tab; Expect queues what the load asks.
    void LoadQbe(const QString& folder, const QString& file,
                 const std::function<void()>& expect = {}) {
        script.Modal<TF_LoadQ>([=](TF_LoadQ& d) {
            d.DirectoryListBox1->SetDirectory(folder);
            d.TabControl1->SelectTab(1);
            ClickItem(d, *d.FileListBox1, file);
            if (expect) expect();
            d.BitBtn3->Click();
        });
        form->LoadQBtn->Click();
    }
};

TEST_F(QbeLoad, RunsTheFileWithItsCyrillicAndReplacesTheQuery) {
    TForm1& f = *form;
    WriteQbe(
        demoDir + QStringLiteral("/Moscow.qbe"),
        QStringLiteral("Query\n\nCustomer.DB | CustNo | City |\n| Check | Москва |\n\nEndQuery"));
    LoadQbe(demoDir, QStringLiteral("moscow.qbe"));
    EXPECT_EQ(f.Memo1->Lines()[2], demoDir + QStringLiteral("/customer.db | custno | city |"));
    EXPECT_EQ(f.Memo1->Lines()[3], QStringLiteral("| Check | Москва |"));
    ASSERT_TRUE(f.QBEQuery1->Active());
    EXPECT_EQ(f.QBEQuery1->RecordCount(), 1);
    EXPECT_EQ(f.DataSource1->DataSet(), f.QBEQuery1.get());
    EXPECT_EQ(f.Label5->Caption(), QStringLiteral("Только выполнение"));
    EXPECT_FALSE(f.LastBtn->Enabled());
    EXPECT_FALSE(f.Table1->Active());
    EXPECT_TRUE(f.Table1->TableName().isEmpty());
}

TEST_F(QbeLoad, AMissingTableIsAskedForInASecondDialogThatStartsWhereTheTextIs) {
    TForm1& f = *form;
    const TempFolder texts;
    WriteQbe(texts.PathOf(QStringLiteral("orders.qbe")),
             QStringLiteral("Query\n\nOrders.db | OrderNo |\n| Check |\n\nEndQuery"));
    LoadQbe(texts.Path(), QStringLiteral("orders.qbe"), [&] {
        script.Dialog(mtConfirmation, {mbYes, mbNo}, kMissingOrders, mrYes);
        script.Modal<TF_LoadQ>([&](TF_LoadQ& picker) {
            EXPECT_EQ(picker.TabControl1->Tabs().ToStringList(),
                      QStringList{TF_LoadQ::kMissingTableTab});
            EXPECT_EQ(picker.Label3->Caption(), QStringLiteral("ORDERS.DB"));
            // Not the saved queries' folder the load command's mark would choose.
            EXPECT_EQ(picker.ChosenFolder(), texts.Path());
            picker.DirectoryListBox1->SetDirectory(demoDir);
            EXPECT_EQ(picker.ChosenFile(), demoDir + QStringLiteral("/orders.db"));
            picker.BitBtn1->Click();
        });
    });
    EXPECT_EQ(f.Memo1->Lines()[2], demoDir + QStringLiteral("/orders.db | orderno |"));
    ASSERT_TRUE(f.QBEQuery1->Active());
    EXPECT_EQ(f.QBEQuery1->RecordCount(), 6);
    EXPECT_EQ(f.Database1->DatabaseName(), demoDir);
}

TEST_F(QbeLoad, ADeclinedTableRunsNothingAndTheWindowStaysAsItWas) {
    TForm1& f = *form;
    const TempFolder texts;
    WriteQbe(texts.PathOf(QStringLiteral("orders.qbe")),
             QStringLiteral("Query\n\nOrders.db | OrderNo |\n| Check |\n\nEndQuery"));
    f.Memo1->SetText(QStringLiteral("SELECT * FROM \"parts.db\""));
    const QString state = f.Label5->Caption();
    for (const bool pickerLeft : {false, true}) {
        LoadQbe(texts.Path(), QStringLiteral("orders.qbe"), [&] {
            script.Dialog(mtConfirmation, {mbYes, mbNo}, kMissingOrders, pickerLeft ? mrYes : mrNo);
            if (pickerLeft)
                script.Modal<TF_LoadQ>([](TF_LoadQ& picker) { picker.BitBtn2->Click(); });
        });
        EXPECT_FALSE(f.QBEQuery1->Active());
        EXPECT_EQ(f.Memo1->Text().trimmed(), QStringLiteral("SELECT * FROM \"parts.db\""));
        EXPECT_EQ(f.Label5->Caption(), state);
        EXPECT_TRUE(f.Table1->Active());
    }
}

TEST_F(QbeLoad, WithoutAFileTheFileErrorIsShownAndTheDialogCloses) {
    TForm1& f = *form;
    script.Modal<TF_LoadQ>([&](TF_LoadQ& d) {
        d.DirectoryListBox1->SetDirectory(demoDir);
        d.TabControl1->SelectTab(1);
        script.Error(vcl::Script::Any);
        d.BitBtn3->Click();
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    f.LoadQBtn->Click();
    EXPECT_FALSE(f.QBEQuery1->Active());
    EXPECT_TRUE(f.Table1->Active());
}

}  // namespace
}  // namespace loadtest
