#include "cadastre/labels/LabelRows.h"

#include "cadastre/Neighbourhoods.h"
#include "data/Dataset.h"

namespace parvex::cadastre::labels {

namespace {

/// Joins a neighbourhood id and a name; the control character stands in neither.
QString Key(const QString& neighbourhood, const QString& name) {
  return NeighbourhoodKey(neighbourhood) + QChar(0x1F) + name;
}

}  // namespace

LabelRows::LabelRows(data::Dataset& dataset, const QString& name_column,
                     const QString& neighbourhood_column)
    : dataset_(dataset) {
  const int name = Column(name_column);
  const int neighbourhood = Column(neighbourhood_column);
  first_row_.reserve(dataset_.RecordCount());
  by_name_.reserve(dataset_.RecordCount());
  // A name may stand in several rows of a neighbourhood (several representative owners, units
  // of a main property); walking backwards leaves the first one in the dataset's order.
  for (int row = dataset_.RecordCount() - 1; row >= 0; --row) {
    dataset_.MoveTo(row);
    const QString row_name = dataset_.FieldText(name);
    const QString row_neighbourhood = NeighbourhoodKey(dataset_.FieldText(neighbourhood));
    first_row_.insert(Key(row_neighbourhood, row_name), row);
    ByName& entry = by_name_[row_name];
    if (entry.row >= 0 && entry.neighbourhood != row_neighbourhood) entry.several = true;
    entry.row = row;
    entry.neighbourhood = row_neighbourhood;
  }
}

LabelRows::Found LabelRows::Locate(const QString& neighbourhood, const QString& name) {
  int row = -1;
  if (neighbourhood.trimmed().isEmpty()) {
    const auto found = by_name_.constFind(name);
    if (found == by_name_.constEnd()) return Found::None;
    if (found->several) return Found::Several;
    row = found->row;
  } else {
    const auto found = first_row_.constFind(Key(neighbourhood, name));
    if (found == first_row_.constEnd()) return Found::None;
    row = *found;
  }
  dataset_.MoveTo(row);
  return Found::Row;
}

int LabelRows::Column(const QString& column) {
  const auto found = columns_.constFind(column);
  if (found != columns_.constEnd()) return *found;
  const int index = dataset_.FieldIndex(column);
  if (index < 0) dataset_.FieldByName(column);  // throws the dataset's error for the name
  columns_.insert(column, index);
  return index;
}

QString LabelRows::Text(const QString& column) { return dataset_.FieldText(Column(column)); }

QVariant LabelRows::Value(const QString& column) { return dataset_.FieldValue(Column(column)); }

}  // namespace parvex::cadastre::labels
