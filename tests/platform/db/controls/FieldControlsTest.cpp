// The single-field controls: the memo, the rich edit and the image follow
// the current record, put the dataset into edit state when the user
// changes them and hand their value over at the post.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "CtrlFixture.h"
#include "db/controls/DBImage.h"
#include "db/controls/DBMemo.h"
#include "db/controls/RxDBRichEdit.h"
#include "vcl/testing/TestScript.h"

using namespace ctrltest;
using vcl::testing::TestScript;

namespace {

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Types the text as key presses, Cyrillic letters included.
void Type(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
    }
}

QImage Filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// NOTES memo and PIC graphic over three records; the second has a BMP, the
// third a PNG, the first nothing.
std::shared_ptr<MemData> Notes() {
    auto data = std::make_shared<MemData>();
    data->columns = {{"ID", ftInteger, 0}, {"NOTES", ftMemo, 0}, {"PIC", ftGraphic, 0}};
    data->rows = {
        {engine::Value{qint64(1)}, engine::Value{U("первая\nзапись")}, engine::Value{}},
        {engine::Value{qint64(2)}, engine::Value{QStringLiteral("second")},
         engine::Value{Encoded(Filled(4, 3, Qt::red), "BMP")}},
        {engine::Value{qint64(3)}, engine::Value{},
         engine::Value{Encoded(Filled(2, 2, Qt::blue), "PNG")}},
    };
    return data;
}

class FieldControlsTest : public ::testing::Test {
protected:
    FieldControlsTest() {
        source.SetDataSet(&dataSet);
        dataSet.Open();
    }
    engine::Value& stored(int row, int column) {
        return dataSet.Data().rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }

    TestScript script;
    TMemDataSet dataSet{Notes()};
    TDataSource source;
};

// The memo and the rich edit in plain mode behave alike; each case runs
// against both.
struct TextControl {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<void(QWidget&, TDataSource*, const QString&)> bind;
    std::function<QString(QWidget&)> text;
    std::function<bool(QWidget&)> readOnly;
    std::function<void(QWidget&)> updateRecord;
};

template <class T>
TextControl Text(const char* name) {
    return {name,
            [] { return std::make_unique<T>(); },
            [](QWidget& w, TDataSource* s, const QString& f) {
                auto& c = static_cast<T&>(w);
                c.SetDataSource(s);
                c.SetDataField(f);
            },
            [](QWidget& w) { return static_cast<T&>(w).Text(); },
            [](QWidget& w) { return static_cast<T&>(w).isReadOnly(); },
            [](QWidget& w) { static_cast<T&>(w).UpdateRecord(); }};
}

class TextControlTest : public FieldControlsTest,
                        public ::testing::WithParamInterface<TextControl> {};

TEST_P(TextControlTest, ShowsTheFieldOfTheCurrentRecordAsItMoves) {
    auto control = GetParam().make();
    EXPECT_EQ(GetParam().text(*control), "");
    EXPECT_TRUE(GetParam().readOnly(*control));
    GetParam().bind(*control, &source, "NOTES");
    EXPECT_EQ(GetParam().text(*control), U("первая\nзапись"));
    EXPECT_FALSE(GetParam().readOnly(*control));
    dataSet.Next();
    EXPECT_EQ(GetParam().text(*control), "second");
    dataSet.Next();
    EXPECT_EQ(GetParam().text(*control), "");
    // Cleared data field: unbound, empty, read-only.
    GetParam().bind(*control, &source, "");
    EXPECT_EQ(GetParam().text(*control), "");
    EXPECT_TRUE(GetParam().readOnly(*control));
    GetParam().bind(*control, &source, "NOTES");
    dataSet.Close();
    EXPECT_EQ(GetParam().text(*control), "");
}

