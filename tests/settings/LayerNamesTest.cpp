#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QLocale>

#include "settings/LayerList.h"

namespace parvex::settings {
namespace {

// One candidate layer name and whether it should count as a sheet layer.
struct SheetNameCase {
  const char16_t* name;
  bool sheet;
};

// Lets gtest print a case as its name instead of raw bytes.
void PrintTo(const SheetNameCase& c, std::ostream* os) {
  *os << QString::fromUtf16(c.name).toStdString();
}

class SettingsSheetLayerNameTest : public ::testing::TestWithParam<SheetNameCase> {};

TEST_P(SettingsSheetLayerNameTest, FollowsTheSixLetterPrefix) {
  EXPECT_EQ(IsSheetLayerName(QString::fromUtf16(GetParam().name)), GetParam().sheet)
      << QString::fromUtf16(GetParam().name).toStdString();
}

// Only names that begin with the upper-case letters PINDEX, or with İ in place of the I, are sheet
// layers. Any lower-case letter, a missing letter, a leading character or a dotless ı gives false,
// and the empty name is false too.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSheetLayerNameTest,
    ::testing::Values(SheetNameCase{u"PINDEX", true}, SheetNameCase{u"PINDEX1000", true},
                      SheetNameCase{u"PİNDEX_5000", true}, SheetNameCase{u"PİNDEX", true},
                      SheetNameCase{u"pindex", false}, SheetNameCase{u"Pindex", false},
                      SheetNameCase{u"PINDEx", false}, SheetNameCase{u"PINDE", false},
                      SheetNameCase{u"XPINDEX", false}, SheetNameCase{u" PINDEX", false},
                      SheetNameCase{u"PıNDEX", false}, SheetNameCase{u"", false}));

TEST(SettingsSortedLayerNamesTest, IgnoresCaseInAnyLocale) {
  // Holds in the C locale and in Turkish alike (the suite also runs under tr_TR.UTF-8).
  const QStringList names = {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a2"),
                             QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B1")};
  // Comparison ignores case, so "a2" lands between "a" and "b" and "B1" after "b"; of the equal
  // pair, "A" is expected before "a".
  EXPECT_EQ(SortedLayerNames(names),
            (QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("a2"),
                         QStringLiteral("b"), QStringLiteral("B1"), QStringLiteral("C")}));
}

TEST(SettingsSortedLayerNamesTest, TurkishCollationPlacesTurkishLetters) {
  const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
  const QStringList names = {
      QStringLiteral("Dere"),  QStringLiteral("İrtifak"), QStringLiteral("ırmak"),
      QStringLiteral("Çay"),   QStringLiteral("Cadde"),   QStringLiteral("Imar"),
      QStringLiteral("Şerit"), QStringLiteral("Sınır"),   QStringLiteral("Ada")};
  EXPECT_EQ(
      SortedLayerNames(names, turkish),
      (QStringList{QStringLiteral("Ada"), QStringLiteral("Cadde"), QStringLiteral("Çay"),
                   QStringLiteral("Dere"), QStringLiteral("Imar"), QStringLiteral("ırmak"),
                   QStringLiteral("İrtifak"), QStringLiteral("Sınır"), QStringLiteral("Şerit")}));
}

}  // namespace
}  // namespace parvex::settings
