// The description beside the SQL editor: its look, its popup of font and
// alignment, and the "Opis" section of the working file as lines are typed,
// shortened, reloaded, and typed while the working file is closed.
#include <QMenu>
#include <QTest>

#include "MainWindowFixture.h"
#include "rtl/StringList.h"
#include "vcl/Dialogs.h"
#include "workspace/Description.h"

namespace mainwin {
namespace {

// Checks the description memo against the working file. The tests change Memo2 through the form
// and then read the "Opis" section back through OpisOnDisk, or compare the file's bytes where
// nothing may be written. The section holds one key per line, numbered from 0, and is rewritten at
// every change of the text. That makes two cases delicate: a reload, which fills the memo itself,
// and a change while the form has no working file.
class DescriptionTest : public MainWindowTest {
protected:
    // The section as it stands in the file, "key=value" lines in file order.
    static QStringList OpisOnDisk();
};

QStringList DescriptionTest::OpisOnDisk() {
    const auto file = WorkFileOnDisk();
    TStringList keys;
    file->ReadSection(QStringLiteral("Opis"), keys);
    QStringList lines;
    // The keys keep their order in the file, so a comparison with the result checks the order of
    // the lines as well as their text.
    for (const QString& key : keys.ToStringList())
        lines << key + u'=' + file->ReadString(QStringLiteral("Opis"), key, QString());
    return lines;
}

TEST_F(DescriptionTest, TheDescriptionIsCentredRedAndHinted) {
    TForm1& f = Start();
    EXPECT_EQ(f.Memo2->Alignment(), taCenter);
    EXPECT_EQ(f.Memo2->FontColor(), QColor(Qt::red));
    EXPECT_EQ(f.Memo2->Font().pointSize(), 9);
    EXPECT_TRUE(f.Memo2->ShowHint());
}

TEST_F(DescriptionTest, TheDescriptionIsWrittenWholeAtEveryChange) {
    TForm1& f = Start();
    f.Memo2->SetText(QStringLiteral("Заказы\nпо клиентам\nза год"));
    EXPECT_EQ(OpisOnDisk(), QStringList({"0=Заказы", "1=по клиентам", "2=за год"}));
    // Shorter: the older lines beyond the new one go.
    f.Memo2->SetText(QStringLiteral("Только заказы"));
    EXPECT_EQ(OpisOnDisk(), QStringList{"0=Только заказы"});
    // Typed: one write of the whole section per keystroke.
    f.Memo2->setFocus();
    QTest::keyClick(f.Memo2, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(f.Memo2, "!");
    QTest::keyClick(f.Memo2, Qt::Key_Return);
    QTest::keyClicks(f.Memo2, "2");
    EXPECT_EQ(OpisOnDisk(), QStringList({"0=Только заказы!", "1=2"}));
    f.Memo2->Clear();
    // An empty description removes the section itself; no empty "0=" line stays.
    EXPECT_FALSE(WorkFileOnDisk()->SectionExists(QStringLiteral("Opis")));
}

TEST_F(DescriptionTest, TheReloadShowsEveryLineTheSectionHoldsAndWritesNothing) {
    PutDemoWorkFile();
    {
        // The block destroys this file object before the bytes are read for comparison and before
        // the form starts.
        const auto file = WorkFileOnDisk();
        workspace::WriteDescription(
            *file, {QStringLiteral("первая"), QString(), QStringLiteral("третья")});
    }
    const QByteArray before = WorkFileBytes();
    TForm1& f = Start();
    f.LastBtn->Click();
    // The empty middle line must come back as a line; stopping at the first empty value would lose
    // the third.
    EXPECT_EQ(f.Memo2->Lines().ToStringList(),
              QStringList({QStringLiteral("первая"), QString(), QStringLiteral("третья")}));
    EXPECT_EQ(WorkFileBytes(), before);
}

TEST_F(DescriptionTest, NothingIsWrittenWhileTheWorkingFileIsClosed) {
    TForm1& f = Start();
    f.Memo2->SetText(QStringLiteral("описание"));
    const QByteArray before = WorkFileBytes();
    // Moving the pointer out leaves the form's WorkFile null, which is how the closed state looks
    // to the memo's handler. The local object keeps the file name for the last line.
    const auto file = std::move(f.WorkFile);
    f.Memo2->SetText(QStringLiteral("другое"));
    EXPECT_EQ(WorkFileBytes(), before);
    f.WorkFile = std::make_unique<TIniFile>(file->FileName());
}

TEST_F(DescriptionTest, ADoubleClickOpensTheFontAndAlignmentPopup) {
    TForm1& f = Start();
    f.Show();
    // Qt text editors take mouse events on their viewport, so the click is sent there.
    QTest::mouseDClick(f.Memo2->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    const QMenu* menu = f.PopupMenu2->Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    f.PopupMenu2->Menu()->hide();
}

TEST_F(DescriptionTest, TheDescriptionsFontAndAlignmentComeFromThePopup) {
    TForm1& f = Start();
    const QString prompt = QStringLiteral("Введите цифру.  1-Влево  2-Вправо  3-По центру");
    // One answer for each of the four clicks: 2 aligns right, 7 is out of range, nullopt gives no
    // answer, and "x" is no number and brings an error. The last three must leave the alignment as
    // it is.
    script.Input(prompt, QStringLiteral("2"))
        .Input(prompt, QStringLiteral("7"))
        .Input(prompt, std::nullopt)
        .Input(prompt, QStringLiteral("x"))
        .Error(vcl::Script::Any);
    f.N10->Click();
    // The prompt names the alignment in force before the answer, so the first one still says
    // centred and the second, Shown()[1], says right.
    EXPECT_EQ(script.Shown().back().caption, QStringLiteral("Описание выравненено По центру"));
    EXPECT_EQ(script.Shown().back().offered, QStringLiteral("1"));
    EXPECT_EQ(f.Memo2->Alignment(), taRightJustify);
    for (int i = 0; i < 3; ++i) f.N10->Click();
    EXPECT_EQ(script.Shown()[1].caption, QStringLiteral("Описание выравненено Вправо"));
    EXPECT_EQ(f.Memo2->Alignment(), taRightJustify);

    QFont big = f.Memo2->Font();
    big.setPointSize(16);
    // The first click takes the 16 point font; the second gets no font, and the size must stay 16.
    script.Font(big).Font(std::nullopt);
    f.N9->Click();
    EXPECT_EQ(f.Memo2->Font().pointSize(), 16);
    f.N9->Click();
    EXPECT_EQ(f.Memo2->Font().pointSize(), 16);
}

}  // namespace
}  // namespace mainwin
