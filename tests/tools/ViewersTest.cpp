// The field viewers on a result of the demo tables, opened as the grid's
// Space key opens them: the memo text with its line counter, files and
// write-back; the picture saved and read back as a bitmap, loaded and
// written back; the BLOB bytes reloaded on every record with their size,
// an empty one, and the errors of a missing field and one of the wrong
// type; Esc closing each; nothing to change in a result that cannot be.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTextDocument>

#include "db/FieldKinds.h"
#include "tools/EditPict.h"
#include "tools/EditStr.h"
#include "tools/ToolsCommands.h"
#include "tools/ViewBlob.h"
#include "vcl/Application.h"
#include "workspace/RunFixture.h"

namespace {

// Drives the field viewers through a scripted run of the main form. Most tests run a statement
// into the grid, queue a lambda with script.Modal, then open the viewer with Space or a direct
// tools call; the lambda acts as the user while the dialog is modal, so it must be queued first.
// The viewer works on the form's own Query1, so a move of the record inside the dialog, or a value
// written by OK, is checked on that query afterwards. Tests that change a field use a live query
// and end with Post or Cancel.
const QString kOrders = QStringLiteral("SELECT OrderNo, Notes FROM \"orders.db\" ORDER BY OrderNo");
const QString kParts =
    QStringLiteral("SELECT PartNo, Picture, Drawing FROM \"parts.db\" ORDER BY PartNo");

// The drawings the demo maker writes: signature, name, count, points.
constexpr int DrawingSize(int nameLength, int points) {
    // The 8 and the 4 are the fixed parts, the 1 is the extra byte that goes with the name, and
    // each point takes 8 bytes. A name of 7 letters with 500 points gives 8 + 7 + 1 + 4 + 4000 =
    // 4020.
    return 8 + nameLength + 1 + 4 + 8 * points;
}

class ViewersTest : public runtest::RunTest {
protected:
    // Binding gives the form the viewer hooks that Space goes through, so it has to be done before
    // any test presses the key.
    ViewersTest() { tools::BindCommands(*form); }

    // Runs the statement into the grid, editable when Live.
    TQuery& Open(const QString& sql, bool live = false) {
        // Set before Run, since the result is opened there; a later change would come too late for
        // this statement.
        form->LiveQueries = live;
        Type(sql);
        Run();
        EXPECT_TRUE(form->Query1->Active());
        return *form->Query1;
    }
    // Space on the grid's column of that field.
    void Space(const QString& fieldName) {
        // The selected column decides which field the key acts on. When a viewer opens, the key
        // click returns only after the dialog has closed, so callers can check the outcome on the
        // next line.
        form->DBGrid1->SetSelectedField(&form->Query1->FieldByName(fieldName));
        QTest::keyClick(form->DBGrid1, Qt::Key_Space);
    }
    QString Path(const char* name) const { return files.PathOf(QString::fromLatin1(name)); }
    // Walks the components owned by Application, so a viewer that was closed but not destroyed
    // still counts. The three casts are joined by ||, so one component adds at most 1.
    static int OpenViewers() {
        int n = 0;
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            TComponent* c = Application->Components(i);
            n += dynamic_cast<TStrEditDlg*>(c) || dynamic_cast<TPictEditDlg*>(c) ||
                 dynamic_cast<TBlobViewDlg*>(c);
        }
        return n;
    }

    // Holds the files that the scripted file dialogs load and save.
    TempFolder files;
};

