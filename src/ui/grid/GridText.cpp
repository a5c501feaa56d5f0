/*
 * Holds the English texts of the built-in strings, indexed by GridText value, alongside a
 * process-wide table of optional replacements. GridString returns the replacement when one is set
 * and the English text otherwise. Replacements are matched by English text, so one call can
 * replace several ids that share a text, such as the two "AND" and the two "OR" entries.
 * FileDialogFilter converts a pipe-separated filter list into the form Qt's file dialogs take.
 */
#include "ui/grid/GridText.h"

#include <array>
#include <optional>

namespace parvex::ui::grid {
namespace {

// English texts in the order of GridText.
constexpr std::array kEnglish = {
    "You cannot create recursive levels",
    "Confirm",
    "Delete record?",
    "Delete all selected records?",
    "<No data to display>",
    "Click here to add a new row",
    "<Filter is Empty>",
    "Customization",
    "Columns",
    "Drag a column header here to group by that column",
    "Customize...",
    "Click here to show/hide/move columns",
    "Bands",
    "Click here to show/hide/move bands",
    "Rows",
    "Missing an intermediary component!\nPlease add a %s component to the form.",
    "cxGrid does not exist",
    "Component does not exist",
    "Import error",
    "Grid view does not exist",
    "Active grid level does not exist",
    "Can't create the export output file",
    "equals",
    "does not equal",
    "is less than",
    "is less than or equal to",
    "is greater than",
    "is greater than or equal to",
    "like",
    "not like",
    "between",
    "not between",
    "in",
    "not in",
    "is yesterday",
    "is today",
    "is tomorrow",
    "is last week",
    "is last month",
    "is last year",
    "is this week",
    "is this month",
    "is this year",
    "is next week",
    "is next month",
    "is next year",
    "and",
    "or",
    "not",
    "blank",
    "is blank",
    "is not blank",
    "begins with",
    "does not begin with",
    "ends with",
    "does not end with",
    "contains",
    "does not contain",
    "(All)",
    "(Custom...)",
    "(Blanks)",
    "(NonBlanks)",
    "AND",
    "OR",
    "NOT AND",
    "NOT OR",
    "Filter",
    "Add &Condition",
    "Add &Group",
    "&Remove Row",
    "Clear &All",
    "press the button to add a new condition",
    "applies to the following conditions",
    "<root>",
    "<empty>",
    "Can't build filter from source",
    "Custom Filter",
    "Invalid value",
    "Use",
    "to represent any single character",
    "to represent any series of characters",
    "AND",
    "OR",
    "Show rows where:",
    "Filter builder",
    "untitled.flt",
    "Open an existing filter",
    "Save the active filter to file",
    "&Save As...",
    "&Open...",
    "&Apply",
    "OK",
    "Cancel",
    "Filters (*.flt)|*.flt",
    "Footer",
    "Row indicator",
    "Group by box",
    "New item row",
    "Filter box",
};
// Compilation fails if the enum and the array differ in length. The entries must also follow the
// enum's order, because the array is indexed by enum value.
static_assert(kEnglish.size() == static_cast<size_t>(GridText::RowsFilterBox) + 1);

// Function-local static, created on first use and sized by the same length as the English array.
std::array<std::optional<QString>, kEnglish.size()>& Replacements() {
  static std::array<std::optional<QString>, kEnglish.size()> replacements;
  return replacements;
}

}  // namespace

int GridTextCount() { return static_cast<int>(kEnglish.size()); }

QString GridEnglishText(GridText id) {
  // at() throws std::out_of_range for an id outside the array.
  return QString::fromUtf8(kEnglish.at(static_cast<size_t>(id)));
}

QString GridString(GridText id) {
  const auto& replacement = Replacements().at(static_cast<size_t>(id));
  return replacement ? *replacement : GridEnglishText(id);
}

// The loop never stops at the first match, so every entry with this English text is replaced. The
// match is exact and case-sensitive. Returns true if at least one entry was replaced.
bool ReplaceResourceString(const QString& english, const QString& replacement) {
  bool found = false;
  for (size_t i = 0; i < kEnglish.size(); ++i) {
    if (english == QString::fromUtf8(kEnglish[i])) {
      Replacements()[i] = replacement;
      found = true;
    }
  }
  return found;
}

void ResetResourceStrings() {
  for (auto& replacement : Replacements()) replacement.reset();
}

int ReplacedResourceStringCount() {
  int count = 0;
  // Counts ids, not calls. One call that matched two ids adds two.
  for (const auto& replacement : Replacements()) count += replacement.has_value() ? 1 : 0;
  return count;
}

// Takes the parts as pairs of description and patterns. For example, "Text|*.txt;*.csv" gives
// "Text (*.txt *.csv)". "Filters (*.flt)|*.flt" stays "Filters (*.flt)", because the description
// already contains its pattern. Filters are joined with ";;".
QString FileDialogFilter(const QString& platformFilter) {
  const QStringList parts = platformFilter.split(u'|');
  QStringList filters;
  // `i + 1 < size` stops before a description that has no pattern after it.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    filters << (description.contains(patterns)
                    ? description
                    : description + QStringLiteral(" (") + patterns + u')');
  }
  // A trailing unpaired part becomes a filter of its own, unless it is empty, as after a closing
  // '|'.
  if (parts.size() % 2 == 1 && !parts.back().isEmpty()) filters << parts.back();
  return filters.join(QStringLiteral(";;"));
}

}  // namespace parvex::ui::grid
