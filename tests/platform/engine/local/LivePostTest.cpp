// Posts of edited records in live results over table files: a changed
// field written in place where the format allows it (the rest of the file
// untouched), the whole table rewritten where it does not (a key or memo
// field), and a write that a crash cut short undone at the next open.
#include <QDir>
#include <QFileInfo>

#include "engine/Drivers.h"
#include "engine/local/FileCatalog.h"
#include "platform/engine/EngineFixture.h"
#include "platform/rtl/TestFiles.h"
#include "rtl/Exceptions.h"
#include "tables/FileSupport.h"

namespace enginetest {
namespace {

// The first and one past the last byte where two files differ; {0, 0}
// when they are the same.
std::pair<qint64, qint64> Differing(const QByteArray& a, const QByteArray& b) {
    qint64 first = -1, last = -1;
    for (qint64 i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            if (first < 0) first = i;
            last = i;
        }
    return first < 0 ? std::pair<qint64, qint64>{0, 0} : std::pair{first, last + 1};
}

class LivePost : public ::testing::Test {
protected:
    std::unique_ptr<engine::DriverConnection> open(engine::TraceSink trace = {}) {
        engine::OpenOptions options;
        options.rules = std::make_shared<engine::PatternFormatRules>();
        options.trace = std::move(trace);
        return engine::OpenDatabase(folder.Path(), nullptr, options);
    }
    // A table of three records, made through the engine.
    void make(engine::DriverConnection& c, const QString& table, const QString& fields) {
        c.prepare(QStringLiteral(R"(CREATE TABLE "%1" (%2))").arg(table, fields))->run();
        for (int i = 1; i <= 3; ++i)
            c.prepare(
                 QStringLiteral(R"(INSERT INTO "%1" (Id, Name, Amount) VALUES (%2, "n%2", %2.5))")
                     .arg(table)
                     .arg(i))
                ->run();
    }
    QStringList fileRows(const QString& table) {
        return ResultText(
            open()->prepare(QStringLiteral(R"(SELECT * FROM "%1")").arg(table))->open());
    }
    engine::Result live(engine::DriverConnection& c, const QString& table) {
        return c.prepare(QStringLiteral(R"(SELECT * FROM "%1")").arg(table), true)->open();
    }
    // Posts value into field of the record at row, as the grid does.
    static void post(engine::Result& r, qint64 row, int field, const Value& value) {
        Record values = r.record(row);
        values[static_cast<size_t>(field)] = value;
        r.edit(row, values);
    }

