/*
 * Checks the Turkish text table and the resource string store it feeds. TurkishGridTexts lists
 * English and Turkish pairs. RegisterTurkishGridTexts replaces each built-in text whose English
 * wording matches, after which GridString returns the replacement while GridEnglishText keeps the
 * English. Replacements live in shared state, so the fixture resets them around every test.
 */
#include <gtest/gtest.h>

#include "ui/grid/GridText.h"
#include "ui/grid/TurkishGridTexts.h"

namespace parvex::ui::grid {
namespace {

class GridTextsTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps one test's registration from changing the texts another test
  // expects.
  void SetUp() override { ResetResourceStrings(); }
  void TearDown() override { ResetResourceStrings(); }
};

// Every Turkish row must land on a built-in text; a typo in an English key would be lost silently.
TEST_F(GridTextsTest, EveryTurkishRowReplacesABuiltInText) {
  const auto rows = TurkishGridTexts();
  // The same count, 94, is expected from ReplacedResourceStringCount after registration in
  // RegisteringTwiceDoesNotDuplicate.
  ASSERT_EQ(rows.size(), 94u);
  RegisterTurkishGridTexts();
  for (const TurkishGridText& row : rows) {
    const QString english = QString::fromUtf8(row.english);
    bool found = false;
    // The loop scans every id instead of stopping at the first match, because one English wording
    // can belong to several ids.
    for (int id = 0; id < GridTextCount(); ++id) {
      if (GridEnglishText(static_cast<GridText>(id)) != english) continue;
      found = true;
      EXPECT_EQ(GridString(static_cast<GridText>(id)), QString::fromUtf8(row.turkish))
          << row.english;
    }
    EXPECT_TRUE(found) << "no built-in text " << row.english;
  }
}

TEST_F(GridTextsTest, AndAndOrAreTwoDistinctStringsBothReplaced) {
  // The two ids share their English wording yet stay distinct, and registration must replace both.
  EXPECT_EQ(GridEnglishText(GridText::FilterBoxAnd), GridEnglishText(GridText::CustomFilterAnd));
  RegisterTurkishGridTexts();
  for (const GridText id : {GridText::FilterBoxAnd, GridText::CustomFilterAnd}) {
    EXPECT_EQ(GridString(id), QStringLiteral("VE"));
  }
  for (const GridText id : {GridText::FilterBoxOr, GridText::CustomFilterOr}) {
    EXPECT_EQ(GridString(id), QStringLiteral("VEYA"));
  }
  // Placeholders such as %s and the line break are carried over into the replacement.
  EXPECT_EQ(GridString(GridText::MissingIntermediary),
            QStringLiteral("Bulunamayan aracı bileşen!\nLütfen bir %s bileşeni forma ekleyin."));
  EXPECT_EQ(GridString(GridText::BuilderFileFilter), QStringLiteral("Filtreler (*.flt)|*.flt"));
}

TEST_F(GridTextsTest, RegisteringTwiceDoesNotDuplicate) {
  RegisterTurkishGridTexts();
  const int once = ReplacedResourceStringCount();
  // A second registration overwrites the same keys, so the count stays at 94.
  RegisterTurkishGridTexts();
  EXPECT_EQ(ReplacedResourceStringCount(), once);
  EXPECT_EQ(once, 94);
  EXPECT_EQ(GridString(GridText::DeleteRecord), QStringLiteral("Kayıt silinsin mi ?"));
}

TEST_F(GridTextsTest, ReplacementOverwritesAndKeepsThePlatformText) {
  // Replacing the same key twice succeeds both times, the last text wins, and it is counted once.
  EXPECT_TRUE(ReplaceResourceString(QStringLiteral("Confirm"), QStringLiteral("first")));
  EXPECT_TRUE(ReplaceResourceString(QStringLiteral("Confirm"), QStringLiteral("second")));
  EXPECT_EQ(GridString(GridText::Confirm), QStringLiteral("second"));
  EXPECT_EQ(GridEnglishText(GridText::Confirm), QStringLiteral("Confirm"));
  EXPECT_EQ(ReplacedResourceStringCount(), 1);
  // An English text with no built-in match is refused and adds nothing to the count.
  EXPECT_FALSE(ReplaceResourceString(QStringLiteral("No such text"), QStringLiteral("x")));
  EXPECT_EQ(ReplacedResourceStringCount(), 1);
}

TEST_F(GridTextsTest, FileFilterBecomesAFileDialogFilter) {
  // Converts "description|patterns" pairs into file dialog filters: semicolons in the patterns
  // become spaces inside brackets, and pairs join with ";;". When the description already ends
  // with its bracketed pattern, as in the first example, the pattern is not added again.
  EXPECT_EQ(FileDialogFilter(QStringLiteral("Filtreler (*.flt)|*.flt")),
            QStringLiteral("Filtreler (*.flt)"));
  EXPECT_EQ(FileDialogFilter(QStringLiteral("Text|*.txt;*.csv|All|*")),
            QStringLiteral("Text (*.txt *.csv);;All (*)"));
}

}  // namespace
}  // namespace parvex::ui::grid
