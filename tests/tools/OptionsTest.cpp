// The options: the first start without a placement file, the section read
// back with its stored trace mask shown as check boxes, what unreadable and
// out-of-range values do, the dialog's OK without a change, its Apply, the
// box that holds no option, and a changed number format reaching the grid.
#include <QFile>
#include <QTest>

#include "TraceFixture.h"
#include "db/Session.h"
#include "tools/OptDlg.h"
#include "tools/ToolsCommands.h"
#include "workspace/MainWindowFixture.h"
#include "workspace/RunFixture.h"

namespace {

// Drives the options from the ini file to the form and back. LoadOptions fills the main form's
// fields, the trace flags and the session's connection setting, the dialog edits them, and both
// its Apply and the closing of the form write the section again. A test that needs stored values
// must write them before Launch(), because showing the form reads them. The user's work in the
// dialog is queued before the click that opens it.
const QString kIni = QStringLiteral("querygen.ini");
const QString kSection = QStringLiteral("Options");
// Index by index this pairs with the values the first test expects, so both lists must be changed
// together.
const QStringList kWriteOrder = {
    "SystemTables",  "KeepConnections", "LiveQueries",    "ShowQueryTime",
    "FloatFormat",   "DateFormat",      "DateTimeFormat", "TimeFormat",
    "RunQueryInSeparateThread", "EnableQueryAbort", "SQLTraceFlags"};

// The session outlives every window: its setting is put back.
struct KeepConnectionsGuard {
    // Read when the guard is built, so the guard has to exist before a test changes the setting.
    bool old = Session().KeepConnections();
    ~KeepConnectionsGuard() { Session().SetKeepConnections(old); }
};

class OptionsTest : public mainwin::MainWindowTest {
protected:
    // The program's start: bound, then shown, which restores the placement.
    TForm1& Launch() {
        TForm1& f = Start();
        tools::BindCommands(f);
        f.Show();
        return f;
    }
    std::unique_ptr<TIniFile> Ini() const {
        // A new object for each call: a one-line write ends with its statement, so no test holds
        // the file through a later Launch().
        return std::make_unique<TIniFile>(windir.PathOf(kIni));
    }
    // "Режимы работы" with the user's work in the dialog.
    void InDialog(std::function<void(TOptionsDialog&)> act) {
        // Queued before the click, because the click runs the dialog. Each act has to end with OK
        // or Cancel to close it.
        script.Modal<TOptionsDialog>(std::move(act));
        form->OptionsBtn->Click();
        // Nothing left pending proves that the dialog opened and the checks inside the act really
        // ran.
        EXPECT_EQ(script.Pending(), 0);
    }
    static std::vector<TCheckBox*> CategoryBoxes(TOptionsDialog& d) {
        // The order matters: the names of checked boxes are collected in this order and compared
        // as a list.
        return {d.CBPrepared,    d.CBExecuted, d.CBStatement, d.CBConnect, d.CBTransaction,
                d.CBBlob,        d.CBMisc,     d.CBVendorErr, d.CBVendor};
    }

