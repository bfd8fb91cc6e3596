// SQL datasets: parameters by place and by name, prepare errors raised
// again with a new message, statements without records.
#include "DbFixture.h"
#include "db/Database.h"
#include "db/DbErrors.h"
#include "db/Query.h"
#include "db/Session.h"
#include "rtl/Convert.h"

namespace dbtest {
namespace {

class QueryTest : public DbTest {
protected:
    QueryTest() { q.SetDatabaseName(QStringLiteral("DEMO")); }
    void setSql(const char* sql) { q.SQL().SetText(U(sql)); }
    QStringList Nos() { return Column(q, QStringLiteral("No")); }
    TQuery q;
};

TEST_F(QueryTest, ParamsHaveOneEntryPerPlaceInTextOrder) {
    setSql(R"(SELECT * FROM "orders.db" WHERE No > :low AND "Клиент" <> :имя OR No = :low)");
    q.Prepare();
    ASSERT_EQ(q.ParamCount(), 3);
    QStringList names;
    for (int i = 0; i < q.ParamCount(); ++i) names << q.Params()[i].Name();
    EXPECT_EQ(names, QStringList({"low", U("имя"), "low"}));
    EXPECT_EQ(&q.ParamByName(U("ИМЯ")), &q.Params()[1]);
    EXPECT_EQ(&q.ParamByName(QStringLiteral("LOW")), &q.Params()[0]);
    try {
        q.ParamByName(QStringLiteral("high"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), U("Не найден параметр 'high'"));
    }
    q.Params()[0].SetAsInteger(3);
    q.Params()[1].SetAsString(QStringLiteral("Smith"));
    q.Params()[2].SetAsInteger(1);
    q.Open();
    EXPECT_EQ(Nos(), QStringList({"1", "5"}));
    EXPECT_TRUE(q.Prepared());
}

TEST_F(QueryTest, EveryPlaceNeedsAValueAndTheErrorNamesIt) {
    setSql(R"(SELECT * FROM "orders.db" WHERE No > :low OR No = :low)");
    q.Prepare();
    q.ParamByName(QStringLiteral("low")).SetAsInteger(4);  // the first place only
    try {
        q.Open();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), U("Нет значения для параметра 'low'"));
    }
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(q.Prepared());
    q.Params()[1].SetAsInteger(1);
    q.Open();
    EXPECT_EQ(Nos(), QStringList({"1", "5"}));
}

TEST_F(QueryTest, ValuesAndTypesAsTheBinderSetsThem) {
    struct Case {
        const char* sql;
        std::function<void(TParam&)> bind;
        QStringList nos;
    };
    const Case cases[] = {
        {R"(SELECT * FROM "orders.db" WHERE "Дата" = :d)",
         [](TParam& p) { p.SetAsDate(EncodeDate(2024, 1, 15)); },
         {"1", "5"}},
        {R"(SELECT * FROM "orders.db" WHERE "Кол" = :k)",
         [](TParam& p) { p.SetAsWord(15); },
         {"3"}},
        {R"(SELECT * FROM "orders.db" WHERE "Кол" = :k)",
         [](TParam& p) { p.SetAsSmallInt(5); },
         {"2"}},
        {R"(SELECT * FROM "orders.db" WHERE "Сумма" > :s)",
         [](TParam& p) { p.SetAsCurrency(99.5); },
         {"2", "5"}},
        {R"(SELECT * FROM "orders.db" WHERE "Сумма" = :s)",
         [](TParam& p) { p.SetAsBCD(3.25004); },
         {"4"}},
        // a text given first, its type set afterwards on its own
        {R"(SELECT * FROM "orders.db" WHERE No = :n)",
         [](TParam& p) {
             p.SetAsString(QStringLiteral("4"));
             p.SetDataType(ftInteger);
         },
         {"4"}},
        {R"(SELECT * FROM "orders.db" WHERE "Клиент" LIKE :p)",
         [](TParam& p) { p.SetAsString(U("Ив%")); },
         {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        setSql(c.sql);
        q.UnPrepare();
        q.Prepare();
        ASSERT_EQ(q.ParamCount(), 1);
        c.bind(q.Params()[0]);
        q.Open();
        EXPECT_EQ(Nos(), c.nos);
        q.Close();
    }
    TParam p(QStringLiteral("x"));
    p.SetAsBCD(1.23456);
    EXPECT_EQ(p.Value(), F(1.2346));
    EXPECT_EQ(p.DataType(), ftBCD);
}

TEST_F(QueryTest, ValuesGivenBeforePrepareAreKeptByName) {
    setSql(R"(SELECT * FROM "orders.db" WHERE No = :n)");
    q.ParamByName(QStringLiteral("n")).SetAsInteger(2);
    q.Open();  // prepares by itself
    EXPECT_EQ(Nos(), QStringList({"2"}));
    q.Close();
    EXPECT_FALSE(q.Prepared());
    setSql(R"(SELECT * FROM "orders.db" WHERE No = :n OR No = :m)");
    EXPECT_TRUE(q.Params()[0].Bound());
    EXPECT_FALSE(q.Params()[1].Bound());
}

TEST_F(QueryTest, APrepareErrorCanBeRaisedAgainWithANewMessage) {
    const QString replaced = U("Это не запрос, а какой-то Вертоплюх !");
    setSql(R"(SELEC * FROM "orders.db")");
    try {
        try {
            q.Prepare();
            FAIL() << "no error";
        } catch (EDBEngineError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            q.UnPrepare();
            e.SetMessage(replaced);
            throw;
        }
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), replaced);
        EXPECT_STREQ(e.what(), replaced.toUtf8().constData());
    }
    EXPECT_FALSE(q.Prepared());
    // the failed prepare holds no connection
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO"))->RefCount(), 0);

    setSql(R"(SELECT * FROM "missing.db")");
    EXPECT_THROW(q.Prepare(), EDBEngineError);
    setSql("");
    EXPECT_THROW(q.Open(), EDatabaseError);
}

