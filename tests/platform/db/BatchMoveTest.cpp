// Copying a result into a new table of each type, read back.
#include "DbFixture.h"
#include "db/BatchMove.h"
#include "db/Query.h"
#include "db/Table.h"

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

}  // namespace
}  // namespace dbtest