TEST_F(ViewersTest, TheMemoViewerCountsLinesAndFollowsTheRecords) {
    TQuery& q = Open(kOrders);
    bool shown = false;
    script.Modal<TStrEditDlg>([&](TStrEditDlg& d) {
        shown = true;
        EXPECT_EQ(d.Caption(), QStringLiteral("Большой текст из поля  Field: Notes"));
        EXPECT_EQ(d.Memo->Text(), QStringLiteral("Доставка до двери.\nЗвонить заранее."));
        EXPECT_EQ(d.LineCount->Caption(), QStringLiteral("2 Строк"));
        EXPECT_TRUE(d.PlainTextCheck->Checked());
        // Starts on a memo of two lines. Next reaches one line, Next again an empty memo, Last one
        // line and First the two lines again, so the counter is seen with both word endings and
        // with zero.
        const std::pair<TNavigateBtn, const char*> walk[] = {
            {nbNext, "1 Строка"}, {nbNext, "0 Строк"}, {nbLast, "1 Строка"}, {nbFirst, "2 Строк"}};
        for (const auto& [button, counter] : walk) {
            d.DBNavigator->BtnClick(button);
            EXPECT_EQ(d.LineCount->Caption(), QString::fromUtf8(counter));
        }
        EXPECT_TRUE(d.DBNavigator->ButtonVisible(nbLast));
        EXPECT_FALSE(d.DBNavigator->ButtonVisible(nbInsert));
        // One step on from the first order, so the dialog closes on order 101; the check after
        // Space relies on it.
        d.DBNavigator->BtnClick(nbNext);
        QTest::keyClick(d.Memo, Qt::Key_Escape);
        EXPECT_EQ(d.ModalResult(), mrCancel);
    });
    Space(QStringLiteral("Notes"));
    EXPECT_TRUE(shown);
    // The dialog's walk moved the result's own cursor, and the dialog is gone.
    EXPECT_EQ(q.FieldByName(QStringLiteral("OrderNo")).AsInteger(), 101);
    EXPECT_EQ(OpenViewers(), 0);
}

TEST_F(ViewersTest, ThePlainTextSwitchIsKeptForTheNextRun) {
    TQuery& q = Open(kOrders);
    script.Modal<TStrEditDlg>([](TStrEditDlg& d) {
        d.PlainTextCheck->SetChecked(false);
        EXPECT_FALSE(d.Memo->PlainText());
        d.CancelBtn->Click();
    });
    // Opened without the grid, and closed by Cancel: the switch has to be kept even when the text
    // is not accepted. The second dialog is a new one and must start with the state the first
    // left.
    tools::EditMemoField(q, QStringLiteral("Notes"));
    script.Modal<TStrEditDlg>([](TStrEditDlg& d) {
        EXPECT_FALSE(d.PlainTextCheck->Checked());
        EXPECT_FALSE(d.Memo->PlainText());
        d.CancelBtn->Click();
    });
    tools::EditMemoField(q, QStringLiteral("Notes"));
}

TEST_F(ViewersTest, AMemoOfAResultThatCannotChangeOffersNoLoadAndNoOk) {
    Open(kOrders);
    script.Modal<TStrEditDlg>([&](TStrEditDlg& d) {
        EXPECT_FALSE(d.LoadBtn->Enabled());
        EXPECT_FALSE(d.OkBtn->Enabled());
        EXPECT_TRUE(d.SaveBtn->Enabled());
        EXPECT_TRUE(d.Memo->isReadOnly());
        // False means the text was turned away. This covers text put in by code on the user's
        // behalf, which isReadOnly alone does not show.
        EXPECT_FALSE(d.Memo->SetUserText(QStringLiteral("чужой текст")));
        d.CancelBtn->Click();
    });
    // A cancelled dialog reports false, which tells the caller that nothing was written.
    EXPECT_FALSE(tools::EditMemoField(*form->Query1, QStringLiteral("Notes")));
}

