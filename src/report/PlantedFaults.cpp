/*
 * Reads ";"-separated finding lists and turns a report's findings into the same shape. It then
 * counts, kind by kind, how a list of planted faults compares with the findings.
 * ReadListedFindings builds ListedFinding rows from a file, finding each column by its header
 * name. ListFindings builds the same rows from a Report's placed and unplaced findings.
 * CompareFindings pairs each planted row with at most one found row, and SameValue gives the
 * tolerance it uses for values.
 */
#include "report/PlantedFaults.h"

#include <QFile>
#include <QStringList>
#include <cmath>

#include "common/Error.h"
#include "report/Report.h"
#include "report/ReportTexts.h"

namespace parvex::report {

namespace {

/// The fields of one line; a field in double quotes may hold `;` and doubled quotes.
QStringList SplitLine(const QString& line) {
  // A quote starts quoting anywhere in a field and is itself dropped, so the line a;"b;c";d gives
  // the fields a, b;c and d. An empty line still yields one empty field.
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      // Inside quoting, a doubled quote adds one quote and skips its second half, so "x""y" gives
      // x"y.
      if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
        field += c;
        ++i;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u';') {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

/// Values are shown to the millimetre (square millimetre): two that round alike are one value.
/// An area outside its tolerance is the difference of two areas the project stores to the
/// square centimetre: the new area's last digit may round either way from the drawing's
/// coordinates, so one unit of it is the same value.
bool SameValue(const QString& kind, double a, double b) {
  // For example, 12.345 and 12.3459 differ by 0.0009 and are one value. For tecviz_disi, 1.23 and
  // 1.24 are one value, since their difference of 0.01 is below 0.0101.
  const double within = kind == QStringLiteral("tecviz_disi") ? 0.0101 : 0.0015;
  return std::abs(a - b) < within;
}

}  // namespace

std::vector<ListedFinding> ReadListedFindings(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw BadInput(text::kListUnreadable.arg(path, file.errorString()));
  }
  QString content = QString::fromUtf8(file.readAll());
  // A leading UTF-8 byte order mark is dropped so that the first header name compares equal to its
  // column name.
  if (content.startsWith(QChar(0xfeff))) content.remove(0, 1);
  QStringList lines = content.split(u'\n');
  // An empty file yields an empty header, which ends in the missing-columns error below.
  const QStringList header = SplitLine(lines.takeFirst().trimmed());
  const qsizetype kind = header.indexOf(QStringLiteral("tur"));
  const qsizetype block = header.indexOf(QStringLiteral("ada"));
  const qsizetype parcel = header.indexOf(QStringLiteral("parsel"));
  const qsizetype value = header.indexOf(QStringLiteral("deger"));
  if (kind < 0 || block < 0 || parcel < 0 || value < 0) {
    throw BadInput(text::kListColumnsMissing.arg(path));
  }
  // The highest column index needed; rows with no field at that index are skipped silently.
  const qsizetype needed = std::max({kind, block, parcel, value});
  std::vector<ListedFinding> rows;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    // A trailing carriage return is cut so that the last field compares exactly.
    const QStringList fields = SplitLine(line.endsWith(u'\r') ? line.chopped(1) : line);
    if (fields.size() <= needed) continue;
    ListedFinding row{fields[kind], fields[block], fields[parcel], std::nullopt};
    bool ok = false;
    const double number = fields[value].toDouble(&ok);
    if (ok) row.value = number;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ListedFinding> ListFindings(const Report& report) {
  std::vector<ListedFinding> rows;
  // Placed findings come first, then unplaced ones. This order decides which row CompareFindings
  // pairs first when two rows are alike.
  for (const auto* list : {&report.findings, &report.unplaced}) {
    for (const Finding& f : *list) rows.push_back({KindCode(f.kind), f.block, f.parcel, f.value});
  }
  return rows;
}

std::vector<KindTally> CompareFindings(const std::vector<ListedFinding>& planted,
                                       const std::vector<ListedFinding>& found) {
  std::vector<KindTally> tallies;
  // Seeding one tally per report kind, in enum order, puts those kinds first. The lambda appends
  // any other kind when it first meets it.
  for (int k = 0; k < kFindingKinds; ++k) tallies.push_back({KindCode(FindingKind(k))});
  const auto tally = [&](const QString& kind) -> KindTally& {
    for (KindTally& t : tallies) {
      if (t.kind == kind) return t;
    }
    tallies.push_back({kind});
    return tallies.back();
  };
  std::vector<bool> used(found.size(), false);
  for (const ListedFinding& fault : planted) {
    ++tally(fault.kind).planted;
    bool matched = false;
    // Greedy matching: the first unused found row with the same kind, block and parcel and an
    // agreeing value is taken, with no backtracking.
    for (std::size_t i = 0; i < found.size() && !matched; ++i) {
      const ListedFinding& f = found[i];
      if (used[i] || f.kind != fault.kind || f.block != fault.block || f.parcel != fault.parcel) {
        continue;
      }
      // A planted value needs a found value within SameValue; a planted row without a value
      // accepts any found value or none.
      if (fault.value && !(f.value && SameValue(fault.kind, *f.value, *fault.value))) continue;
      used[i] = true;
      matched = true;
    }
    ++(matched ? tally(fault.kind).found : tally(fault.kind).missed);
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!used[i]) ++tally(found[i].kind).extra;
  }
  std::vector<KindTally> shown;
  for (const KindTally& t : tallies) {
    // Kinds that were neither planted nor found are dropped; a missed count cannot exist without a
    // planted one.
    if (t.planted > 0 || t.found > 0 || t.extra > 0) shown.push_back(t);
  }
  return shown;
}

}  // namespace parvex::report