    // As members, both guards restore their state even when an ASSERT leaves the test early.
    KeepConnectionsGuard keep;
    tracetest::TraceGuard trace;
};

TEST_F(OptionsTest, AFirstStartRunsOnTheInitialValuesAndClosingWritesAllKeysInOrder) {
    // With a file already there, the checks below would see stored values instead of the initial
    // ones.
    ASSERT_FALSE(QFile::exists(windir.PathOf(kIni)));
    TForm1& f = Launch();
    EXPECT_TRUE(f.SystemTables);
    EXPECT_FALSE(f.LiveQueries);
    EXPECT_FALSE(f.ShowQueryTime);
    EXPECT_FALSE(f.RunQueryInSeparateThread);
    EXPECT_FALSE(f.EnableQueryAbort);
    // 511 is 2^9 - 1: the bits of all nine category boxes.
    EXPECT_EQ(f.SQLTraceFlags, 511);
    EXPECT_EQ(f.FloatFormat, ",0.00");
    EXPECT_EQ(f.DateFormat, "dd/mm/yyyy");
    EXPECT_EQ(f.DateTimeFormat, "dd/mm/yyyy hh:mm:ss");
    EXPECT_EQ(f.TimeFormat, "hh:mm:ss");
    EXPECT_EQ(tools::TraceLimitKB(), 256);
    // Closing writes the whole section although nothing was changed, unlike the dialog's OK.
    f.Close();
    TStringList keys;
    Ini()->ReadSection(kSection, keys);
    // Comparing whole lists makes a missing, added or moved key fail.
    EXPECT_EQ(keys.ToStringList(), kWriteOrder);
    const auto ini = Ini();
    // Booleans are stored as 1 and 0. Index 4 is FloatFormat with ",0.00", index 10 is
    // SQLTraceFlags with 511.
    const QStringList expected = {"1", "1", "0", "0", ",0.00", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss",
                                  "hh:mm:ss", "0", "0", "511"};
    for (int i = 0; i < kWriteOrder.size(); ++i)
        EXPECT_EQ(ini->ReadString(kSection, kWriteOrder[i], "<none>"), expected[i])
            << kWriteOrder[i].toStdString();
}

TEST_F(OptionsTest, AStoredTraceMaskShowsAsItsCheckBoxes) {
    // 3 is 1 + 2, the bits of CBPrepared and CBExecuted.
    Ini()->WriteInteger(kSection, "SQLTraceFlags", 3);
    Ini()->WriteBool(kSection, "ShowQueryTime", true);
    Ini()->WriteBool(kSection, "EnableQueryAbort", true);
    TForm1& f = Launch();
    EXPECT_EQ(f.SQLTraceFlags, 3);
    EXPECT_EQ(f.DBProgress->TraceFlags(), 3);  // applied at the restore
    InDialog([](TOptionsDialog& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Настройка "));
        EXPECT_EQ(d.Notebook->PageNames(), (QStringList{"Общие", "Режимы SQL", "Трассировка"}));
        EXPECT_EQ(d.Notebook->PageIndex(), 0);
        QStringList checked;
        int bits = 0;
        for (TCheckBox* box : CategoryBoxes(d)) {
            if (box->Checked()) checked << box->Name();
            // Taken from every box, checked or not: a result of 511 means no bit of the mask lacks
            // its box.
            bits |= static_cast<int>(box->Tag());
        }
        EXPECT_EQ(checked, (QStringList{"CBPrepared", "CBExecuted"}));
        EXPECT_EQ(bits, 511);
        // The boxes the user cannot change show what is stored.
        EXPECT_TRUE(d.ShowTimeBtn->Checked());
        EXPECT_TRUE(d.AbortQueryBtn->Checked());
        for (TCheckBox* box : {d.ShowTimeBtn, d.AbortQueryBtn, d.QueryInThreadBtn, d.ShowSystemBtn})
            EXPECT_FALSE(box->isEnabled()) << box->Name().toStdString();
        // Filling the controls from the stored values must not count as a change by the user.
        EXPECT_FALSE(d.ApplyBtn->Enabled());
        d.CancelBtn->Click();
    });
}

// Each key read with the current value as default: what cannot be read
// leaves the option as it was.
struct ValueCase {
    const char* key;
    const char* value;
    // A predicate rather than an expected value, since the options are of different types.
    std::function<bool(const TForm1&)> holds;
};

TEST_F(OptionsTest, UnreadableAndOutOfRangeValuesKeepTheOptionOrAreMasked) {
    // Unreadable numbers leave the preset, and readable ones are cut to the nine bits: 1026 is
    // 1024 + 2 and gives 2, while -1 has every bit set and gives 511. For a boolean any non-zero
    // number such as 2 means true, and words leave the preset. An empty FloatFormat is a valid
    // value and replaces the old one.
    const ValueCase cases[] = {
        {"SQLTraceFlags", "abc", [](const TForm1& f) { return f.SQLTraceFlags == 511; }},
        {"SQLTraceFlags", "99999999999", [](const TForm1& f) { return f.SQLTraceFlags == 511; }},
        {"SQLTraceFlags", "", [](const TForm1& f) { return f.SQLTraceFlags == 511; }},
        // Bits of no category are dropped.
        {"SQLTraceFlags", "1026", [](const TForm1& f) { return f.SQLTraceFlags == 2; }},
        {"SQLTraceFlags", "-1", [](const TForm1& f) { return f.SQLTraceFlags == 511; }},
        {"SQLTraceFlags", "0xFFFF", [](const TForm1& f) { return f.SQLTraceFlags == 511; }},
        {"SQLTraceFlags", "0", [](const TForm1& f) { return f.SQLTraceFlags == 0; }},
        {"LiveQueries", "yes", [](const TForm1& f) { return !f.LiveQueries; }},
        {"LiveQueries", "2", [](const TForm1& f) { return f.LiveQueries; }},
        {"SystemTables", "0", [](const TForm1& f) { return !f.SystemTables; }},
        {"SystemTables", "true", [](const TForm1& f) { return f.SystemTables; }},
        {"FloatFormat", "", [](const TForm1& f) { return f.FloatFormat.isEmpty(); }},
        {"FloatFormat", "#.### руб", [](const TForm1& f) { return f.FloatFormat == "#.### руб"; }},
    };
    TForm1& f = Start();
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // Each case starts from a file holding its own key only, so a key from the case before
        // cannot take part in the load.
        QFile::remove(windir.PathOf(kIni));
        const auto ini = Ini();
        ini->WriteString(kSection, c.key, QString::fromUtf8(c.value));
        // These presets are the defaults the load falls back on. Without them the 2 left by "1026"
        // would be the fallback of a later case.
        f.SQLTraceFlags = 511;
        f.LiveQueries = false;
        f.SystemTables = true;
        f.FloatFormat = ",0.00";
        tools::LoadOptions(f, *ini);
        EXPECT_TRUE(c.holds(f));
    }
    // KeepConnections reaches the session and the main window's database.
    Ini()->WriteBool(kSection, "KeepConnections", false);
    // The temporary file object lives until the call returns, so the reference passed to the load
    // stays valid.
    tools::LoadOptions(f, *Ini());
    EXPECT_FALSE(Session().KeepConnections());
    EXPECT_FALSE(f.Database1->KeepConnection());
}

