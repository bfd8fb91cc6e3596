// Code page conversions: every byte survives a round trip, the length never
// changes, and a character a page lacks becomes "?".
#include <gtest/gtest.h>

#include "rtl/CodePage.h"

namespace {

class EveryByte : public testing::TestWithParam<int> {};

TEST_P(EveryByte, RoundTripsAllBytes) {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes.append(static_cast<char>(b));
    const QString text = rtl::DecodeCodePage(bytes, GetParam());
    ASSERT_EQ(text.size(), 256);
    bool lost = true;
    EXPECT_EQ(rtl::EncodeCodePage(text, GetParam(), &lost), bytes);
    EXPECT_FALSE(lost);
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryByte, testing::Values(1250, 1251, 1252, 437, 850, 852, 866));

TEST(CodePage, KnownCyrillicBytes) {
    const QString word = QStringLiteral("Щука ёж");
    EXPECT_EQ(rtl::ToAnsi(word), QByteArray("\xD9\xF3\xEA\xE0 \xB8\xE6"));
    EXPECT_EQ(AnsiToOemStr(word), QByteArray("\x99\xE3\xAA\xA0 \xF1\xA6"));
    EXPECT_EQ(OemToAnsiStr(QByteArray("\x99\xE3\xAA\xA0 \xF1\xA6")), word);
    EXPECT_EQ(rtl::FromAnsi(QByteArray("\xD9\xF3\xEA\xE0")), QStringLiteral("Щука"));
}

TEST(CodePage, MissingCharacterBecomesQuestionMarkAndKeepsLength) {
    // "«" exists in 1251 but not in 866; "中" exists in neither.
    const QString text = QStringLiteral("«Да» 中");
    bool lost = false;
    const QByteArray oem = rtl::EncodeCodePage(text, 866, &lost);
    EXPECT_TRUE(lost);
    EXPECT_EQ(oem.size(), text.size());
    EXPECT_EQ(oem, QByteArray("?\x84\xA0? ?"));
    EXPECT_EQ(AnsiToOemStr(QString()), QByteArray());
    EXPECT_FALSE(rtl::FitsCodePage(text, 1251));
    EXPECT_TRUE(rtl::FitsCodePage(QStringLiteral("«Да»"), 1251));
}

TEST(CodePage, UnknownPageFallsBackToAnsi) {
    EXPECT_FALSE(rtl::IsSupportedCodePage(65001));
    EXPECT_EQ(rtl::DecodeCodePage(QByteArray("\xC0"), 65001), QStringLiteral("А"));
}

}  // namespace
