#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace parvex::data {
class Dataset;
}

namespace parvex::cadastre::labels {

/// The rows of a dataset looked up by neighbourhood and name ("ada/parsel"): `Locate` makes
/// the first row (in the dataset's order) of that neighbourhood whose name equals a text exactly
/// the current one, without walking the rows each time. Block numbers repeat between
/// neighbourhoods, so a name alone does not name one record.
///
/// The dataset is read once, a part at a time, and closed; only the first row of each name in
/// each neighbourhood is kept, its texts held once in the text pool (owners, qualities and
/// localities repeat from parcel to parcel), so that the label data of a large project costs a
/// small part of the rows it came from.
class LabelRows {
 public:
  /// What `Locate` found.
  enum class Found {
    Row,     ///< the row is the current one
    None,    ///< no row has the name in that neighbourhood
    Several  ///< no neighbourhood was given and rows of several neighbourhoods have the name
  };

  /// Reads `dataset` (a fixed dataset; left closed). \throws data::DataError
  LabelRows(data::Dataset& dataset, const QString& name_column,
            const QString& neighbourhood_column);

  /// Makes the first row of `neighbourhood` (an id as text) with this name the current one.
  /// Without a neighbourhood (empty id) the name decides alone, as long as the rows that have it
  /// belong to one neighbourhood. The current row changes only when a row is found.
  Found Locate(const QString& neighbourhood, const QString& name);
  /// A column of the current row as the dataset gives it as text (empty for NULL).
  /// \throws data::DataError for a column the dataset does not have.
  QString Text(const QString& column) const;
  /// A column of the current row as the dataset gives its value (null for NULL; numbers as
  /// numbers, other values as their text).
  QVariant Value(const QString& column) const;

 private:
  /// One value of a kept row: its text, and its number for numeric columns.
  struct Cell {
    double number = 0;
    std::uint32_t text = 0;  ///< in the text pool
    bool null = true;
  };

  int Column(const QString& column) const;
  const Cell& At(const QString& column) const;

  /// The first row of a name in any neighbourhood, and whether rows of other neighbourhoods
  /// have it too.
  struct ByName {
    int row = -1;
    QString neighbourhood;
    bool several = false;
  };

  QString dataset_name_;
  QList<int> types_;             ///< the metatype of each column
  QHash<QString, int> columns_;  ///< by upper-case name
  /// The columns asked for, by the name as it was given (every label asks for the same names).
  mutable QHash<QString, int> spelled_;
  std::vector<Cell> cells_;        ///< kept rows, one after the other
  QHash<QString, int> first_row_;  ///< by neighbourhood + separator + name
  QHash<QString, ByName> by_name_;
  int current_ = -1;
};

}  // namespace parvex::cadastre::labels
