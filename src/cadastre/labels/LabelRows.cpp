/*
 * Loads a dataset's label rows into memory once and answers lookups by neighbourhood and name. The
 * constructor reads every row, keeps only the first row of each neighbourhood-and-name pair, and
 * stores its cells in one flat vector. It also records, for each name, the first kept row and
 * whether other neighbourhoods have that name. Locate picks the current row through one of the two
 * hashes. Text and Value then read that row's cells, with Column resolving each column name.
 */
#include "cadastre/labels/LabelRows.h"

#include "cadastre/Neighbourhoods.h"
#include "common/TextPool.h"
#include "data/DataError.h"
#include "data/Dataset.h"

namespace parvex::cadastre::labels {

namespace {

/// Joins a neighbourhood id and a name; the control character stands in neither.
QString Key(const QString& neighbourhood, const QString& name) {
  return NeighbourhoodKey(neighbourhood) + QChar(0x1F) + name;
}

/// Columns whose values are numbers (booleans as 0 and 1).
bool IsNumber(int type) {
  switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

}  // namespace

LabelRows::LabelRows(data::Dataset& dataset, const QString& name_column,
                     const QString& neighbourhood_column)
    : dataset_name_(dataset.Name()) {
  int name = -1;
  int neighbourhood = -1;
  int columns = 0;
  int kept = 0;
  dataset.ReadEach([&] {
    // The fields are only known once reading has begun, so the column table is built on the first
    // row. Column throws here if the dataset lacks the name or neighbourhood column.
    if (name < 0) {
      for (const auto& field : dataset.Fields()) {
        columns_.insert(field.name.toUpper(), static_cast<int>(types_.size()));
        types_.push_back(field.type);
      }
      columns = static_cast<int>(types_.size());
      name = Column(name_column);
      neighbourhood = Column(neighbourhood_column);
    }
    const QString row_name = dataset.FieldText(name);
    const QString row_neighbourhood = NeighbourhoodKey(dataset.FieldText(neighbourhood));
    // A name may stand in several rows of a neighbourhood (several representative owners, units
    // of a main property): the first one in the dataset's order counts.
    const QString key = Key(row_neighbourhood, row_name);
    if (first_row_.contains(key)) return;
    // `kept` counts only kept rows, so it is the row's index in `cells_`, not its position in the
    // dataset.
    first_row_.insert(key, kept);
    ByName& entry = by_name_[row_name];
    if (entry.row < 0) {
      entry.row = kept;
      entry.neighbourhood = row_neighbourhood;
    } else if (entry.neighbourhood != row_neighbourhood) {
      entry.several = true;
    }
    // Every kept row adds exactly `columns` cells, which At relies on when it indexes row times
    // column count plus column.
    for (int c = 0; c < columns; ++c) {
      const QVariant value = dataset.FieldValue(c);
      Cell cell;
      cell.null = value.isNull();
      if (!cell.null) {
        cell.text = TextPool::Intern(dataset.FieldText(c));
        // The text is interned for every non-null cell; the number is filled only for numeric
        // columns and stays 0 otherwise.
        if (IsNumber(types_[c])) cell.number = value.toDouble();
      }
      cells_.push_back(cell);
    }
    ++kept;
  });
}

LabelRows::Found LabelRows::Locate(const QString& neighbourhood, const QString& name) {
  int row = -1;
  // A blank neighbourhood uses the name-only index. A name found in several neighbourhoods returns
  // Several and leaves the current row as it was.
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
  current_ = row;
  return Found::Row;
}

int LabelRows::Column(const QString& column) const {
  // Given spellings are cached so that repeated label lookups skip upper-casing; an unknown column
  // throws and is never cached.
  const auto spelled = spelled_.constFind(column);
  if (spelled != spelled_.constEnd()) return *spelled;
  const auto found = columns_.constFind(column.toUpper());
  if (found == columns_.constEnd()) {
    throw data::DataError(QStringLiteral("%1 has no field %2").arg(dataset_name_, column));
  }
  spelled_.insert(column, *found);
  return *found;
}

const LabelRows::Cell& LabelRows::At(const QString& column) const {
  const int index = Column(column);
  // `current_` stays -1 until a Locate finds a row.
  if (current_ < 0) {
    throw data::DataError(QStringLiteral("%1 has no current row").arg(dataset_name_));
  }
  return cells_[static_cast<std::size_t>(current_) * types_.size() + index];
}

QString LabelRows::Text(const QString& column) const {
  const Cell& cell = At(column);
  return cell.null ? QString() : TextPool::At(cell.text);
}

QVariant LabelRows::Value(const QString& column) const {
  const Cell& cell = At(column);
  if (cell.null) return {};
  const int type = types_[Column(column)];
  if (!IsNumber(type)) return TextPool::At(cell.text);
  // Numbers are stored as doubles, so converting back gives the column's own type, for example 5.0
  // from an Int column comes back as int 5.
  QVariant value(cell.number);
  value.convert(QMetaType(type));
  return value;
}

}  // namespace parvex::cadastre::labels
