/*
 * Checks the Turkish-aware case helpers and SplitDelimited against tables of input and expected
 * text. The tables are looped over with the input echoed on failure. Case tests show which letters
 * each mapping touches and where title case starts a word. Split tests cover trimming, blanks and
 * control characters, quoting, other delimiters and an embedded NUL.
 */
#include "geometry/TextHelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "support/QtPrinters.h"

namespace parvex::geometry {
namespace {

struct CaseRow {
  const char* input;
  const char* expected;
};

// Source literals are UTF-8, so fromUtf8 is needed for letters such as ğ and İ to arrive as single
// characters.
QString U(const char* text) { return QString::fromUtf8(text); }

// Dotted i becomes İ and dotless ı becomes I. Plain ASCII letters are raised too, but other
// accented letters, even ß, stay unchanged.
TEST(TurkishCase, UpperCaseMapsDottedAndDotlessI) {
  const CaseRow rows[] = {
      {"ağaçlı yol", "AĞAÇLI YOL"},
      {"istasyon", "İSTASYON"},
      {"çğıöşü", "ÇĞIÖŞÜ"},
      {"qwx", "QWX"},
      {"İIÇ Ab1/-", "İIÇ AB1/-"},
      {"âéß", "âéß"},  // other accented letters are not Turkish letters
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TurkishUpperCase(U(row.input)), U(row.expected)) << row.input;
  }
}

TEST(TurkishCase, LowerCaseUsesTheLetterMaps) {
  const CaseRow rows[] = {
      {"IĞDIR İSTANBUL", "ığdır istanbul"},
      {"ÇÖŞÜĞ", "çöşüğ"},
      {"QUEEN", "Queen"},  // Q is in neither map
      {"ÂÉ 12-/", "ÂÉ 12-/"},
      {"abc", "abc"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TurkishLowerCase(U(row.input)), U(row.expected)) << row.input;
  }
}

// Only a space starts a word, so after a hyphen or a tab the letters are lowered. A Q keeps its
// capital because lower casing leaves it alone.
TEST(TurkishCase, TitleCaseStartsWordsOnlyAfterABlank) {
  const CaseRow rows[] = {
      {"AHMET IŞIK", "Ahmet Işık"},
      {"İSMAİL", "İsmail"},
      {"ALİ-VELİ", "Ali-veli"},
      {"ırmak kıyısı", "Irmak Kıyısı"},
      {"ALİ\tVELİ", "Ali\tveli"},  // a tab does not start a word
      {" ali  veli", " Ali  Veli"},
      {"QUQ KQ", "QuQ KQ"},  // a Q inside a word stays a capital
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TurkishTitleCase(U(row.input)), U(row.expected)) << row.input;
  }
}

struct SplitRow {
  const char* input;
  QStringList expected;
};

// Blanks around the delimiter are dropped, but a blank inside a piece splits it. Control
// characters count as blanks. Empty or all-blank input gives no pieces, while a bare "/" gives two
// empty ones.
TEST(SplitDelimited, CutsNamesAtTheDelimiterBlanksAndControls) {
  const SplitRow rows[] = {
      {"101/12", {"101", "12"}},
      {"101 /12", {"101", "12"}},
      {"101/ 12", {"101", "12"}},
      {"101 A/12", {"101", "A", "12"}},
      {"101/12/3", {"101", "12", "3"}},
      {"101/", {"101", ""}},
      {"101 / ", {"101", ""}},
      {"/12", {"", "12"}},
      {"101//12", {"101", "", "12"}},
      {"/", {"", ""}},
      {"", {}},
      {"   ", {}},
      {"  101\t/\r\n12  ", {"101", "12"}},
      {"\x01"
       "101\x1f/12",
       {"101", "12"}},
      {"Ç/ş", {"Ç", "ş"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SplitDelimited(u'/', U(row.input)), row.expected) << row.input;
  }
}

// A doubled quote inside quotes is one literal quote. Text right after a closing quote starts a
// new piece, and an unclosed quote keeps the rest as it stands.
TEST(SplitDelimited, QuotedPiecesKeepDelimitersAndBlanks) {
  const SplitRow rows[] = {
      {"\"101/5\"/12", {"101/5", "12"}},   {"\"Ali Veli\"/3", {"Ali Veli", "3"}},
      {"\"a\"\"b\"/c", {"a\"b", "c"}},     {"\"\"/12", {"", "12"}},
      {"\"ab\"cd/12", {"ab", "cd", "12"}}, {"\"unclosed/12", {"unclosed/12"}},
      {"ab\"c/d", {"ab\"c", "d"}},  // a quote inside a piece is an ordinary character
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SplitDelimited(u'/', U(row.input)), row.expected) << row.input;
  }
}

TEST(SplitDelimited, OtherDelimiterAndEmbeddedNul) {
  EXPECT_EQ(SplitDelimited(u';', U("YAPI;BİNA;")), (QStringList{"YAPI", "BİNA", ""}));
  // The length 5 is given explicitly so the NUL after "12" stays in the string, where it is
  // dropped like a control character.
  EXPECT_EQ(SplitDelimited(u'/', QString::fromUtf16(u"12\u0000/3", 5)), (QStringList{"12", "3"}));
}

}  // namespace
}  // namespace parvex::geometry