TEST_P(TextControlTest, TypingEditsTheRecordAndThePostWritesTheText) {
    auto control = GetParam().make();
    GetParam().bind(*control, &source, "NOTES");
    dataSet.SetRecNo(2);
    control->show();
    control->setFocus();
    QTest::keyClick(control.get(), Qt::Key_End, Qt::ControlModifier);
    Type(*control, U("!ё"));
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(dataSet.Data().writes, 0);
    dataSet.Post();
    EXPECT_EQ(std::get<QString>(stored(1, 1)), U("second!ё"));
    EXPECT_EQ(GetParam().text(*control), U("second!ё"));
}

TEST_P(TextControlTest, CancelShowsTheFieldAsItWas) {
    auto control = GetParam().make();
    GetParam().bind(*control, &source, "NOTES");
    control->show();
    QTest::keyClicks(control.get(), "xyz");
    ASSERT_EQ(dataSet.State(), dsEdit);
    dataSet.Cancel();
    EXPECT_EQ(GetParam().text(*control), U("первая\nзапись"));
    GetParam().updateRecord(*control);
    EXPECT_EQ(dataSet.Data().writes, 0);
}

TEST_P(TextControlTest, ReadOnlyDataTakesNoTyping) {
    dataSet.Close();
    dataSet.Data().editable = false;
    dataSet.Open();
    auto control = GetParam().make();
    GetParam().bind(*control, &source, "NOTES");
    control->show();
    EXPECT_TRUE(GetParam().readOnly(*control));
    QTest::keyClicks(control.get(), "xyz");
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(GetParam().text(*control), U("первая\nзапись"));
}

INSTANTIATE_TEST_SUITE_P(Controls, TextControlTest,
                         ::testing::Values(Text<TDBMemo>("DBMemo"),
                                           Text<TRxDBRichEdit>("RxDBRichEdit")),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FieldControlsTest, RichEditShowsFormattedTextUnlessPlainAndKeepsPlainTextPlain) {
    const QString html = QStringLiteral("<html><body><p><b>жирный</b> текст</p></body></html>");
    stored(0, 1) = engine::Value{html};
    TRxDBRichEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("NOTES");
    EXPECT_TRUE(edit.PlainText());
    EXPECT_EQ(edit.Text(), html);
    edit.SetPlainText(false);
    EXPECT_EQ(edit.toPlainText(), U("жирный текст"));
    EXPECT_TRUE(edit.Text().contains("font-weight"));
    // A plain text is written back plain whatever the mode.
    dataSet.Next();
    ASSERT_TRUE(edit.SetUserText(U("строка 1\nстрока 2\n")));
    EXPECT_EQ(edit.LineCount(), 2);
    dataSet.Post();
    EXPECT_EQ(std::get<QString>(stored(1, 1)), U("строка 1\nстрока 2\n"));
}

TEST_F(FieldControlsTest, RichEditFilesLoadIntoTheRecordAndSave) {
    QTemporaryDir dir;
    TRxDBRichEdit edit;
    edit.SetDataSource(&source);
    edit.SetDataField("NOTES");
    const QString utf8 = dir.filePath("u.txt");
    const QString ansi = dir.filePath("a.txt");
    {
        QFile f(utf8);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(U("из файла").toUtf8());
        QFile g(ansi);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2"));  // "Привет" in Windows-1251
    }
    edit.LoadFromFile(utf8);
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(edit.Text(), U("из файла"));
    edit.LoadFromFile(ansi);
    EXPECT_EQ(edit.Text(), U("Привет"));
    dataSet.Post();
    EXPECT_EQ(std::get<QString>(stored(0, 1)), U("Привет"));
    edit.SaveToFile(dir.filePath("out.txt"));
    QFile out(dir.filePath("out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), U("Привет"));
    EXPECT_THROW(edit.LoadFromFile(dir.filePath("none.txt")), EFOpenError);
    EXPECT_THROW(edit.SaveToFile(dir.filePath("no/such/dir.txt")), EFCreateError);
}

TEST_F(FieldControlsTest, ImageReadsBmpAndOtherFormatsAndNothingFromAnEmptyField) {
    TDBImage image;
    image.SetDataSource(&source);
    image.SetDataField("PIC");
    EXPECT_TRUE(image.Picture().isNull());
    dataSet.Next();
    EXPECT_EQ(image.Picture().size(), QSize(4, 3));
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::red));
    dataSet.Next();
    EXPECT_EQ(image.Picture().size(), QSize(2, 2));
    stored(2, 2) = engine::Value{QByteArray("no picture at all")};
    dataSet.Refresh();
    EXPECT_TRUE(image.Picture().isNull());
}

