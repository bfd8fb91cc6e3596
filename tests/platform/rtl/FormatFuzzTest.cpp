// Replays the display format fuzz target's seed corpus on every compiler:
// every seed, every cut of a seed and every seed with one byte changed is
// shown without a fault, and so are the patterns a user may paste: very
// long ones, lone and unbalanced quotes, nothing at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FormatFuzzTarget.h"

namespace {

const QString kCorpus = QDir::cleanPath(QStringLiteral(QG_TEST_DATA "/../FormatFuzz/corpus"));

qsizetype Feed(const QByteArray& input) {
    return formatfuzz::RunOne(reinterpret_cast<const std::uint8_t*>(input.constData()),
                              static_cast<std::size_t>(input.size()));
}

TEST(FormatFuzzCorpus, SeedsTheirCutsAndChangedBytesAreShown) {
    const QStringList seeds = QDir(kCorpus).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(seeds.size(), 8);
    const char replacements[] = {'"', '\'', ';', '0', '#', 'E', 'd', 'm', '\0', '\xd0', '\xff'};
    for (const QString& name : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile f(QDir(kCorpus).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        EXPECT_GT(Feed(seed), 0);
        for (qsizetype cut = 0; cut < seed.size(); ++cut) {
            ASSERT_NO_THROW(Feed(seed.left(cut))) << "cut at " << cut;
            for (const char c : replacements) {
                QByteArray changed = seed;
                changed[cut] = c;
                ASSERT_NO_THROW(Feed(changed)) << "byte " << cut << " as " << int(c);
            }
        }
    }
}

TEST(FormatFuzzCorpus, LongAndUnbalancedPatternsAreShown) {
    const QByteArray patterns[] = {
        QByteArray(100000, '0'),
        QByteArray(100000, '#') + ".",
        "0." + QByteArray(100000, '0'),
        QByteArray(100000, ','),
        QByteArray(50000, ';'),
        QByteArray(100000, 'd'),
        QByteArray(100000, 'c'),
        QByteArray(100001, '"'),
        QByteArray(100001, '\''),
        "'" + QByteArray(100000, 'x'),
        QByteArray(20000, 'E') + "+00",
        "0E+" + QByteArray(100000, '0'),
    };
    for (const QByteArray& p : patterns) {
        SCOPED_TRACE(p.left(12).toStdString());
        EXPECT_GT(Feed(p), 0);
    }
}

}  // namespace
