#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace parvex::data {
class Dataset;
}

namespace parvex::cadastre::labels {

/// An open dataset looked up by neighbourhood and name ("ada/parsel"): `Locate` moves to the
/// first row (in the dataset's order) of that neighbourhood whose name equals a text exactly,
/// without walking the rows each time. Block numbers repeat between neighbourhoods, so a name
/// alone does not name one record. Column names are resolved once. The dataset must stay open
/// and unchanged while in use.
class LabelRows {
 public:
  /// What `Locate` found.
  enum class Found {
    Row,     ///< the cursor stands on the row
    None,    ///< no row has the name in that neighbourhood
    Several  ///< no neighbourhood was given and rows of several neighbourhoods have the name
  };

  LabelRows(data::Dataset& dataset, const QString& name_column,
            const QString& neighbourhood_column);

  /// Moves to the first row of `neighbourhood` (an id as text) with this name. Without a
  /// neighbourhood (empty id) the name decides alone, as long as the rows that have it belong
  /// to one neighbourhood. The cursor moves only when a row is found.
  Found Locate(const QString& neighbourhood, const QString& name);
  /// A column of the current row as text (empty for NULL). \throws data::DataError for a
  /// column the dataset does not have.
  QString Text(const QString& column);
  QVariant Value(const QString& column);

 private:
  int Column(const QString& column);

  /// The first row of a name in any neighbourhood, and whether rows of other neighbourhoods
  /// have it too.
  struct ByName {
    int row = -1;
    QString neighbourhood;
    bool several = false;
  };

  data::Dataset& dataset_;
  QHash<QString, int> first_row_;  ///< by neighbourhood + separator + name
  QHash<QString, ByName> by_name_;
  QHash<QString, int> columns_;
};

}  // namespace parvex::cadastre::labels
