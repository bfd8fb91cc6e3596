// The text export writer, byte for byte: the layouts of the four check
// boxes for an SQL and a QBE result, the cell of each width rule, the code
// pages of values and separators, empty results, and what a failure leaves.
#include <QDir>

#include "db/Query.h"
#include "rtl/CodePage.h"
#include "rtl/DateTime.h"
#include "rtl/FormatFloat.h"
#include "rtl/FormatSettings.h"
#include "storage/TextExport.h"
#include "tables/TableFile.h"
#include "workspace/RunFixture.h"

namespace {

using storage::ExportText;
using storage::TextLayout;

tables::FieldDef Def(const char* name, TFieldType type, int size = 0) {
    tables::FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    return f;
}

class TextExportTest : public runtest::RunTest {
protected:
    TextExportTest() {
        // Two columns and one record for the layouts.
        WriteTable("pair.db", {Def("N", ftInteger), Def("Name", ftString, 4)},
                   {{tables::Value::Int(7), tables::Value::Text(QStringLiteral("ab"))}});
        // A column of each width rule, two records.
        const TDateTime day = EncodeDate(2001, 2, 3);
        const TDateTime at = EncodeTime(13, 14, 15, 0);
        WriteTable(
            "cells.db",
            {Def("I", ftInteger), Def("S", ftSmallint), Def("A10", ftString, 10),
             Def("A12", ftString, 12), Def("F", ftFloat), Def("C", ftCurrency), Def("B", ftBoolean),
             Def("D", ftDate), Def("T", ftTime), Def("DT", ftDateTime), Def("M", ftMemo, 10)},
            {{tables::Value::Int(7), tables::Value::Int(5),
              tables::Value::Text(QStringLiteral("abc")),
              tables::Value::Text(QStringLiteral("abc")), tables::Value::Float(1.5),
              tables::Value::Currency(1234.5), tables::Value::Bool(true), tables::Value::Date(day),
              tables::Value::Time(at), tables::Value::DateTime(day + at),
              tables::Value::Memo(QStringLiteral("one\r\ntwo"))},
             {tables::Value::Int(123456),
              tables::Value::Int(-32767),
              tables::Value::Text(QStringLiteral("Щука")),
              tables::Value::Text({}),
              tables::Value::Float(1.23456789012345e20),
              tables::Value::Currency(-0.25),
              tables::Value::Bool(false),
              {},
              {},
              {},
              tables::Value::Memo(QStringLiteral("x\ny\rz"))}});
    }

    void WriteTable(const char* name, std::vector<tables::FieldDef> fields,
                    const std::vector<tables::Record>& records) const {
        tables::TableInfo info;
        info.fields = std::move(fields);
        auto writer = tables::CreateTable(QDir(demoDir).filePath(QString::fromUtf8(name)), info);
        for (const auto& r : records) writer->Append(r);
        writer->Commit();
    }

    TQuery& Open(const QString& sql) {
        query.Close();
        query.SetDatabaseName(QStringLiteral("DEMO"));
        query.SQL().SetText(sql);
        query.Open();
        return query;
    }

    // The bytes written for these columns of the statement's result.
    QByteArray Export(const QString& sql, const QStringList& columns, const TextLayout& layout) {
        ExportText(Open(sql), columns, out.PathOf(QStringLiteral("out.txt")), layout);
        return out.ReadBytes(QStringLiteral("out.txt"));
    }

    static TextLayout Layout(bool headers, bool start, bool end, bool byLength) {
        TextLayout l;
        l.headers = headers;
        l.lineStart = start;
        l.lineEnd = end;
        l.byLength = byLength;
        return l;
    }

