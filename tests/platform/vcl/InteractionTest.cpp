// The interaction seam under a script: answers in order, a record of every
// box, failures for unexpected or missing boxes, input boxes that tell an
// empty OK from Cancel, file dialogs with their checks, the font dialog's
// memory, and the default error display.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "vcl/QtInteraction.h"
#include "vcl/testing/TestScript.h"

namespace {

using vcl::testing::TestScript;

// Steps are used up in the order they were added. The first pins kind and buttons as well as text,
// while the second gives only text and answer and so also fits a warning with three buttons.
TEST(Seam, MessageDlgReturnsTheScriptedButtonAndRecordsKindAndButtons) {
    TestScript script;
    script.Dialog(mtConfirmation, {mbYes, mbNo}, "Удалить записи?", mrYes)
        .Dialog("У Вас незавершенная транзакция . Внести изменения в таблицу ?", mrCancel);
    EXPECT_EQ(MessageDlg("Удалить записи?", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    EXPECT_EQ(MessageDlg("У Вас незавершенная транзакция . Внести изменения в таблицу ?", mtWarning,
                         {mbYes, mbNo, mbCancel}, 0),
              mrCancel);
    // The record holds one line per box, with kind, buttons and quoted text, joined by line breaks
    // with none at the end.
    EXPECT_EQ(script.Record(),
              QStringLiteral("dialog confirmation Yes/No \"Удалить записи?\"\n"
                             "dialog warning Yes/No/Cancel \"У Вас незавершенная транзакция . "
                             "Внести изменения в таблицу ?\""));
}

TEST(Seam, ADefaultButtonOtherThanTheFirstIsRecorded) {
    TestScript script;
    script.Dialog(mtConfirmation, {mbYes, mbNo}, "Удалить записи?", mrNo);
    EXPECT_EQ(MessageDlg("Удалить записи?", mtConfirmation, {mbYes, mbNo}, 0, mbNo), mrNo);
    // The suffix appears because mbNo is not the first button. The same box shown without a
    // default is recorded above as plain "confirmation Yes/No".
    EXPECT_EQ(script.Shown().back().caption, QStringLiteral("confirmation Yes/No default No"));
}

TEST(Seam, OnScreenEnterChoosesTheDefaultButtonGiven) {
    // The user presses Enter as soon as the box is up.
    QString defaultText;
    QTimer press;
    // MessageDlg blocks in its own modal loop, so the key press has to come from a timer. The
    // timer repeats: ticks before the box is up find no modal widget and return, and a box without
    // a default button is rejected so that the test ends instead of hanging.
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // The text is read before the click, because the click closes the box.
        if (box->defaultButton()) defaultText = box->defaultButton()->text();
        box->defaultButton() ? box->defaultButton()->click() : box->reject();
    });
    press.start(10);
    vcl::QtInteraction screen;
    EXPECT_EQ(screen.MessageDlg("Удалить записи?", mtConfirmation, {mbYes, mbNo}, mbNo), mrNo);
    EXPECT_FALSE(defaultText.isEmpty());
}

TEST(Seam, InputQueryTellsAnEmptyAnswerFromCancel) {
    TestScript script;
    // An empty string is OK with nothing typed and std::nullopt is Cancel. TestScript::Any accepts
    // whatever prompt comes.
    script.Input("Введите цифру.", "")
        .Input(TestScript::Any, std::nullopt)
        .Input(TestScript::Any, "3");
    QString value = QStringLiteral("1");
    EXPECT_TRUE(InputQuery("Формат", "Введите цифру.", value));
    EXPECT_EQ(value, QString());
    // Set back to "1" so that the check after Cancel can tell an untouched variable from one that
    // was cleared.
    value = QStringLiteral("1");
    EXPECT_FALSE(InputQuery("Формат", "Введите цифру.", value));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_EQ(InputBox("Формат", "Введите цифру.", "1"), QStringLiteral("3"));
}

TEST(Seam, UnexpectedBoxFailsTheTestWithWhatWasShown) {
    // The macro wants exactly one failure. The script is made inside the braces so that what its
    // destructor reports is caught here too.
    EXPECT_NONFATAL_FAILURE(
        {
            TestScript script;
            script.Message("Маловато циферок");
            ShowMessage("Маловато циферок");
            // Through a handler: the command ends, nothing else is shown.
            vcl::Guarded([] {
                // The unexpected box is still recorded, then the handler is left at this call.
                // Shown() therefore holds two entries, the expected message and this one, and the
                // next line adds no third.
                ShowMessage("Нельзя больше трёх таблиц выбирать. пока");
                ShowMessage("never reached");
            });
            EXPECT_EQ(script.Shown().size(), 2u);
        },
        "unexpected message \"Нельзя больше трёх таблиц выбирать. пока\"\n"
        "shown so far:\nmessage \"Маловато циферок\"");
}

TEST(Seam, BoxOtherThanTheExpectedOneFails) {
    // The dialog step is still waiting when the script is destroyed and would be reported as a
    // second failure, which the macro does not accept. The empty reporter silences that one.
    EXPECT_NONFATAL_FAILURE(
        {
            TestScript script;
            script.Dialog("Удалить?", mrYes);
            vcl::Guarded([] { ShowMessage("Дело серьёзное..."); });
            script.SetReporter({});  // the waiting step is part of the same fault
        },
        "expected dialog \"Удалить?\", but got message \"Дело серьёзное...\"");
}

// The report comes when the script goes out of scope, so its whole lifetime has to lie within the
// macro's braces.
TEST(Seam, StepNeverShownFailsWhenTheScriptEnds) {
    EXPECT_NONFATAL_FAILURE(
        {
            TestScript script;
            script.Message("Ничего Вы не делали...");
        },
        "expected message \"Ничего Вы не делали...\" was never shown");
}

TEST(Seam, DefaultDisplayShowsTheMessageAndStaysSilentForAbort) {
    TestScript script;
    // Two steps serve three throws. If Abort() showed a box, it would meet the waiting "boom" step
    // and fail. The last throw shows that a plain standard exception is displayed by its what()
    // text.
    script.Error("Введите нормальную дату, пожалуйста!").Error("boom");
    vcl::Guarded([] { throw EConvertError("Введите нормальную дату, пожалуйста!"); });
    vcl::Guarded([] { Abort(); });
    vcl::Guarded([] { throw std::runtime_error("boom"); });
    EXPECT_EQ(script.Shown().size(), 2u);
}

// Gives each test a temporary folder holding an empty old.sql. The current folder belongs to the
// whole process, so TearDown puts it back, and does so before the dir member is destroyed and its
// folder deleted.
class FileDialogs : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        QFile file(dir.filePath("old.sql"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
};

TEST_F(FileDialogs, OpenInsistsOnAnExistingFileAndMovesTheCurrentFolder) {
    TOpenDialog open;
    open.Title = QStringLiteral("Загрузка запросов");
    open.Filter = QStringLiteral("SQL запросы (*.sql)|*.sql|Все файлы (*.*)|*.*");
    open.DefaultExt = QStringLiteral("sql");
    open.InitialDir = dir.path();
    open.Options = {ofFileMustExist};
    TestScript script;
    // One Execute() uses all three steps. "missing" gets the default extension, is not found as
    // missing.sql, and after the warning the dialog asks again. "old" then becomes old.sql, chosen
    // under the second filter.
    script.File("missing")
        .Dialog(
            mtWarning, {mbOK},
            dir.filePath("missing.sql") + "\nФайл не найден.\nПроверьте правильность имени файла.",
            mrOk)
        .File("old", 2);
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, dir.filePath("old.sql"));
    EXPECT_EQ(open.FilterIndex, 2);
    // Compared as QDir objects, which match when they name the same folder even if the path
    // strings differ.
    EXPECT_EQ(QDir::current(), QDir(dir.path()));
    EXPECT_EQ(script.Shown().front().text, QStringLiteral("Загрузка запросов"));
}

TEST_F(FileDialogs, SaveAsksBeforeOverwritingAndCancelChoosesNothing) {
    TSaveDialog save;
    save.DefaultExt = QStringLiteral("sql");
    save.InitialDir = dir.path();
    save.Options = {ofOverwritePrompt, ofNoChangeDir};
    TestScript script;
    // old.sql exists, so the question comes, and No leads back to the dialog. "new" becomes
    // new.sql, which does not exist, so it is taken without a question. The last step is the
    // Cancel for the second Execute().
    script.File("old.sql")
        .Dialog(dir.filePath("old.sql") + " уже существует.\nЗаменить?", mrNo)
        .File("new")
        .File(std::nullopt);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, dir.filePath("new.sql"));
    EXPECT_EQ(QDir::currentPath(), previous);  // ofNoChangeDir
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, dir.filePath("new.sql"));
}

