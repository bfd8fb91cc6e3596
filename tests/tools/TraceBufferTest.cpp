// The trace buffer: what fits under the limit and what is dropped, one
// message larger than the limit, the floor of the limit and a smaller limit
// over a full buffer, the clear question's three answers, the empty
// buffer's error, and the DOS time stamps with their two-second steps.
#include <QtGlobal>

#include "TraceFixture.h"
#include "rtl/FormatSettings.h"
#include "vcl/testing/TestScript.h"

namespace tracetest {
namespace {

using tools::AddTrace;
using tools::TraceBytes;
using tools::TraceList;

const QString kClearQuestion = QStringLiteral("Хотите очистить листинг SQL?");
const QString kEmpty = QStringLiteral("SQL буфер-то пустой.");

class TraceBufferTest : public ::testing::Test {
protected:
    // Numbered messages of this many characters each, so the oldest kept is
    // known by its number.
    static void AddNumbered(int count, int length, int from = 0) {
        for (int i = from; i < from + count; ++i)
            AddTrace(QString::number(i).leftJustified(length, u'.'));
    }
    static int OldestNumber() { return TraceList().front().text.section(u'.', 0, 0).toInt(); }

    TraceGuard guard;
    vcl::testing::TestScript script;
};

struct LimitCase {
    const char* what;
    int limitKB;
    int length;  // characters per message
    int added;
    int kept;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.what;
}

class TraceLimit : public TraceBufferTest, public ::testing::WithParamInterface<LimitCase> {};

// Kept is the most entries whose counted size stays below the limit.
TEST_P(TraceLimit, KeepsTheNewestThatFitBelowTheLimit) {
    const LimitCase& c = GetParam();
    tools::SetTraceLimit(c.limitKB);
    AddNumbered(c.added, c.length);
    ASSERT_EQ(static_cast<int>(TraceList().size()), c.kept);
    EXPECT_EQ(TraceBytes(), qint64{c.kept} * (c.length + 5));
    EXPECT_LT(TraceBytes() / 1024, c.limitKB);
    EXPECT_EQ(OldestNumber(), c.added - c.kept);
    EXPECT_EQ(TraceList().back().text.section(u'.', 0, 0).toInt(), c.added - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TraceLimit,
    ::testing::Values(
        // 1024 counted bytes each: 31 make 31 KB, a 32nd would reach 32 KB.
        LimitCase{"KilobyteEntriesUnder32", 32, 1019, 40, 31},
        LimitCase{"ExactlyFull", 32, 1019, 31, 31},
        // 262,144 bytes are never reached: 100-byte entries, 2621 of them
        // make 262,100, a 2622nd would make 262,200.
        LimitCase{"HundredByteEntriesUnder256", 256, 95, 3000, 2621},
        LimitCase{"TenByteEntries", 32, 5, 7000, 3276}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(TraceBufferTest, AMessageThatAloneReachesTheLimitIsKeptAlone) {
    tools::SetTraceLimit(32);
    AddNumbered(3, 100);
    const QString big = QStringLiteral("9.") + QString(32768 - 5 - 2, u'x');  // counts 32768
    AddTrace(big);
    ASSERT_EQ(TraceTexts(), QStringList{big});
    EXPECT_EQ(TraceBytes(), 32768);
    // The next message has no room beside it: the big one goes.
    AddTrace(QStringLiteral("after"));
    EXPECT_EQ(TraceTexts(), QStringList{"after"});
    EXPECT_EQ(TraceBytes(), 10);
}

TEST_F(TraceBufferTest, TheLimitNeverGoesBelowItsFloor) {
    for (const auto& [asked, kept] :
         std::initializer_list<std::pair<int, int>>{{10, 32}, {-5, 32}, {33, 33}, {32, 32}}) {
        tools::SetTraceLimit(asked);
        EXPECT_EQ(tools::TraceLimitKB(), kept) << asked;
    }
    tools::SetTraceLimit(1000);
    EXPECT_EQ(tools::TraceLimitKB(), 1000);
}

TEST_F(TraceBufferTest, ASmallerLimitOverEntriesAsksToClearThemFirst) {
    tools::SetTraceLimit(100);
    AddNumbered(60, 1019);  // 60 KB, more than 32 hold
    // Cancel: the command ends and the limit stays.
    script.Dialog(mtConfirmation, {mbYes, mbNo, mbCancel}, kClearQuestion, mrCancel);
    EXPECT_THROW(tools::SetTraceLimit(32), EAbort);
    EXPECT_EQ(tools::TraceLimitKB(), 100);
    EXPECT_EQ(TraceList().size(), 60u);
    // No: the entries stay until the next message drops the oldest.
    script.Dialog(kClearQuestion, mrNo);
    tools::SetTraceLimit(32);
    EXPECT_EQ(tools::TraceLimitKB(), 32);
    EXPECT_EQ(TraceList().size(), 60u);
    AddNumbered(1, 1019, 60);
    EXPECT_EQ(TraceList().size(), 31u);
    EXPECT_EQ(OldestNumber(), 30);
    // Yes: emptied, then the limit. A larger limit asks nothing.
    script.Dialog(kClearQuestion, mrYes);
    tools::SetTraceLimit(31);
    EXPECT_TRUE(TraceList().empty());
    EXPECT_EQ(TraceBytes(), 0);
    AddNumbered(5, 10);
    tools::SetTraceLimit(64);
    EXPECT_EQ(TraceList().size(), 5u);
}

struct ClearCase {
    const char* what;
    TModalResult answer;
    bool emptied;
    bool aborted;
};

void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.what;
}

class ClearAnswer : public TraceBufferTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearAnswer, DecidesWhetherTheBufferIsEmptied) {
    const ClearCase& c = GetParam();
    AddNumbered(3, 10);
    script.Dialog(mtConfirmation, {mbYes, mbNo, mbCancel}, kClearQuestion, c.answer);
    if (c.aborted)
        EXPECT_THROW(tools::ClearTrace(true), EAbort);
    else
        EXPECT_NO_THROW(tools::ClearTrace(true));
    EXPECT_EQ(TraceList().empty(), c.emptied);
    EXPECT_EQ(TraceBytes(), c.emptied ? 0 : 45);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClearAnswer,
                         ::testing::Values(ClearCase{"Yes", mrYes, true, false},
                                           ClearCase{"No", mrNo, false, false},
                                           ClearCase{"Cancel", mrCancel, false, true}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(TraceBufferTest, AnEmptyBufferRaisesItsErrorAndAsksNothing) {
    for (const bool ask : {true, false}) {
        try {
            tools::ClearTrace(ask);
            ADD_FAILURE() << "no error, ask " << ask;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), kEmpty);
        }
    }
    EXPECT_THROW(tools::CheckTraceNotEmpty(), Exception);
    AddTrace(QString());
    EXPECT_NO_THROW(tools::CheckTraceNotEmpty());
    tools::ClearTrace(false);
    EXPECT_TRUE(TraceList().empty());
}

TEST_F(TraceBufferTest, StampsAreTheDosDateTimeOfArrivalInTwoSecondSteps) {
    ManualClock clock;
    const struct {
        QDateTime at;
        quint32 stamp;
        const char* shown;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(10, 15, 3)), (44u << 25 | 3u << 21 | 1u << 16) |
                                                             (10u << 11 | 15u << 5 | 1u),
         "10:15:02"},
        {QDateTime(QDate(2024, 3, 1), QTime(10, 15, 4)), (44u << 25 | 3u << 21 | 1u << 16) |
                                                             (10u << 11 | 15u << 5 | 2u),
         "10:15:04"},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)), 1u << 21 | 1u << 16, "00:00:00"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
         (43u << 25 | 12u << 21 | 31u << 16) | (23u << 11 | 59u << 5 | 29u), "23:59:58"},
        // Outside the DOS years: held at the nearer end, the time kept.
        {QDateTime(QDate(1975, 6, 1), QTime(8, 0, 0)), (1u << 21 | 1u << 16) | 8u << 11,
         "08:00:00"},
        {QDateTime(QDate(2200, 6, 1), QTime(8, 0, 0)),
         (127u << 25 | 12u << 21 | 31u << 16) | 8u << 11, "08:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        clock.now = c.at;
        AddTrace(QStringLiteral("m"));
        EXPECT_EQ(TraceList().back().stamp, c.stamp);
        EXPECT_EQ(tools::DosTimeText(TraceList().back().stamp), QString::fromLatin1(c.shown));
    }
}

TEST_F(TraceBufferTest, WithoutAClockOfItsOwnTheStampIsTheLocalTimeOfNow) {
    const QDateTime before = QDateTime::currentDateTime();
    AddTrace(QStringLiteral("a"));
    AddTrace(QStringLiteral("b"));
    const QDateTime after = QDateTime::currentDateTime();
    for (const tools::TraceEntry& e : TraceList()) {
        EXPECT_GE(e.stamp, tools::ToDosDateTime(before));
        EXPECT_LE(e.stamp, tools::ToDosDateTime(after));
    }
}

TEST_F(TraceBufferTest, TheTimeTextUsesTheSystemsTimeSeparator) {
    rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const QChar old = fs.TimeSeparator;
    fs.TimeSeparator = u'.';
    const QString shown =
        tools::DosTimeText(tools::ToDosDateTime(QDateTime(QDate(2024, 1, 2), QTime(7, 8, 9))));
    fs.TimeSeparator = old;
    EXPECT_EQ(shown, QStringLiteral("07.08.08"));
}

}  // namespace
}  // namespace tracetest
