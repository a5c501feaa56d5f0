#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include "settings/CommaText.h"

namespace parvex::settings {
namespace {

struct CommaCase {
  const char16_t* stored;
  const char16_t* normalised;
};

void PrintTo(const CommaCase& c, std::ostream* os) {
  *os << QString::fromUtf16(c.stored).toStdString();
}

class SettingsNormaliseCommaTextTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(SettingsNormaliseCommaTextTest, GivesTheTextTheControlsReceive) {
  const CommaCase& c = GetParam();
  EXPECT_EQ(NormaliseCommaText(QString::fromUtf16(c.stored)), QString::fromUtf16(c.normalised))
      << QString::fromUtf16(c.stored).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsNormaliseCommaTextTest,
    ::testing::Values(
        CommaCase{u"", u""}, CommaCase{u"A;B", u"A;B"},
        // A blank inside a name splits it; the parts come back joined with a comma.
        CommaCase{u"Yeni Ada;X", u"Yeni,Ada;X"}, CommaCase{u"Eski Parsel", u"Eski,Parsel"},
        CommaCase{u"  A  ", u"A"}, CommaCase{u"A , B", u"A,B"}, CommaCase{u"a\tb\r\nc", u"a,b,c"},
        // Quoted parts stay whole and are quoted again when they hold a blank, comma or quote.
        CommaCase{u"\"Yeni Ada\"", u"\"Yeni Ada\""}, CommaCase{u"\"A,B\";C", u"\"A,B\",;C"},
        CommaCase{u"\"a\"\"b\"", u"\"a\"\"b\""}, CommaCase{u"\"plain\"", u"plain"},
        CommaCase{u"\"a b\"c", u"\"a b\",c"}, CommaCase{u"\"open end", u"\"open end\""},
        // Empty items: between two commas, after a final comma, a lone quoted empty item.
        CommaCase{u"A,,B", u"A,,B"}, CommaCase{u"A ,,B", u"A,,B"}, CommaCase{u"A,", u"A,"},
        CommaCase{u",", u","}, CommaCase{u"\"\"", u"\"\""},
        // Only codes up to 32 separate; Turkish letters and DEL belong to the name.
        CommaCase{u"PİNDEX Çay;Öğüş", u"PİNDEX,Çay;Öğüş"}, CommaCase{u"x\x7fy", u"x\x7fy"}));

TEST(SettingsSplitCommaTextTest, QuotedPartKeepsBlanksAndCommas) {
  EXPECT_EQ(SplitCommaText(QStringLiteral("\"Yeni Ada, 2\" X")),
            (QStringList{QStringLiteral("Yeni Ada, 2"), QStringLiteral("X")}));
  EXPECT_EQ(SplitCommaText(QStringLiteral("A,,")),
            (QStringList{QStringLiteral("A"), QString(), QString()}));
  EXPECT_TRUE(SplitCommaText(QStringLiteral(" \t ")).isEmpty());
}

TEST(SettingsJoinCommaTextTest, QuotesOnlyWhereNeeded) {
  EXPECT_EQ(JoinCommaText({}), QString());
  EXPECT_EQ(JoinCommaText({QString()}), QStringLiteral("\"\""));
  EXPECT_EQ(JoinCommaText({QString(), QString()}), QStringLiteral(","));
  EXPECT_EQ(JoinCommaText({QStringLiteral("a\"b"), QStringLiteral("c d"), QStringLiteral("e")}),
            QStringLiteral("\"a\"\"b\",\"c d\",e"));
}

}  // namespace
}  // namespace parvex::settings