TEST_F(QueryTest, AStatementWithoutRecordsRunsWhenOpened) {
    setSql(R"(UPDATE "orders.db" SET "Кол" = 0 WHERE No <= 2)");
    EXPECT_THROW(q.Open(), ENoResultSet);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(TableRows(QStringLiteral("orders.db"))[1], U("2|Петров|1500|2024-02-01|0"));

    setSql(R"(DELETE FROM "orders.db" WHERE "Клиент" = :c)");
    q.Prepare();
    q.ParamByName(QStringLiteral("c")).SetAsString(QStringLiteral("Smith"));
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_EQ(TableRows(QStringLiteral("orders.db")).size(), 4);
}

TEST_F(QueryTest, ItHoldsItsDatabaseWhilePreparedOrOpen) {
    setSql(R"(SELECT * FROM "orders.db")");
    q.Prepare();
    TDatabase* db = Session().FindDatabase(QStringLiteral("DEMO"));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->RefCount(), 1);
    EXPECT_EQ(q.Database(), nullptr);  // a closed query uses none
    q.Open();
    EXPECT_EQ(q.Database(), db);
    q.Close();
    EXPECT_EQ(db->RefCount(), 1);
    Session().DropConnections();  // held by the prepared query: it stays
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO")), db);
    q.UnPrepare();
    EXPECT_EQ(db->RefCount(), 0);

    q.Open();
    EXPECT_EQ(q.RecordCount(), 5);
    q.SQL().Add(QStringLiteral("WHERE No = 1"));  // a change of text closes it
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(QueryTest, AnotherDatabaseNameUnpreparesIt) {
    setSql(R"(SELECT * FROM "items.db")");
    q.Prepare();
    q.SetDatabaseName(QStringLiteral("SRV"));
    EXPECT_FALSE(q.Prepared());
    Session().DropConnections();  // the old database is free to go
    EXPECT_EQ(Session().FindDatabase(QStringLiteral("DEMO")), nullptr);
    q.SetDatabaseName(QStringLiteral("DEMO"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(QueryTest, AFailedConnectLeavesNoDatabaseBehind) {
    q.SetDatabaseName(QString());
    setSql(R"(SELECT * FROM "/data/orders.db")");
    EXPECT_THROW(q.Open(), EDBEngineError);
    EXPECT_EQ(Session().FindDatabase(QString()), nullptr);
}

}  // namespace
}  // namespace dbtest