    TempFolder folder;
    QStringList trace;
    engine::TraceSink sink{[this](engine::TraceCategory, const QString& text) { trace << text; },
                           static_cast<unsigned>(engine::TraceCategory::Misc)};
};

bool WrittenInPlace(const QStringList& trace) {
    return trace.filter(QStringLiteral("written in place")).size() == 1;
}

struct InPlaceCase {
    const char* name;
    const char* table;
    const char* fields;
    // Before the live result opens: the record at this row of the file is
    // marked deleted (dBASE), or deleted through the engine (-1: none).
    int deletedByMark;
    int deletedByEngine;
    const char* expected;  // the file's records after Name of the second live one is "edited"
};

class InPlace : public LivePost, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlace, APostWritesOnlyTheChangedFieldOfItsRecord) {
    const InPlaceCase& c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    auto db = open(sink);
    make(*db, table, QString::fromLatin1(c.fields));
    if (c.deletedByMark >= 0) {
        QByteArray bytes = folder.ReadBytes(table);
        const qint64 at = tables::Le16(bytes.constData() + 8) +
                          c.deletedByMark * qint64{tables::Le16(bytes.constData() + 10)};
        bytes[at] = '*';
        folder.WriteBytes(table, bytes);
    }
    auto result = live(*db, table);
    if (c.deletedByEngine >= 0) result.remove(c.deletedByEngine);
    const QByteArray before = folder.ReadBytes(table);
    trace.clear();
    post(result, 1, 1, S("edited"));
    EXPECT_TRUE(WrittenInPlace(trace)) << trace.join(u'\n').toStdString();
    EXPECT_EQ(fileRows(table), QString::fromLatin1(c.expected).split(u' '));
    const QByteArray after = folder.ReadBytes(table);
    ASSERT_EQ(after.size(), before.size());
    const auto [first, end] = Differing(before, after);
    EXPECT_GT(end, first);
    EXPECT_LE(end - first, 10);  // within the Name field
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(table + QStringLiteral(".qgj"))));

    // Again, on a record further on, after the file changed by the post.
    post(result, 0, 2, Value{9.0});
    EXPECT_EQ(fileRows(table).first().section(u'|', 2), QStringLiteral("9"));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, InPlace,
    ::testing::Values(InPlaceCase{"Paradox", "a.db", "Id INTEGER, Name CHAR(10), Amount FLOAT", -1,
                                  -1, "1|n1|1.5 2|edited|2.5 3|n3|3.5"},
                      InPlaceCase{"KeyedParadox", "k.db",
                                  "Id INTEGER, Name CHAR(10), Amount FLOAT, PRIMARY KEY (Id)", -1,
                                  -1, "1|n1|1.5 2|edited|2.5 3|n3|3.5"},
                      InPlaceCase{"DBase", "d.dbf", "Id INTEGER, Name CHAR(10), Amount FLOAT", -1,
                                  -1, "1|n1|1.5 2|edited|2.5 3|n3|3.5"},
                      InPlaceCase{"DBaseWithADeletedRecord", "d.dbf",
                                  "Id INTEGER, Name CHAR(10), Amount FLOAT", 0, -1,
                                  "2|n2|2.5 3|edited|3.5"},
                      InPlaceCase{"AfterALiveDelete", "a.db",
                                  "Id INTEGER, Name CHAR(10), Amount FLOAT", -1, 0,
                                  "2|n2|2.5 3|edited|3.5"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LivePost, APostInADbaseTableDatesItsHeaderAsARewriteDoes) {
    auto db = open(sink);
    make(*db, QStringLiteral("d.dbf"), QStringLiteral("Id INTEGER, Name CHAR(10), Amount FLOAT"));
    QByteArray bytes = folder.ReadBytes(QStringLiteral("d.dbf"));
    bytes[1] = 99;  // 1999-01-01
    bytes[2] = 1;
    bytes[3] = 1;
    folder.WriteBytes(QStringLiteral("d.dbf"), bytes);
    auto result = live(*db, QStringLiteral("d.dbf"));
    post(result, 0, 1, S("edited"));
    EXPECT_TRUE(WrittenInPlace(trace)) << trace.join(u'\n').toStdString();
    const QByteArray after = folder.ReadBytes(QStringLiteral("d.dbf"));
    const QDate today = QDate::currentDate();
    const auto* u = reinterpret_cast<const unsigned char*>(after.constData());
    EXPECT_EQ(QDate(1900 + u[1], u[2], u[3]), today);
}

TEST_F(LivePost, KeyAndMemoFieldsRewriteTheTable) {
    auto db = open(sink);
    make(*db, QStringLiteral("k.db"),
         QStringLiteral("Id INTEGER, Name CHAR(10), Amount FLOAT, Note MEMO, PRIMARY KEY (Id)"));
    auto result = live(*db, QStringLiteral("k.db"));
    trace.clear();
    post(result, 2, 3, S("a memo"));
    post(result, 0, 0, I(10));  // the key: the record moves to the end
    EXPECT_FALSE(WrittenInPlace(trace)) << trace.join(u'\n').toStdString();
    EXPECT_EQ(fileRows(QStringLiteral("k.db")),
              QStringList({"2|n2|2.5|", "3|n3|3.5|a memo", "10|n1|1.5|"}));
}

TEST_F(LivePost, AWriteCutShortIsUndoneAtTheNextOpen) {
    auto db = open();
    make(*db, QStringLiteral("a.db"), QStringLiteral("Id INTEGER, Name CHAR(10), Amount FLOAT"));
    auto result = live(*db, QStringLiteral("a.db"));
    const QByteArray before = folder.ReadBytes(QStringLiteral("a.db"));
    auto& files = dynamic_cast<engine::Connection&>(*db).catalog();
    auto* table = dynamic_cast<engine::FileTable*>(files.openTable(QStringLiteral("a.db")).get());
    ASSERT_NE(table, nullptr);
    // Half the new bytes reached the disk when the power went.
    table->recordPatcher().setWritePoint([](const QString& path, qint64 offset, qint64 length) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(offset);
        f.write(QByteArray(length / 2, 'X'));
        f.close();
        throw EDBEngineError(QStringLiteral("power lost"));
    });
    EXPECT_THROW(post(result, 1, 1, S("edited")), EDBEngineError);
    EXPECT_FALSE(folder.ReadBytes(QStringLiteral("a.db")) == before);
    EXPECT_TRUE(QFileInfo::exists(folder.PathOf(QStringLiteral("a.db.qgj"))));

    EXPECT_EQ(fileRows(QStringLiteral("a.db")), QStringList({"1|n1|1.5", "2|n2|2.5", "3|n3|3.5"}));
    EXPECT_TRUE(folder.ReadBytes(QStringLiteral("a.db")) == before);
    EXPECT_FALSE(QFileInfo::exists(folder.PathOf(QStringLiteral("a.db.qgj"))));
}

}  // namespace
}  // namespace enginetest
