/*
 * Parses and writes the comma-list text that stored role values pass through. SplitCommaText walks
 * the text with one cursor, and JoinCommaText quotes only items that would otherwise split apart.
 * NormaliseCommaText chains the two, so any stored text comes back in one form.
 */
#include "settings/CommaText.h"

namespace parvex::settings {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';

bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

}  // namespace

QStringList SplitCommaText(const QString& text) {
  QStringList items;
  int end = int(text.indexOf(QChar(0)));
  if (end < 0) end = int(text.size());
  int p = 0;
  auto skip_blanks = [&] {
    while (p < end && IsBlank(text[p])) ++p;
  };
  skip_blanks();
  while (p < end) {
    QString item;
    // A quoted item with no closing quote runs to `end`. Text right after a closing quote is not
    // joined to it: `"a"b` gives the items "a" and "b".
    if (text[p] == kQuote) {
      ++p;
      while (p < end) {
        if (text[p] == kQuote) {
          ++p;
          if (p >= end || text[p] != kQuote) break;
        }
        item += text[p];
        ++p;
      }
    } else {
      const int start = p;
      while (p < end && text[p].unicode() > 32 && text[p] != kComma) ++p;
      item = text.mid(start, p - start);
    }
    items << item;
    skip_blanks();
    if (p < end && text[p] == kComma) {
      // Trace of `a, "b,c" ,`: the items are "a" and "b,c", then this comma is the last character,
      // so the empty third item is added here.
      if (p + 1 >= end) items << QString();
      do {
        ++p;
      } while (p < end && IsBlank(text[p]));
    }
  }
  return items;
}

QString JoinCommaText(const QStringList& items) {
  // Without this the join would give empty text, which splits back to no items at all.
  if (items.size() == 1 && items.first().isEmpty()) return QStringLiteral("\"\"");
  QStringList parts;
  parts.reserve(items.size());
  for (const QString& item : items) {
    bool quote = false;
    for (QChar c : item) {
      if (c.unicode() == 0) break;
      if (c == kQuote || c == kComma || IsBlank(c)) {
        quote = true;
        break;
      }
    }
    if (quote) {
      QString quoted = item;
      quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
      parts << kQuote + quoted + kQuote;
    } else {
      parts << item;
    }
  }
  return parts.join(kComma);
}

QString NormaliseCommaText(const QString& text) { return JoinCommaText(SplitCommaText(text)); }

}  // namespace parvex::settings
