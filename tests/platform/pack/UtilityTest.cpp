// The pack's utilities: date arithmetic as the date tools use it, the
// file-name check, the first free numbered name, deletion by mask and the
// copy that moves a gauge.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "pack/DateUtil.h"
#include "pack/FileUtil.h"
#include "pack/Gauge.h"

namespace {

TEST(DateUtil, IncDateShiftsMonthsAndYearsFirstThenRollsTheDays) {
    struct Case {
        TDateTime from;
        int days, months, years;
        TDateTime expected;
    };
    const Case cases[] = {
        {EncodeDate(2023, 1, 31), 0, 1, 0, EncodeDate(2023, 3, 3)},  // past February's end
        {EncodeDate(2024, 1, 31), 0, 1, 0, EncodeDate(2024, 3, 2)},  // a leap year
        {EncodeDate(2023, 11, 15), 0, 3, 0, EncodeDate(2024, 2, 15)},
        {EncodeDate(2023, 2, 10), 0, -3, 0, EncodeDate(2022, 11, 10)},
        {EncodeDate(2023, 3, 1), -1, 0, 0, EncodeDate(2023, 2, 28)},
        {EncodeDate(2023, 1, 1), 40, 0, 1, EncodeDate(2024, 2, 10)},
        {EncodeDate(2024, 2, 29), 0, 0, 1, EncodeDate(2025, 3, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack::IncDate(c.from, c.days, c.months, c.years), c.expected)
            << c.days << "/" << c.months << "/" << c.years;
    EXPECT_EQ(pack::IncMonth(EncodeDate(2023, 12, 5), 1), EncodeDate(2024, 1, 5));
}

TEST(DateUtil, PeriodsAndDifferences) {
    const TDateTime jan1 = EncodeDate(2023, 1, 1), mar10 = EncodeDate(2023, 3, 10);
    EXPECT_EQ(pack::DaysInPeriod(jan1, jan1), 1);
    EXPECT_EQ(pack::DaysInPeriod(mar10, jan1), 69);
    EXPECT_EQ(pack::DaysInPeriod(0, jan1), 0);                // day zero counts as no date
    EXPECT_DOUBLE_EQ(pack::MonthsBetween(jan1, mar10), 2.5);  // 2 months 9 days
    int d = -1, m = -1, y = -1;
    pack::DateDiff(jan1, jan1, d, m, y);
    EXPECT_EQ(std::tie(d, m, y), std::make_tuple(0, 0, 0));
    pack::DateDiff(EncodeDate(2024, 3, 10), EncodeDate(2021, 5, 20), d, m, y);
    EXPECT_EQ(std::tie(d, m, y),
              std::make_tuple(19, 9, 2));  // borrows the 29 days of February 2024
    struct Quarter {
        int days;
        double extra;
    };
    for (const Quarter q : {Quarter{1, 0},
                            {2, 0.25},
                            {6, 0.25},
                            {7, 0.5},
                            {14, 0.5},
                            {15, 0.75},
                            {20, 0.75},
                            {21, 1}})
        EXPECT_DOUBLE_EQ(pack::MonthsBetween(jan1, jan1 + q.days), q.extra) << q.days;
}

TEST(FileUtil, FileNameCheck) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {{"Quarn1.qdf", true}, {"", false},
                          {"a;b", false},       {"a,b", false},
                          {"a=b", false},       {"a+b", false},
                          {"a<b", false},       {"a\"b", false},
                          {"a[b]", false},      {"a|b", false},
                          {"c:\\x", false},     {"c:x*?.txt", true},
                          {"dir\\sub/x", true}, {"Выборка 1.qdf", true}};
    for (const Case& c : cases) EXPECT_EQ(pack::ValidFileName(c.name), c.valid) << c.name;
}

class Folder : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void Touch(const QString& name, const QByteArray& bytes = {}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(Folder, FirstFreeNumberedName) {
    Touch("Quarn0.qdf");
    Touch("Quarn1.qdf");
    Touch("Quarn3.qdf");
    EXPECT_EQ(pack::FirstFreeFileName(dir.path(), "Quarn%d.qdf"), QStringLiteral("Quarn2.qdf"));
    for (int i = 0; i < 100; ++i) Touch(QStringLiteral("Pdox%1.db").arg(i));
    EXPECT_EQ(pack::FirstFreeFileName(dir.path(), "Pdox%d.db"), QString());
}

TEST_F(Folder, DeleteByMaskFollowsTheOldWildcardRules) {
    for (const char* name :
         {"AB_BASE.DB", "ab_base.x.y", "ab_base", "ab_basement.db", ".ab_base.px", "keep.db"})
        Touch(name);
    ASSERT_TRUE(QDir(dir.path()).mkdir("ab_base.d"));
    EXPECT_EQ(pack::DeleteFilesByMask(dir.path(), "ab_base.*"), 3);
    QStringList left =
        QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({".ab_base.px", "ab_base.d", "ab_basement.db", "keep.db"}));
}

TEST_F(Folder, CopyMovesTheGaugeTruncatesTheTargetAndKeepsTheDate) {
    const QByteArray data(20000, 'x');
    Touch("src.qdf", data);
    Touch("dst.qdf", QByteArray(50000, 'y'));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile src(dir.filePath("src.qdf"));
        ASSERT_TRUE(src.open(QIODevice::ReadWrite));
        ASSERT_TRUE(src.setFileTime(old, QFileDevice::FileModificationTime));
    }
    TGauge gauge;
    pack::CopyFileWithGauge(dir.filePath("src.qdf"), dir.filePath("dst.qdf"), &gauge);
    QFile dst(dir.filePath("dst.qdf"));
    ASSERT_TRUE(dst.open(QIODevice::ReadOnly));
    EXPECT_EQ(dst.readAll(), data);
    EXPECT_EQ(gauge.MaxValue(), 20000);
    EXPECT_EQ(gauge.Progress(), 20000);
    EXPECT_EQ(gauge.PercentDone(), 100);
    EXPECT_LE(std::abs(QFileInfo(dst).lastModified().secsTo(old)), 1);
    EXPECT_THROW(pack::CopyFileWithGauge(dir.filePath("none"), dir.filePath("x"), nullptr),
                 EFOpenError);
    EXPECT_THROW(pack::CopyFileWithGauge(dir.filePath("src.qdf"), dir.filePath("no/x"), nullptr),
                 EFCreateError);
}

}  // namespace
