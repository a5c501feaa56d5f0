/*
 * Maps case by the Turkish alphabet and splits delimited names. Upper case uses a switch for the
 * seven Turkish-specific small letters, then an ASCII shift. Lower case looks a character up in
 * kCapitals and takes the small letter at the same position, so the two tables must stay aligned.
 * Title case mixes both per character. SplitDelimited walks the UTF-16 buffer with a single
 * pointer.
 */
#include "geometry/TextHelpers.h"

#include <string_view>

namespace parvex::geometry {
namespace {

// The Turkish alphabet's capitals and small letters, position for position (Q is in neither).
constexpr std::u16string_view kCapitals = u"AEİRLIDKNMYUSTBOÜŞZGHÇĞCVPÖFJWX";
constexpr std::u16string_view kSmallLetters = u"aeirlıdknmyustboüşzghçğcvpöfjwx";
// TurkishLowerChar reuses a capital's index in kSmallLetters, so both tables must have the same
// length and order.
static_assert(kCapitals.size() == 31 && kSmallLetters.size() == 31);

constexpr char16_t kBlank = u' ';
constexpr char16_t kQuote = u'"';

// Every code from 0 to 32 counts as a blank, so control characters separate pieces just as the
// space does.
bool IsSeparatorSpace(char16_t c) { return c <= kBlank; }

}  // namespace

QChar TurkishUpperChar(QChar c) {
  const char16_t u = c.unicode();
  switch (u) {
    case u'i':
      return QChar(u'İ');
    case u'ı':
      return QChar(u'I');
    case u'ç':
      return QChar(u'Ç');
    case u'ğ':
      return QChar(u'Ğ');
    case u'ö':
      return QChar(u'Ö');
    case u'ş':
      return QChar(u'Ş');
    case u'ü':
      return QChar(u'Ü');
    default:
      break;
  }
  // This covers the ASCII letters the switch leaves, e.g. 'b' - 'a' + 'A' gives 'B'.
  if (u >= u'a' && u <= u'z') return QChar(char16_t(u - u'a' + u'A'));
  return c;
}

QString TurkishUpperCase(const QString& text) {
  QString result(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) result[i] = TurkishUpperChar(text[i]);
  return result;
}

namespace {

QChar TurkishLowerChar(QChar c) {
  const auto at = kCapitals.find(c.unicode());
  return at == std::u16string_view::npos ? c : QChar(kSmallLetters[at]);
}

}  // namespace

QString TurkishLowerCase(const QString& text) {
  QString result(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) result[i] = TurkishLowerChar(text[i]);
  return result;
}

QString TurkishTitleCase(const QString& text) {
  QString result(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool word_start = i == 0 || text[i - 1].unicode() == kBlank;
    result[i] = word_start ? TurkishUpperChar(text[i]) : TurkishLowerChar(text[i]);
  }
  return result;
}

QStringList SplitDelimited(QChar delimiter, const QString& text) {
  QStringList pieces;
  const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
  const char16_t* const end = p + text.size();
  const char16_t delim = delimiter.unicode();
  const auto skip_spaces = [&] {
    while (p != end && IsSeparatorSpace(*p)) ++p;
  };

  skip_spaces();
  while (p != end) {
    if (*p == kQuote) {
      // A quoted piece: up to the closing quote, a doubled quote standing for one.
      ++p;
      QString piece;
      while (p != end) {
        if (*p == kQuote) {
          if (p + 1 != end && p[1] == kQuote) {
            piece.append(QChar(kQuote));
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        piece.append(QChar(*p));
        ++p;
      }
      pieces.append(piece);
    } else {
      const char16_t* start = p;
      while (p != end && !IsSeparatorSpace(*p) && *p != delim) ++p;
      pieces.append(QString(reinterpret_cast<const QChar*>(start), p - start));
    }
    skip_spaces();
    // Only one delimiter is consumed per pass. In "a//b" the second '/' is met at the start of the
    // next pass, the unquoted scan stops at once, and an empty piece is added between "a" and "b".
    if (p != end && *p == delim) {
      ++p;
      skip_spaces();
      // Nothing but blanks after the delimiter: the last piece is empty.
      if (p == end) pieces.append(QString());
    }
  }
  return pieces;
}

}  // namespace parvex::geometry
