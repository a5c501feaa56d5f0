#include "ui/grid/GridSortKeys.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "ui/grid/GridFilter.h"

namespace parvex::ui::grid {
namespace {

// The text a value holds, read in place; null when it holds no text.
const QString* TextIn(const QVariant* value) {
  return value->typeId() == QMetaType::QString ? static_cast<const QString*>(value->constData())
                                               : nullptr;
}

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// One field's values as keys that compare as CompareValues compares the values: numbers as
// doubles, texts ignoring case (ASCII texts folded once, others folded at each comparison).
struct FieldKeys {
  enum class Kind { Number, Ascii, Text } kind = Kind::Number;
  std::vector<char> blank;
  std::vector<double> numbers;
  std::vector<std::string> ascii;
  std::vector<quint64> prefix;  // the first eight bytes of `ascii`, compared first
  std::vector<QString> texts;

  int Compare(int a, int b) const {
    if (blank[a] || blank[b]) return blank[a] == blank[b] ? 0 : (blank[a] ? -1 : 1);
    switch (kind) {
      case Kind::Number:
        return numbers[a] < numbers[b] ? -1 : (numbers[a] > numbers[b] ? 1 : 0);
      case Kind::Ascii: {
        if (prefix[a] != prefix[b]) return prefix[a] < prefix[b] ? -1 : 1;
        const int c = ascii[a].compare(ascii[b]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
      case Kind::Text: {
        const int c = QString::compare(texts[a], texts[b], Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
      }
    }
    return 0;
  }
};

// Empty when the values are not all numbers or all texts.
std::optional<FieldKeys> KeysOf(const std::vector<QVariant>& values) {
  FieldKeys keys;
  const size_t rows = values.size();
  keys.blank.resize(rows);
  bool numbers = true;
  bool texts = true;
  bool ascii = true;
  for (size_t row = 0; row < rows; ++row) {
    const QVariant& value = values[row];
    if (const QString* text = TextIn(&value)) {
      keys.blank[row] = value.isNull() || text->isEmpty();
      if (keys.blank[row]) continue;
      numbers = false;
      ascii = ascii && IsAscii(*text);
    } else if (keys.blank[row] = IsBlank(value); keys.blank[row]) {
      continue;
    } else if (IsNumberType(value)) {
      texts = false;
      numbers = numbers && !std::isnan(value.toDouble());
    } else {
      return std::nullopt;
    }
    if (!numbers && !texts) return std::nullopt;
  }
  if (numbers) {
    keys.kind = FieldKeys::Kind::Number;
    keys.numbers.resize(rows);
    for (size_t row = 0; row < rows; ++row) {
      if (!keys.blank[row]) keys.numbers[row] = values[row].toDouble();
    }
  } else if (ascii) {
    keys.kind = FieldKeys::Kind::Ascii;
    keys.ascii.resize(rows);
    keys.prefix.resize(rows);
    for (size_t row = 0; row < rows; ++row) {
      if (keys.blank[row]) continue;
      const QString& text = *TextIn(&values[row]);
      std::string& folded = keys.ascii[row];
      folded.resize(text.size());
      quint64 prefix = 0;
      for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        folded[i] = static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
        if (i < 8) prefix |= quint64(static_cast<unsigned char>(folded[i])) << (56 - 8 * i);
      }
      keys.prefix[row] = prefix;
    }
  } else {
    keys.kind = FieldKeys::Kind::Text;
    keys.texts.resize(rows);
    for (size_t row = 0; row < rows; ++row) {
      if (!keys.blank[row]) keys.texts[row] = *TextIn(&values[row]);
    }
  }
  return keys;
}

}  // namespace

int SortOrder(const QVariant& a, const QVariant& b) {
  const bool blank_a = IsBlank(a);
  const bool blank_b = IsBlank(b);
  if (blank_a || blank_b) return blank_a == blank_b ? 0 : (blank_a ? -1 : 1);
  return CompareValues(a, b).value_or(0);
}

std::vector<int> RankRows(const std::vector<std::vector<QVariant>>& fields) {
  if (fields.empty()) return {};
  const size_t rows = fields.front().size();
  std::vector<FieldKeys> keys;
  for (const auto& values : fields) {
    if (values.size() != rows) return {};
    auto field = KeysOf(values);
    if (!field) return {};
    keys.push_back(std::move(*field));
  }
  const auto compare = [&keys](int a, int b) {
    for (const FieldKeys& field : keys) {
      if (const int c = field.Compare(a, b); c != 0) return c;
    }
    return 0;
  };
  // Rows are sorted by a 64-bit head of their first key, which orders them as the key does
  // wherever two heads differ, and by the whole keys only where the heads are equal; the heads
  // lie side by side in memory, the keys do not.
  struct Entry {
    quint64 head;
    int row;
  };
  std::vector<Entry> entries(rows);
  const FieldKeys& first = keys.front();
  for (size_t row = 0; row < rows; ++row) {
    quint64 head = 0;  // blanks, and all rows when the key has no head
    if (!first.blank[row] && first.kind == FieldKeys::Kind::Ascii) head = first.prefix[row];
    if (!first.blank[row] && first.kind == FieldKeys::Kind::Number) {
      const auto bits = std::bit_cast<quint64>(first.numbers[row]);
      head = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
    }
    entries[row] = {head, static_cast<int>(row)};
  }
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    return compare(a.row, b.row) < 0;
  });
  std::vector<int> order(rows);
  for (size_t i = 0; i < rows; ++i) order[i] = entries[i].row;
  std::vector<int> rank(rows);
  int next = 0;
  for (size_t i = 0; i < rows; ++i) {
    if (i > 0 && compare(order[i - 1], order[i]) < 0) ++next;
    rank[order[i]] = next;
  }
  return rank;
}

}  // namespace parvex::ui::grid
