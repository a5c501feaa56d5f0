#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace parvex::data {
class Dataset;
}

namespace parvex::cadastre::labels {

/// An open dataset looked up by one key column: `Locate` moves to the first row (in the
/// dataset's order) whose key equals a text exactly, without walking the rows each time.
/// Column names are resolved once. The dataset must stay open and unchanged while in use.
class LabelRows {
 public:
  LabelRows(data::Dataset& dataset, const QString& key_column);

  /// Moves to the first row with this key; false (cursor unchanged) when there is none.
  bool Locate(const QString& key);
  /// A column of the current row as text (empty for NULL). \throws data::DataError for a
  /// column the dataset does not have.
  QString Text(const QString& column);
  QVariant Value(const QString& column);

 private:
  int Column(const QString& column);

  data::Dataset& dataset_;
  QHash<QString, int> first_row_;
  QHash<QString, int> columns_;
};

}  // namespace parvex::cadastre::labels
