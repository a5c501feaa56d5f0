/*
 * Finds the rows of the parcel list that a parcel name names. SplitParcelName splits off an
 * optional neighbourhood before the last two slashes. ParcelListRows compares each row's
 * block/parcel with the rest, and its neighbourhood column only when the name carries one.
 */
#include "cadastre/review/ParcelListRows.h"

#include "cadastre/review/ZoomToParcel.h"
#include "data/Dataset.h"

namespace parvex::cadastre::review {

// "A/12/5" gives neighbourhood "A" and parcel "12/5"; "12/5" has no second slash and is returned
// whole, without a neighbourhood.
NamedParcel SplitParcelName(const QString& name) {
  const qsizetype parcel_slash = name.lastIndexOf(QLatin1Char('/'));
  const qsizetype block_slash =
      parcel_slash > 0 ? name.lastIndexOf(QLatin1Char('/'), parcel_slash - 1) : -1;
  if (block_slash < 0) return {false, {}, name};
  return {true, name.left(block_slash), name.mid(block_slash + 1)};
}

std::vector<int> ParcelListRows(const data::Dataset& parcels, const QString& name) {
  const NamedParcel wanted = SplitParcelName(name);
  const int block_column = parcels.FieldIndex(QStringLiteral("ADANO"));
  const int parcel_column = parcels.FieldIndex(QStringLiteral("PARSELNO"));
  const int neighbourhood_column = parcels.FieldIndex(QStringLiteral("MAHALLE"));
  std::vector<int> rows;
  for (int row = 0; row < parcels.RecordCount(); ++row) {
    if (ParcelName(parcels.ValueAt(row, block_column).toString(),
                   parcels.ValueAt(row, parcel_column).toString()) != wanted.parcel)
      continue;
    if (wanted.with_neighbourhood &&
        parcels.ValueAt(row, neighbourhood_column).toString() != wanted.neighbourhood)
      continue;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace parvex::cadastre::review