TEST_F(OptionsTest, OkWithoutAChangeStoresNothing) {
    Launch();
    InDialog([](TOptionsDialog& d) {
        EXPECT_FALSE(d.ApplyBtn->Enabled());
        d.OKBtn->Click();
        EXPECT_EQ(d.ModalResult(), mrOk);
    });
    // Only the dialog's own placement went into the file.
    EXPECT_FALSE(Ini()->SectionExists(kSection));
    // Read while the main form is still open, as closing it would write the options section too.
    EXPECT_TRUE(Ini()->SectionExists(QStringLiteral("OptionsDialog")));
}

TEST_F(OptionsTest, ApplyStoresAtOnceAndDisablesItselfAndCancelKeepsWhatWasApplied) {
    TForm1& f = Launch();
    InDialog([this, &f](TOptionsDialog& d) {
        d.FloatFormatEdit->SetText(QStringLiteral("0.000"));
        // Editing one field is enough to enable the button, with no need to leave the edit.
        EXPECT_TRUE(d.ApplyBtn->Enabled());
        d.CBBlob->SetChecked(false);
        d.KeepConnectBtn->SetChecked(false);
        d.LiveQueryBtn->SetChecked(true);
        d.ApplyBtn->Click();
        EXPECT_FALSE(d.ApplyBtn->Enabled());
        EXPECT_EQ(d.ModalResult(), mrNone);  // still open
        EXPECT_EQ(f.FloatFormat, "0.000");
        // CBBlob carries bit 64, so clearing it leaves 511 - 64 = 447, the number expected in the
        // file below.
        EXPECT_EQ(f.SQLTraceFlags, 511 - 64);
        EXPECT_EQ(f.DBProgress->TraceFlags(), 511 - 64);
        EXPECT_TRUE(f.LiveQueries);
        // The box says "drop connections" but checked has always meant keep.
        EXPECT_FALSE(Session().KeepConnections());
        EXPECT_FALSE(f.Database1->KeepConnection());
        // Opened while the dialog is still up, which shows that Apply does not wait for it to
        // close.
        const auto ini = Ini();
        EXPECT_EQ(ini->ReadString(kSection, "FloatFormat", {}), "0.000");
        EXPECT_EQ(ini->ReadInteger(kSection, "SQLTraceFlags", 0), 447);
        EXPECT_EQ(ini->ReadString(kSection, "KeepConnections", {}), "0");
        EXPECT_EQ(ini->ReadString(kSection, "LiveQueries", {}), "1");
        // Changed after Apply, so this is the one edit that Cancel has to discard.
        d.TimeFormatEdit->SetText(QStringLiteral("hh.mm"));
        d.CancelBtn->Click();
    });
    EXPECT_EQ(f.FloatFormat, "0.000");
    EXPECT_EQ(f.TimeFormat, "hh:mm:ss");
    // The default is empty, so this also proves that Apply stored an option the user had not
    // edited.
    EXPECT_EQ(Ini()->ReadString(kSection, "TimeFormat", {}), "hh:mm:ss");
}

