#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace parvex::report {

struct Report;

/// A finding as `bulgular.csv` lists it, or as a list of planted faults (`sample-faults.csv`)
/// expects it: its kind code (`tur`), parcel and value (none for kinds without a number).
struct ListedFinding {
  QString kind;
  QString block;
  QString parcel;
  std::optional<double> value;
};

/// The comparison of the planted faults of one kind with the findings of that kind.
struct KindTally {
  QString kind;
  int planted = 0;
  int found = 0;   ///< planted faults with their finding
  int missed = 0;  ///< planted faults without one
  int extra = 0;   ///< findings that answer no planted fault
};

/// The rows of a `;`-separated file with a header row naming at least `tur`, `ada`, `parsel` and
/// `deger` (as `bulgular.csv` and `sample-faults.csv` do); fields may be quoted as
/// `bulgular.csv` quotes them.
/// \throws BadInput when the file cannot be read or lacks one of those columns.
std::vector<ListedFinding> ReadListedFindings(const QString& path);

/// The findings of a collected report, placed or not, as `bulgular.csv` lists them.
std::vector<ListedFinding> ListFindings(const Report& report);

/// Matches each planted fault with a finding of its kind on its parcel with its value to the
/// millimetre (any value when the fault expects none), each finding at most once. One tally for
/// every kind that is planted or found: the report's kinds in its order, then any other.
std::vector<KindTally> CompareFindings(const std::vector<ListedFinding>& planted,
                                       const std::vector<ListedFinding>& found);

}  // namespace parvex::report
