// Replays the QBE fuzz target's seed corpus on every compiler: each seed
// reads as expected, and every cut and single-byte change of a seed is
// either translated into a statement the dialect parses or refused with the
// engine error.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <map>

#include "QbeFuzzTarget.h"

namespace {

// Next to the data folder, which this folder does not need otherwise.
const QString kCorpus = QDir::cleanPath(QStringLiteral(QG_TEST_DATA "/../QbeFuzz/corpus"));

QByteArray Seed(const QString& name) {
    QFile f(QDir(kCorpus).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qbefuzz::Outcome Feed(const QByteArray& input) {
    return qbefuzz::RunOne(reinterpret_cast<const std::uint8_t*>(input.constData()),
                           static_cast<std::size_t>(input.size()));
}

TEST(QbeFuzzCorpus, SeedsGiveTheirOutcome) {
    // The constructs refused by name are seeds too, so the fuzzer starts
    // from both sides.
    const std::map<QString, qbefuzz::Outcome> refused = {
        {QStringLiteral("setchange.qbe"), qbefuzz::Outcome::Refused},
        // No value for the ~variable.
        {QStringLiteral("tilde.qbe"), qbefuzz::Outcome::Refused},
    };
    const QStringList seeds = QDir(kCorpus).entryList(QDir::Files, QDir::Name);
    ASSERT_GE(seeds.size(), 10);
    for (const QString& name : seeds) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray input = Seed(name);
        ASSERT_FALSE(input.isEmpty());
        const auto it = refused.find(name);
        EXPECT_EQ(Feed(input), it == refused.end() ? qbefuzz::Outcome::Translated : it->second);
    }
}

TEST(QbeFuzzCorpus, CutsAndChangedBytesTranslateOrAreRefused) {
    const char replacements[] = {'|', '"', '\0', '\xff', '_', '\n', ',', '!'};
    int translated = 0;
    int refused = 0;
    const auto count = [&](qbefuzz::Outcome o) {
        ++(o == qbefuzz::Outcome::Translated ? translated : refused);
    };
    for (const QString& name : QDir(kCorpus).entryList(QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray seed = Seed(name);
        for (qsizetype cut = 0; cut < seed.size(); ++cut) {
            ASSERT_NO_THROW(count(Feed(seed.left(cut)))) << "cut at " << cut;
            for (const char c : replacements) {
                QByteArray changed = seed;
                changed[cut] = c;
                ASSERT_NO_THROW(count(Feed(changed))) << "byte " << cut << " = " << int(c);
            }
        }
    }
    EXPECT_GT(translated, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