TEST_F(OptionsTest, TheBoxWithoutAnOptionOnlyThanksTheUser) {
    Launch();
    const QString thanks =
        QStringLiteral("Спасибо.   А мне все говорят:\" Да о тебе никто и не вспомнит.\" ");
    // Guards the exact blanks of the text, three in the middle and one at the end, which are
    // easily lost in editing.
    ASSERT_EQ(thanks.size(), 63);
    InDialog([&](TOptionsDialog& d) {
        script.Message(thanks);
        // Only the press is sent, without a release: the message answers the press itself.
        QTest::mousePress(d.AutoActivateBtn, Qt::LeftButton);
        d.OKBtn->Click();
    });
}

// The format reaches the grid's numbers when applied over an open result.
class OptionsOnResult : public runtest::RunTest {
protected:
    // The base class has already built the form here. OptionsBtn needs the commands bound before
    // it is clicked.
    OptionsOnResult() { tools::BindCommands(*form); }
    QString PaidShown() const {
        const auto* model = form->DBGrid1->model();
        // Row 0, column 1 is Paid of the first order. The query's ORDER BY keeps that the same
        // record for both readings.
        return model->data(model->index(0, 1)).toString();
    }
    KeepConnectionsGuard keep;
    tracetest::TraceGuard trace;
};

TEST_F(OptionsOnResult, AnAppliedNumberFormatChangesTheGridsNumbers) {
    Type(QStringLiteral("SELECT OrderNo, Paid FROM \"orders.db\" ORDER BY OrderNo"));
    Run();
    ASSERT_TRUE(form->Query1->Active());
    const QString before = PaidShown();
    script.Modal<TOptionsDialog>([](TOptionsDialog& d) {
        // The quoted part is literal text, and the four zeros demand four decimals even where the
        // number has fewer.
        d.FloatFormatEdit->SetText(QStringLiteral("0.0000 'руб'"));
        d.OKBtn->Click();
    });
    form->OptionsBtn->Click();
    const QString after = PaidShown();
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.endsWith(QStringLiteral(" руб"))) << after.toStdString();
    // Cuts at the blank, then at the point: "12.5000 руб" gives "12.5000", then "5000", which has
    // 4 characters.
    EXPECT_EQ(after.section(u' ', 0, 0).section(u'.', 1).size(), 4) << after.toStdString();
}

}  // namespace
