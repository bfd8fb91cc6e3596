// Copying a result into a new table of each type, read back.
#include <QDir>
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