TEST(Seam, FontDialogOpensWithTheFontLastChosenInIt) {
    TFontDialog dialog;
    EXPECT_EQ(dialog.Font.pointSize(), 8);
    QFont big = dialog.Font;
    big.setPointSize(14);
    TestScript script;
    // The first step chooses the 14 point font, the second is Cancel.
    script.Font(big).Font(std::nullopt);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_FALSE(dialog.Execute());  // Cancel keeps the last choice
    EXPECT_EQ(dialog.Font.pointSize(), 14);
}

TEST(Seam, OldFontNamesMapToTheDefaultSansAtTheSameSize) {
    const QFont mapped = vcl::MapFont("MS Sans Serif", 9);
    EXPECT_EQ(mapped.pointSize(), 9);
    EXPECT_NE(mapped.family(), QStringLiteral("MS Sans Serif"));
    // A name that needs no mapping passes through unchanged.
    EXPECT_EQ(vcl::MapFont("DejaVu Sans Mono", 10).family(), QStringLiteral("DejaVu Sans Mono"));
}

}  // namespace

namespace {

TEST(Seam, ErrorEscapingARawQtHandlerIsShownAndTheLoopGoesOn) {
    TestScript script;
    script.Error("Не могу я!");
    // This handler is not wrapped in vcl::Guarded. The exception has to be caught on the way out
    // of event delivery, or it would leave processEvents() and end the test before the second
    // timer is tried.
    QTimer::singleShot(0, [] { throw Exception("Не могу я!"); });
    QCoreApplication::processEvents();
    bool after = false;
    QTimer::singleShot(0, [&] { after = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(after);
}

TEST(Seam, FileDialogFiltersBecomeQtNameFilters) {
    // The pattern is added in brackets after the description, so a description that already names
    // its pattern shows it twice.
    EXPECT_EQ(vcl::QtNameFilters("SQL файлы (*.sql)|*.sql|Все файлы (*.*)|*.*"),
              QStringList({"SQL файлы (*.sql) (*.sql)", "Все файлы (*.*) (*.*)"}));
    // Semicolons and commas both separate patterns in the old form, and both become the spaces Qt
    // expects.
    EXPECT_EQ(vcl::QtNameFilters("Таблицы|*.db;*.dbf|Выборки|*.qdf,*.qbe"),
              QStringList({"Таблицы (*.db *.dbf)", "Выборки (*.qdf *.qbe)"}));
}

}  // namespace
