// The application object: the title and the help window, the hourglass
// cursor, and the Russian texts of Qt's own buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextBrowser>

#include <QTimer>
#include <QtTest/QTest>
#include "FExample.h"
#include "vcl/Application.h"
#include "vcl/Timer.h"

namespace {

TEST(App, TitleAndHelpWindow) {
    Application->SetTitle("Генератор запросов");
    EXPECT_EQ(Application->Title(), QStringLiteral("Генератор запросов"));
    // The platform appends a display name of the application's own to every
    // window title: there is none, so a form's title is its caption alone.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    Application->SetHelpFile("Query.hlp");
    EXPECT_FALSE(Application->HelpContext(0));  // no help text beside the tests
    ASSERT_NE(Application->HelpWindow(), nullptr);
    EXPECT_TRUE(Application->HelpWindow()->toPlainText().contains("Query.hlp"));

    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath("Query.html");
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<p>Скромная но всё же.</p>");
    }
    EXPECT_TRUE(Application->HelpContext(0));
    EXPECT_TRUE(Application->HelpWindow()->toPlainText().contains("Скромная"));
    EXPECT_TRUE(Application->HelpWindow()->isVisible());
    QFile::remove(page);
    Application->HelpWindow()->hide();
}

TEST(App, HourglassCursorComesAndGoes) {
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(App, StandardButtonsSpeakRussian) {
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

}  // namespace

namespace {

TEST(App, MessageLoopRunsUntilTheMainFormCloses) {
    TFExample* main = nullptr;
    Application->CreateForm(main);
    QStringList seen;
    // The zero timer is queued now but fires only once Run processes events, so the lambda sees
    // the form as the loop has it.
    QTimer::singleShot(0, main, [&] {
        seen << (main->Showing() ? "shown" : "hidden");
        main->Close();
    });
    Application->Run();
    EXPECT_EQ(seen, QStringList{"shown"});
    EXPECT_EQ(Application->MainForm(), nullptr);  // the forms went with the loop
    EXPECT_EQ(Application->ComponentCount(), 0);
}

}  // namespace

namespace {

TEST(App, TimerFiresWhileEnabledOnly) {
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](TComponent*) { ++ticks; };
    timer.SetInterval(10);
    QTest::qWait(60);
    EXPECT_GT(ticks, 0);
    timer.SetEnabled(false);
    // The count is taken after the timer is disabled; the 40 ms wait would otherwise leave room
    // for about four ticks of 10 ms.
    const int stopped = ticks;
    QTest::qWait(40);
    EXPECT_EQ(ticks, stopped);
}

}  // namespace