    // Dates and numbers as the tests spell them, whatever the machine's locale.
    rtl::ScopedFormatSettings formats{rtl::FormatSettings{}};
    TQuery query;
    TempFolder out;
};

TEST_F(TextExportTest, EveryLayoutOfTheFourCheckBoxesForAnSqlAndAQbeResult) {
    // The lines of the pair by line start and line end; the test puts the
    // files together from them for the other two boxes.
    struct Lines {
        bool start, end;
        const char *label, *blank, *fixed, *sqlByLength, *qbeByLength;
    };
    const Lines table[] = {
        {true, true,
         "; "
         "         N ; Name"
         " ; ",
         "; "
         "           ;     "
         " ; ",
         "; "
         "         7 ; ab  "
         " ; ",
         ";7;ab;", "; 7 ; ab ; "},
        {true, false,
         "; "
         "         N ; Name",
         "; "
         "           ;     ",
         "; "
         "         7 ; ab  ",
         ";7;ab", "; 7 ; ab"},
        {false, true, "         N ; Name ; ", "           ;      ; ", "         7 ; ab   ; ",
         "7;ab;", "7 ; ab ; "},
        {false, false, "         N ; Name", "           ;     ", "         7 ; ab  ", "7;ab",
         "7 ; ab"},
    };
    for (const Lines& l : table)
        for (const bool headers : {true, false})
            for (const bool byLength : {true, false})
                for (const bool qbe : {false, true}) {
                    TextLayout layout = Layout(headers, l.start, l.end, byLength);
                    layout.qbeResult = qbe;
                    QByteArray want;
                    if (headers) want += QByteArray(l.label) + "\r\n" + l.blank + "\r\n";
                    want += byLength ? (qbe ? l.qbeByLength : l.sqlByLength) : l.fixed;
                    want += "\r\n";
                    EXPECT_EQ(Export(QStringLiteral(R"(SELECT N, Name FROM "pair.db")"),
                                     {"N", "Name"}, layout),
                              want)
                        << "start " << l.start << " end " << l.end << " headers " << headers
                        << " by length " << byLength << " qbe " << qbe;
                }
}

TEST_F(TextExportTest, EachWidthRuleMakesItsCell) {
    struct Case {
        const char* column;
        QByteArray lines;  // both records, one cell a line
    };
    const Case cases[] = {
        // Widths 10 and 15 right-align, the others left-align.
        {"I", "         7\r\n    123456\r\n"},
        {"A10", "       abc\r\n" + rtl::EncodeCodePage(u"      Щука", 866) + "\r\n"},
        {"A12", "abc         \r\n            \r\n"},
        {"C", "         1234.5\r\n          -0.25\r\n"},
        // A number is never cut: the integer goes whole, the float loses digits.
        {"S", "5    \r\n-32767\r\n"},
        {"F", "            1.5\r\n1.2345678901E20\r\n"},
        // Only the first letter of a Boolean fits.
        {"B", "T\r\nF\r\n"},
        // The date keeps its year; blanks stand for nothing.
        {"D", "03.02.2001\r\n          \r\n"},
        {"T", "13:14:15\r\n        \r\n"},
        {"DT", "03.02.2001 13:14:15 \r\n                    \r\n"},
        // A memo is as wide as its longest text; line breaks become blanks.
        {"M", "one two\r\nx y z  \r\n"},
    };
    for (const Case& c : cases) {
        const QString column = QString::fromUtf8(c.column);
        EXPECT_EQ(Export(QStringLiteral(R"(SELECT * FROM "cells.db")"), {column},
                         Layout(false, false, false, false)),
                  c.lines)
            << c.column;
    }
}

TEST_F(TextExportTest, NumbersGoAsTheirOwnTextInTheValueLengthLayout) {
    const double floats[] = {
        0.1 + 0.2,         1e-5,    0.001,  1234.5678, -0.25, 1e15, 999999999999999.0,
        123456789012345.6, 1.0 / 3, 2.5e-4, 0.0,       -1e300};
    std::vector<tables::Record> rows;
    QByteArray want;
    qint64 n = 1;
    for (const double f : floats) {
        n *= -5;
        rows.push_back({tables::Value::Float(f), tables::Value::Int(n)});
        want += FloatToStr(f).toLatin1() + ';' + QByteArray::number(n) + "\r\n";
    }
    WriteTable("floats.db", {Def("F", ftFloat), Def("I", ftInteger)}, rows);
    EXPECT_EQ(Export(QStringLiteral(R"(SELECT F, I FROM "floats.db")"), {"F", "I"},
                     Layout(false, false, false, true)),
              want);
}

TEST_F(TextExportTest, AStringOfNoDeclaredSizeIsAsWideAsItsLongestValue) {
    const QString sql = QStringLiteral(R"(SELECT CAST(I AS VARCHAR) AS W FROM "cells.db")");
    ASSERT_EQ(Open(sql).FieldByName(QStringLiteral("W")).Size(), 0);
    EXPECT_EQ(Export(sql, {"W"}, Layout(true, false, false, false)),
              "W     \r\n      \r\n7     \r\n123456\r\n");
}

TEST_F(TextExportTest, ValuesGoInTheOemCodePageAndTheSeparatorAsTyped) {
    WriteTable("cp.db", {Def("Имя", ftString, 5)}, {{tables::Value::Text(QStringLiteral("ж№"))}});
    WriteTable("euro.db", {Def("V", ftString, 5)}, {{tables::Value::Text(QStringLiteral("ж€"))}});
    TextLayout layout = Layout(true, true, true, true);
    layout.separator = QStringLiteral("€ж");  // Windows-1251 88 E6
    const auto path = out.PathOf(QStringLiteral("cp.txt"));
    const auto cp =
        ExportText(Open(QStringLiteral(R"(SELECT * FROM "cp.db")")), {"Имя"}, path, layout);
    EXPECT_FALSE(cp.charactersLost);
    EXPECT_EQ(out.ReadBytes(QStringLiteral("cp.txt")),
              QByteArray("\x88\xE6 \x88\xAC\xEF   \x88\xE6 \r\n"
                         "\x88\xE6       \x88\xE6 \r\n"
                         "\x88\xE6\xA6\xFC\x88\xE6\r\n"));
    // A character the OEM code page lacks goes out as "?", and the caller is told.
    const auto euro =
        ExportText(Open(QStringLiteral(R"(SELECT * FROM "euro.db")")), {"V"}, path, layout);
    EXPECT_TRUE(euro.charactersLost);
    EXPECT_EQ(out.ReadBytes(QStringLiteral("cp.txt")).right(6), QByteArray("\xA6?\x88\xE6\r\n"));
}

TEST_F(TextExportTest, EmptyResultsAndAnEmptySeparator) {
    const QString none = QStringLiteral(R"(SELECT N, Name FROM "pair.db" WHERE N > 100)");
    EXPECT_EQ(Export(none, {"N", "Name"}, Layout(true, true, true, false)),
              "; "
              "         N ; Name ; \r\n; "
              "           ;      ; \r\n");
    EXPECT_EQ(Export(none, {"N", "Name"}, Layout(false, true, true, false)), QByteArray());
    EXPECT_TRUE(QFile::exists(out.PathOf(QStringLiteral("out.txt"))));

    TextLayout bare = Layout(false, true, true, true);
    bare.separator.clear();
    EXPECT_EQ(Export(QStringLiteral(R"(SELECT N, Name FROM "pair.db")"), {"N", "Name"}, bare),
              "7ab\r\n");
    bare.byLength = false;
    EXPECT_EQ(Export(QStringLiteral(R"(SELECT N, Name FROM "pair.db")"), {"N", "Name"}, bare),
              "          7  ab    \r\n");
}

TEST_F(TextExportTest, AFailedExportLeavesTheOldFileAndTheCursorWhereTheyWere) {
    const QString path = out.PathOf(QStringLiteral("old.txt"));
    out.WriteBytes(QStringLiteral("old.txt"), "old bytes");
    TQuery& q = Open(QStringLiteral(R"(SELECT * FROM "cells.db")"));
    q.SetRecNo(2);

    EXPECT_THROW(ExportText(q, {"I", "Nope"}, path, {}), EDatabaseError);
    EXPECT_THROW(ExportText(q, {"I"}, path, {}, [](qint64) { throw EAbort(QString()); }), EAbort);
    EXPECT_EQ(out.ReadBytes(QStringLiteral("old.txt")), "old bytes");
    EXPECT_EQ(QDir(out.Path()).entryList(QDir::Files), QStringList{"old.txt"});
    EXPECT_THROW(ExportText(q, {"I"}, out.PathOf(QStringLiteral("no/such.txt")), {}), EFileError);

    qint64 written = -1;
    const auto done = ExportText(q, {"I"}, path, {}, [&](qint64 n) { written = n; });
    EXPECT_EQ(done.records, 2);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_FALSE(q.ControlsDisabled());
}

}  // namespace
