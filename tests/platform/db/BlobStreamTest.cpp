// BLOB streams: reading a field's bytes in pieces, writing them back.
#include "DbFixture.h"
#include "db/BlobStream.h"
#include "db/FieldKinds.h"
#include "db/Table.h"

namespace dbtest {
namespace {

class BlobStreamTest : public DbTest {
protected:
    BlobStreamTest() {
        demo->add(QStringLiteral("pics.db"),
                  {{QStringLiteral("Pic"), ftGraphic, 0}, {QStringLiteral("Note"), ftMemo, 0}},
                  {{engine::Value{QByteArray("BM\x00\x01xyz", 7)}, S("Привет")}, {kNull, kNull}});
        table.SetDatabaseName(QStringLiteral("DEMO"));
        table.SetTableName(QStringLiteral("pics.db"));
        table.Open();
    }
    TBlobField& blob(const char* name) {
        return dynamic_cast<TBlobField&>(table.FieldByName(QString::fromLatin1(name)));
    }
    TTable table;
};

TEST_F(BlobStreamTest, ReadsInPiecesAndSeeks) {
    auto s = db::CreateBlobStream(blob("Pic"), bmRead);
    EXPECT_EQ(s->Size(), 7);
    char buf[4] = {};
    EXPECT_EQ(s->Read(buf, 4), 4);
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("BM\x00\x01", 4));
    EXPECT_EQ(s->Read(buf, 4), 3);  // what is left
    EXPECT_EQ(s->Read(buf, 4), 0);
    EXPECT_EQ(s->Seek(-2, soFromEnd), 5);
    EXPECT_EQ(s->Seek(10, soFromCurrent), 7);
    EXPECT_EQ(s->Seek(-1, soFromBeginning), 0);
    EXPECT_THROW(s->Write("a", 1), EDatabaseError);

    EXPECT_EQ(db::CreateBlobStream(blob("Note"), bmRead)->Bytes(), U("Привет").toUtf8());
    table.Next();
    EXPECT_EQ(db::CreateBlobStream(blob("Pic"), bmRead)->Size(), 0);
}

TEST_F(BlobStreamTest, WritesReachTheFieldAndTheTable) {
    EXPECT_THROW(db::CreateBlobStream(blob("Pic"), bmWrite), EDatabaseError);  // not editing
    table.Edit();
    {
        auto s = db::CreateBlobStream(blob("Pic"), bmWrite);
        EXPECT_TRUE(blob("Pic").IsNull());
        s->Write("GIF89a", 6);
        s->Seek(3, soFromBeginning);
        s->Truncate();
    }
    auto rw = db::CreateBlobStream(blob("Note"), bmReadWrite);
    rw->Seek(0, soFromEnd);
    const QByteArray more = U(" мир").toUtf8();
    rw->Write(more.constData(), more.size());
    table.Post();
    const auto& stored = demo->table(QStringLiteral("pics.db"))->records()[0];
    EXPECT_EQ(stored[0], engine::Value{QByteArray("GIF")});
    EXPECT_EQ(stored[1], S("Привет мир"));
}

}  // namespace
}  // namespace dbtest