TEST_F(ViewersTest, AMemoTakesTypedAndLoadedTextAndSavesItToAFile) {
    TQuery& q = Open(kOrders, true);
    QFile five(Path("five.txt"));
    ASSERT_TRUE(five.open(QIODevice::WriteOnly));
    // The last line ends in a line break too, yet the counter must say 5 and not 6.
    five.write("раз\nдва\nтри\nчетыре\nпять\n");
    five.close();
    script.Modal<TStrEditDlg>([&](TStrEditDlg& d) {
        EXPECT_TRUE(d.LoadBtn->Enabled());
        EXPECT_TRUE(d.OkBtn->Enabled());
        // The answer for the file dialog is queued before the click, because Click returns only
        // after that dialog has been answered.
        script.File(Path("five.txt"));
        d.LoadBtn->Click();
        EXPECT_EQ(d.LineCount->Caption(), QStringLiteral("5 Строк"));
        script.File(Path("copy"));               // takes the default extension
        script.Dialog(vcl::Script::Any, mrYes);  // "create it?"
        d.SaveBtn->Click();
        d.OkBtn->Click();
    });
    EXPECT_TRUE(tools::EditMemoField(q, QStringLiteral("Notes")));
    // The name was given as "copy", and the extension is added in capitals. On a file system that
    // tells case apart, "copy.txt" would not be found.
    QFile copy(Path("copy.TXT"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copy.readAll()), QStringLiteral("раз\nдва\nтри\nчетыре\nпять\n"));
    // The text is in the record being edited; the dialog did not post it.
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_EQ(q.FieldByName(QStringLiteral("Notes")).AsString(),
              QStringLiteral("раз\nдва\nтри\nчетыре\nпять\n"));
    // Ends the edit the dialog left open, so the loaded text is stored in the record.
    q.Post();
}

// Formatted text is HTML, which the editor reads and writes; a file of the
// old rich-text format comes in as its own text, codes and all.
TEST_F(ViewersTest, TheRichTextModeTakesHtmlAndShowsOtherTextAsItStands) {
    TQuery& q = Open(kOrders, true);
    // The QFile closes when the lambda returns, so the text is on disk before the dialog reads it.
    // A failed ASSERT_TRUE leaves only the lambda, not the test.
    const auto write = [this](const char* name, const char* text) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("bold.htm", "<html><body><p>Очень <b>важно</b></p></body></html>");
    write("old.rtf", "{\\rtf1\\ansi {\\b bold} text}");
    script.Modal<TStrEditDlg>([&](TStrEditDlg& d) {
        // The mode is switched before the loads, since the test is about what each file becomes
        // while formatted text is on.
        d.PlainTextCheck->SetChecked(false);
        script.File(Path("old.rtf"));
        d.LoadBtn->Click();
        EXPECT_EQ(d.Memo->toPlainText(), QStringLiteral("{\\rtf1\\ansi {\\b bold} text}"));
        script.File(Path("bold.htm"));
        d.LoadBtn->Click();
        // toPlainText gives what the user sees, without tags; Text gives the markup, where Qt
        // writes bold as a font-weight style. Both are needed to show that the tags were read and
        // not displayed.
        EXPECT_EQ(d.Memo->toPlainText(), QStringLiteral("Очень важно"));
        EXPECT_TRUE(d.Memo->Text().contains(QStringLiteral("font-weight")));
        d.OkBtn->Click();
    });
    EXPECT_TRUE(tools::EditMemoField(q, QStringLiteral("Notes")));
    const QString stored = q.FieldByName(QStringLiteral("Notes")).AsString();
    // The field must receive the markup and not just the visible words, or the formatting would be
    // lost on the next opening.
    EXPECT_TRUE(Qt::mightBeRichText(stored));
    q.Cancel();
}