TEST_F(FieldControlsTest, ImageCutCopyPasteGoThroughTheClipboardAndIntoTheRecord) {
    TDBImage image;
    image.SetDataSource(&source);
    image.SetDataField("PIC");
    dataSet.SetRecNo(2);
    image.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(4, 3));
    EXPECT_EQ(dataSet.State(), dsBrowse);

    image.CutToClipboard();
    EXPECT_TRUE(image.Picture().isNull());
    EXPECT_EQ(dataSet.State(), dsEdit);
    dataSet.Post();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(stored(1, 2)) ||
                std::get<QByteArray>(stored(1, 2)).isEmpty());

    dataSet.First();
    image.show();
    image.setFocus();
    QApplication::clipboard()->setImage(Filled(5, 5, Qt::green));
    QTest::keyClick(&image, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(image.Picture().size(), QSize(5, 5));
    dataSet.Post();
    // A field that held no picture gets a BMP.
    const QByteArray written = std::get<QByteArray>(stored(0, 2));
    EXPECT_TRUE(written.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(written).pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(FieldControlsTest, ImageWritesThePictureBackInTheFormatTheFieldHeld) {
    TDBImage image;
    image.SetDataSource(&source);
    image.SetDataField("PIC");
    dataSet.Last();
    ASSERT_TRUE(image.SetPicture(Filled(3, 1, Qt::yellow)));
    dataSet.Post();
    const QByteArray written = std::get<QByteArray>(stored(2, 2));
    EXPECT_TRUE(written.startsWith("\x89PNG"));
}

TEST_F(FieldControlsTest, ImageOnReadOnlyDataRefusesChangesAndKeysCanBeSwallowed) {
    dataSet.Close();
    dataSet.Data().editable = false;
    dataSet.Open();
    TDBImage image;
    image.SetDataSource(&source);
    image.SetDataField("PIC");
    dataSet.Next();
    EXPECT_FALSE(image.SetPicture(Filled(1, 1, Qt::black)));
    EXPECT_EQ(image.Picture().size(), QSize(4, 3));

    std::vector<int> keys;
    image.OnKeyDown = [&](TComponent*, int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Control) keys.push_back(key);
        key = 0;
    };
    QApplication::clipboard()->setImage(Filled(5, 5, Qt::green));
    QTest::keyClick(&image, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&image, Qt::Key_Escape);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_V, Qt::Key_Escape}));
    EXPECT_EQ(image.Picture().size(), QSize(4, 3));
}

TEST_F(FieldControlsTest, ImageFilesLoadAndSave) {
    QTemporaryDir dir;
    TDBImage image;
    image.SetDataSource(&source);
    image.SetDataField("PIC");
    const QString bmp = dir.filePath("p.bmp");
    ASSERT_TRUE(Filled(6, 2, Qt::cyan).save(bmp));
    image.LoadFromFile(bmp);
    EXPECT_EQ(image.Picture().size(), QSize(6, 2));
    image.SaveToFile(dir.filePath("copy.bmp"));
    EXPECT_EQ(QImage(dir.filePath("copy.bmp")).size(), QSize(6, 2));
    const QString junk = dir.filePath("junk.bmp");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM not really");
    }
    EXPECT_THROW(image.LoadFromFile(junk), EFOpenError);
    EXPECT_EQ(image.Picture().size(), QSize(6, 2));
}

}  // namespace
