// Copying a result into a new table of each type, read back.
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "DbFixture.h"
#include "db/BatchMove.h"
#include "db/Query.h"
#include "db/Table.h"
#include "tables/TableFile.h"

namespace dbtest {
namespace {

class BatchMoveTest : public DbTest {
protected:
    BatchMoveTest() {
        source.SetDatabaseName(QStringLiteral("DEMO"));
        source.SQL().Add(QStringLiteral(R"(SELECT No, "Клиент", "Дата" FROM "orders.db")"));
        source.Open();
        dest.SetDatabaseName(QStringLiteral("DEMO"));
        move.SetMode(batCopy);
        move.SetSource(&source);
        move.SetDestination(&dest);
    }
    TQuery source;
    TTable dest;
    TBatchMove move;
};

TEST_F(BatchMoveTest, EachTableTypeIsCreatedFromTheMappingsAndReadsBack) {
    struct Case {
        const char* name;
        TTableType type;
        const char* created;
    };
    const Case cases[] = {{"Pdox1.db", ttDefault, "Pdox1.db"},
                          {"Dbf_1", ttDBase, "Dbf_1.dbf"},
                          {"Text1", ttASCII, "Text1.txt"},
                          {"Plain", ttDefault, "Plain.db"}};
    move.Mappings().Add(U("Дата=Дата"));
    move.Mappings().Add(U("Покупатель=Клиент"));
    move.Mappings().Add(QStringLiteral("No"));
    source.SetRecNo(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dest.SetTableName(QString::fromUtf8(c.name));
        dest.SetTableType(c.type);
        move.Execute();
        EXPECT_EQ(move.MovedCount(), 5);
        EXPECT_EQ(source.RecNo(), 3);  // the source stays where it was

        TTable back;
        back.SetDatabaseName(QStringLiteral("DEMO"));
        back.SetTableName(QString::fromUtf8(c.created));
        back.Open();
        ASSERT_EQ(back.FieldCount(), 3);
        EXPECT_EQ(back.Fields(0)->FieldName(), U("Дата"));
        EXPECT_EQ(back.Fields(0)->DataType(), ftDate);
        EXPECT_EQ(back.Fields(1)->FieldName(), U("Покупатель"));
        EXPECT_EQ(back.Fields(1)->Size(), 20);
        EXPECT_EQ(back.Fields(2)->DataType(), ftInteger);
        EXPECT_EQ(Column(back, U("Покупатель")),
                  QStringList({U("Иванов"), U("Петров"), U("иванова"), "Smith", U("Ёлкин")}));
        EXPECT_EQ(Column(back, U("Дата"))[3], QString());  // blanks stay blank
    }
}

TEST_F(BatchMoveTest, AnExistingTableIsReplacedAndOnlyTheShownRecordsGo) {
    dest.SetTableName(QStringLiteral("out.db"));
    move.Execute();  // every field under its own name
    source.SetFilter(QStringLiteral("No>'3'"));
    source.SetFiltered(true);
    move.Mappings().Add(QStringLiteral("N=No"));
    move.Execute();
    EXPECT_EQ(move.MovedCount(), 2);
    dest.Open();
    EXPECT_EQ(dest.FieldCount(), 1);
    EXPECT_EQ(Column(dest, QStringLiteral("N")), QStringList({"4", "5"}));
}

// A result read as it is goes to the file packed, a filtered one record by
// record; both must write the same bytes for every kind of value, the ones
// a format keeps as text and the ones it refuses included.
TEST_F(BatchMoveTest, APlainResultWritesWhatARecordByRecordCopyWrites) {
    demo->add(QStringLiteral("kinds.db"),
              {{QStringLiteral("I"), ftInteger, 0},
               {QStringLiteral("S"), ftSmallint, 0},
               {QStringLiteral("F"), ftFloat, 0},
               {QStringLiteral("C"), ftCurrency, 0},
               {QStringLiteral("B"), ftBCD, 0},
               {QStringLiteral("T"), ftString, 12},
               {QStringLiteral("M"), ftMemo, 0},
               {QStringLiteral("D"), ftDate, 0},
               {QStringLiteral("Tm"), ftTime, 0},
               {QStringLiteral("Dt"), ftDateTime, 0},
               {QStringLiteral("L"), ftBoolean, 0}},
              {
                  {I(-7), I(3), F(2.5), F(1234.5), F(0.125), S("Ёлкин"), S("строка\nдве"),
                   D(2024, 2, 29), engine::Value{QTime(13, 5, 7, 250)},
                   engine::Value{QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
                   engine::Value{true}},
                  {kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull, kNull},
                  {I(2147483647), I(-32767), I(5), I(-3), I(42), S(""), S("x"), D(1, 1, 1),
                   engine::Value{QTime(0, 0)}, engine::Value{QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                   engine::Value{false}},
              });
    // The two copies in folders of their own under one name: a Paradox
    // header holds its file's name.
    QTemporaryDir folders[2];
    source.Close();
    source.SQL().SetText(QStringLiteral(R"(SELECT * FROM "kinds.db")"));
    source.Open();
    source.SetOnFilterRecord([](TDataSet&, bool& accept) { accept = true; });
    const auto bytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const char* extension : {"db", "dbf", "txt"}) {
        SCOPED_TRACE(extension);
        move.Mappings().Clear();
        // Text tables hold no memos.
        if (QLatin1String(extension) == QLatin1String("txt"))
            for (const char* name : {"I", "S", "F", "C", "B", "T", "D", "Tm", "Dt", "L"})
                move.Mappings().Add(QString::fromLatin1(name));
        QByteArray written[2];
        for (const int filtered : {0, 1}) {
            source.SetFiltered(filtered == 1);
            const QString path =
                folders[filtered].filePath(QStringLiteral("out.") + QLatin1String(extension));
            dest.SetTableName(path);
            move.Execute();
            EXPECT_EQ(move.MovedCount(), 3);
            for (const char* companion : {"", ".mb", ".dbt"})
                written[filtered] +=
                    bytes(companion[0] ? QString(path).replace(QRegularExpression(
                                                                   QStringLiteral("\\.[a-z]+$")),
                                                               QLatin1String(companion))
                                       : path);
        }
        EXPECT_FALSE(written[0].isEmpty());
        qsizetype differs = 0;
        while (differs < std::min(written[0].size(), written[1].size()) &&
               written[0][differs] == written[1][differs])
            ++differs;
        EXPECT_TRUE(written[0] == written[1]) << "the copies differ from byte " << differs;
    }
}

TEST_F(BatchMoveTest, AMappingOfNoFieldFailsBeforeAnythingIsWritten) {
    dest.SetTableName(QStringLiteral("bad.db"));
    move.Mappings().Add(U("Сумма=Итог"));
    try {
        move.Execute();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), U("Не найдено поле 'Итог'"));
    }
    EXPECT_EQ(demo->table(QStringLiteral("bad.db")), nullptr);
    move.Mappings().Clear();
    move.SetMode(batAppend);
    EXPECT_THROW(move.Execute(), EDatabaseError);
}

TEST_F(BatchMoveTest, RecordsStreamIntoATableFileAndAFailureKeepsTheOldOne) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.db"));
    source.Close();
    source.SQL().SetText(U(R"(SELECT No, CAST("Клиент" AS VARCHAR) AS Name FROM "orders.db")"));
    source.Open();
    ASSERT_EQ(source.FieldByName(QStringLiteral("Name")).Size(), 0);
    std::vector<qint64> progress;
    move.OnProgress = [&](qint64 moved) { progress.push_back(moved); };
    dest.SetTableName(path);
    move.Execute();
    EXPECT_EQ(move.MovedCount(), 5);
    EXPECT_EQ(progress, std::vector<qint64>{5});
    EXPECT_FALSE(source.ControlsDisabled());

    const auto back = tables::OpenTable(path);
    // A text of no declared size gets a field as wide as its longest value.
    ASSERT_EQ(back->Fields().size(), 2u);
    EXPECT_EQ(back->Fields()[1].size, 7);
    tables::Record r;
    QStringList names;
    while (back->Next(r)) names << r[1].AsText();
    EXPECT_EQ(names, QStringList({U("Иванов"), U("Петров"), U("иванова"), "Smith", U("Ёлкин")}));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    move.OnProgress = [](qint64) { throw EAbort(QString()); };
    move.Mappings().Add(QStringLiteral("No"));
    EXPECT_THROW(move.Execute(), EAbort);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"out.db"});
}

}  // namespace
}  // namespace dbtest