TEST_F(ViewersTest, ThePictureViewerShowsSavesAndWritesBackBitmaps) {
    TQuery& q = Open(kParts, true);
    // 3 by 5 differs from the stored 2 by 2 picture, so the size alone tells which one is shown,
    // and unequal sides would reveal swapped dimensions.
    QImage red(3, 5, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(Path("red.bmp"), "BMP"));
    script.Modal<TPictEditDlg>([&](TPictEditDlg& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Картинка из поля  Field: Picture"));
        EXPECT_EQ(d.DBImage->Picture().size(), QSize(2, 2));
        script.File(Path("part1"));
        script.Dialog(vcl::Script::Any, mrYes);
        d.SaveBtn->Click();
        d.StretchBox->SetChecked(true);
        EXPECT_TRUE(d.DBImage->Stretch());
        // OK writes to the record the navigator stands on, not to the one the dialog was opened
        // at. The checks after Space look for the red picture in part 4 for this reason.
        d.DBNavigator->BtnClick(nbLast);  // the part without a picture
        EXPECT_TRUE(d.DBImage->Picture().isNull());
        script.File(Path("red.bmp"));
        d.LoadBtn->Click();
        EXPECT_EQ(d.DBImage->Picture().size(), QSize(3, 5));
        d.OkBtn->Click();
    });
    Space(QStringLiteral("Picture"));
    // Saved as a bitmap and read back as one.
    QFile saved(Path("part1.BMP"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // "BM" are the two bytes every Windows bitmap file starts with; the extension alone would not
    // prove the format.
    EXPECT_TRUE(saved.read(2) == "BM");
    const QImage back(Path("part1.BMP"));
    ASSERT_EQ(back.size(), QSize(2, 2));
    EXPECT_EQ(back.pixelColor(1, 1), QColor(200, 200, 200));
    // The loaded picture went into the last part's record.
    EXPECT_EQ(q.FieldByName(QStringLiteral("PartNo")).AsInteger(), 4);
    QImage written;
    ASSERT_TRUE(written.loadFromData(q.FieldByName(QStringLiteral("Picture")).AsBytes()));
    EXPECT_EQ(written.size(), QSize(3, 5));
    q.Cancel();
}

TEST_F(ViewersTest, ThePopupOfAPictureThatCannotChangeOnlyCopies) {
    Open(kParts);
    script.Modal<TPictEditDlg>([&](TPictEditDlg& d) {
        // Calls the popup's handler directly, so the item states can be read without a menu on the
        // screen.
        d.PopupMenu->OnPopup(d.PopupMenu);
        EXPECT_EQ((std::array{d.Cut1->Enabled(), d.Copy1->Enabled(), d.Paste1->Enabled(),
                              d.Clear1->Enabled(), d.LoadBtn->Enabled(), d.OkBtn->Enabled()}),
                  (std::array{false, true, false, false, false, false}));
        // A click on the disabled item must do nothing, so the picture has to be there still.
        d.Clear1->Click();
        EXPECT_FALSE(d.DBImage->Picture().isNull());
        QTest::keyClick(d.DBImage, Qt::Key_Escape);
        EXPECT_EQ(d.ModalResult(), mrCancel);
    });
    Space(QStringLiteral("Picture"));
}

TEST_F(ViewersTest, ThePictureMenuClearsByItsTag) {
    TQuery& q = Open(kParts, true);
    script.Modal<TPictEditDlg>([&](TPictEditDlg& d) {
        // The items are told apart by Tag: Cut 1, Copy 2, Paste 3, Clear 4. Renumbering one in the
        // form would change what its click does.
        EXPECT_EQ((std::array{d.Cut1->Tag(), d.Copy1->Tag(), d.Paste1->Tag(), d.Clear1->Tag()}),
                  (std::array<long long, 4>{1, 2, 3, 4}));
        d.Clear1->Click();
        EXPECT_TRUE(d.DBImage->Picture().isNull());
        d.OkBtn->Click();
    });
    // OK after Clear counts as a change, and the field becomes NULL.
    EXPECT_TRUE(tools::EditPictureField(q, QStringLiteral("Picture")));
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Picture")).IsNull());
    q.Cancel();
}

TEST_F(ViewersTest, TheBlobViewerReloadsTheBytesAndTheirSizeOnEveryRecord) {
    TQuery& q = Open(kParts);
    script.Modal<TBlobViewDlg>([&](TBlobViewDlg& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Интересная информация из поля  Field: Drawing"));
        EXPECT_FALSE(d.HexView->ShowAddress());
        EXPECT_EQ(d.HexView->AnsiCharColor(), QColor(0, 0, 255));
        // The expected size and the start of the first hex line, with tabs between the bytes. A
        // null pointer stands for the record without a drawing.
        struct Record {
            int size;
            const char* firstBytes;
        };
        // "QGDR..." and the part's name.
        const Record records[] = {{DrawingSize(7, 500), "51\t47\t44\t52"},
                                  {DrawingSize(6, 120), "51\t47\t44\t52"},
                                  {DrawingSize(7, 30), "51\t47\t44\t52"},
                                  {0, nullptr}};
        // Each pass checks the record in view and then steps on. The sizes are 4020, 979, 260 and
        // 0, so a size or dump left over from the record before would be noticed.
        for (const Record& r : records) {
            EXPECT_EQ(d.SizeLabel->Caption(),
                      QStringLiteral("Размер данных : %1 байт").arg(r.size));
            EXPECT_EQ(d.HexView->DataSize(), r.size);
            EXPECT_EQ(d.HexView->HasData(), r.size > 0);
            if (r.size > 0) {
                EXPECT_TRUE(
                    d.HexView->LineHexText(0).startsWith(QString::fromLatin1(r.firstBytes)));
                // The dump shows the record's own bytes, not a copy of them.
                const auto& value = q.FieldByName(QStringLiteral("Drawing")).Value();
                // EXPECT_EQ on two char pointers compares addresses, not text. constData is used
                // because data() on a shared QByteArray would detach it and give another address.
                EXPECT_EQ(d.BlobBuffer.constData(), std::get<QByteArray>(value).constData());
            } else {
                EXPECT_EQ(d.HexView->LineCount(), 0);
            }
            // Rendering the widget runs its painting for this record, the empty one included.
            d.HexView->grab();
            d.DBNavigator->BtnClick(nbNext);
        }
        // Back to a record with data: the End key check needs lines to move through.
        d.DBNavigator->BtnClick(nbFirst);
        QTest::keyClick(d.HexView, Qt::Key_End);
        EXPECT_EQ(d.HexView->CurrentLine(), d.HexView->LineCount() - 1);
        QTest::keyClick(d.HexView, Qt::Key_Escape);
        EXPECT_EQ(d.ModalResult(), mrCancel);
    });
    Space(QStringLiteral("Drawing"));
    EXPECT_EQ(OpenViewers(), 0);
}

TEST_F(ViewersTest, TheBlobViewerRefusesAMissingFieldAndOneThatHoldsNoBlob) {
    TQuery& q = Open(kParts);
    const std::pair<const char*, const char*> cases[] = {
        {"Nope", "Не найдено поле 'Nope'"},
        {"PartNo", "Тип поля 'PartNo' не совпадает с ожидаемым"}};
    for (const auto& [name, message] : cases) {
        // The call must throw. If it returns, ADD_FAILURE names the case, and an exception of
        // another type is not caught here, so it fails the test as well.
        try {
            tools::ViewBlobField(q, QString::fromLatin1(name));
            ADD_FAILURE() << name;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(message));
        }
        // The refusal must not leave a half-made dialog behind in Application.
        EXPECT_EQ(OpenViewers(), 0);
    }
    // A memo or a picture is a BLOB too.
    script.Modal<TBlobViewDlg>([](TBlobViewDlg& d) {
        // The picture's raw bytes are shown from the start, so the dump's first two characters are
        // the bitmap's own "BM".
        EXPECT_EQ(d.HexView->LineChars(0).left(2), QByteArray("BM"));
        d.CancelBtn->Click();
    });
    tools::ViewBlobField(q, QStringLiteral("Picture"));
    EXPECT_THROW(tools::EditMemoField(q, QStringLiteral("Nope")), EDatabaseError);
    EXPECT_THROW(tools::EditPictureField(q, QStringLiteral("Nope")), EDatabaseError);
    EXPECT_EQ(OpenViewers(), 0);
}

// No modal answer is queued, as no dialog is expected; the empty list of shown dialogs at the end
// covers all three key presses.
TEST_F(ViewersTest, SpaceOpensNothingOnOtherColumnsAndOtherKeysOpenNothing) {
    Open(kParts);
    Space(QStringLiteral("PartNo"));
    // Drawing is a column where Space does open a viewer, so here only the key can be the reason
    // that nothing happens.
    form->DBGrid1->SetSelectedField(&form->Query1->FieldByName(QStringLiteral("Drawing")));
    QTest::keyClick(form->DBGrid1, Qt::Key_A);
    // Unbound hooks open nothing either.
    form->ViewBlobViewer = nullptr;
    Space(QStringLiteral("Drawing"));
    EXPECT_EQ(script.Shown().size(), 0u);
}

}  // namespace
