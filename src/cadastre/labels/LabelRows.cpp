#include "cadastre/labels/LabelRows.h"

#include "data/Dataset.h"

namespace parvex::cadastre::labels {

LabelRows::LabelRows(data::Dataset& dataset, const QString& key_column) : dataset_(dataset) {
  const int key = Column(key_column);
  first_row_.reserve(dataset_.RecordCount());
  // A key may stand in several rows; walking backwards leaves the first one in the dataset's
  // order, the one every parcel of that name uses.
  for (int row = dataset_.RecordCount() - 1; row >= 0; --row) {
    dataset_.MoveTo(row);
    first_row_.insert(dataset_.FieldText(key), row);
  }
}

bool LabelRows::Locate(const QString& key) {
  const auto found = first_row_.constFind(key);
  if (found == first_row_.constEnd()) return false;
  dataset_.MoveTo(*found);
  return true;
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
