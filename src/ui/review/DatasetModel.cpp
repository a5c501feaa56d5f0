/*
 * Keeps rows_ as the count the views know: the dataset's fetched rows plus one for an unwritten
 * new row, which is always the last. Rows arrive through the dataset's callback, which leads to
 * rowsArrived and its insert or reset notices, whether they come from background timer slices,
 * fetchMore from a scrolling view, or fetchAll. Edits, inserts and deletes first read every
 * remaining row, so row numbers match the dataset before its cursor moves. Failures are never
 * thrown to the views; they turn into editRejected or readFailed messages, through error_text_
 * when it is set.
 */
#include "ui/review/DatasetModel.h"

#include "data/DataError.h"

namespace parvex::ui::review {

namespace {
// Rows read when a view asks for more (it scrolled to the end).
constexpr int kScrollRows = 20000;
// One slice of the background read, short enough to keep the window responsive.
constexpr int kSliceMilliseconds = 15;
}  // namespace

// The timer has interval 0, so a slice runs each time the event loop is free; it starts only while
// the dataset still has rows to read.
DatasetModel::DatasetModel(data::Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
  rows_ = dataset_.Active() ? dataset_.FetchedCount() : 0;
  arrived_key_ = dataset_.OnRowsArrived([this] { rowsArrived(); });
  background_.setInterval(0);
  connect(&background_, &QTimer::timeout, this, &DatasetModel::backgroundSlice);
  if (dataset_.Pending()) background_.start();
}

// Unregisters the callback so the dataset does not call into a destroyed model.
DatasetModel::~DatasetModel() { dataset_.RemoveRowsArrived(arrived_key_); }

void DatasetModel::rowsArrived() {
  // The unwritten new row counts too, so it stays after every row that arrives: with 100 known
  // rows and 50 arriving, rows 100 to 149 are announced as inserted.
  const int now = (dataset_.Active() ? dataset_.FetchedCount() : 0) + (hasNewRow() ? 1 : 0);
  if (now > rows_) {
    beginInsertRows({}, rows_, now - 1);
    rows_ = now;
    endInsertRows();
  } else if (now < rows_) {  // the dataset closed after a failed read
    beginResetModel();
    rows_ = now;
    endResetModel();
  }
  // Once nothing is pending the timer stops and allRowsRead is emitted, on this call and on any
  // later one.
  if (!dataset_.Pending()) {
    background_.stop();
    emit allRowsRead();
  }
}

// A read error is caught here rather than thrown, and stops the background slices.
void DatasetModel::fetch(int rows, int milliseconds) {
  if (!dataset_.Pending()) return;
  try {
    dataset_.FetchMore(rows, milliseconds);
  } catch (const std::exception& error) {
    background_.stop();
    emit readFailed(error_text_ ? error_text_(error) : QString::fromUtf8(error.what()));
  }
}

// Zero rows means as many as fit in the 15-millisecond slice.
void DatasetModel::backgroundSlice() { fetch(0, kSliceMilliseconds); }

void DatasetModel::fetchAll() {
  while (dataset_.Pending()) fetch(0, 0);
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && dataset_.Pending();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) fetch(kScrollRows, 0);
}

const QList<data::FieldDef>& DatasetModel::fields() const {
  // When the dataset reports no fields, its declared fields give the columns and headers.
  return dataset_.Fields().isEmpty() ? dataset_.DeclaredFields() : dataset_.Fields();
}

void DatasetModel::reload() {
  // An unwritten new row is dropped before the views hear the new count.
  new_row_.clear();
  beginResetModel();
  rows_ = dataset_.Active() ? dataset_.FetchedCount() : 0;
  endResetModel();
  if (dataset_.Pending()) background_.start();
}

void DatasetModel::reopen() {
  new_row_.clear();
  // The reset starts before Close, so no view reads rows of a closed dataset; on failure the count
  // is rebuilt and the reset ended before rethrowing, keeping begin and end paired.
  beginResetModel();
  try {
    dataset_.Close();
    dataset_.Open();
  } catch (...) {
    rows_ = dataset_.Active() ? dataset_.FetchedCount() : 0;
    endResetModel();
    throw;
  }
  rows_ = dataset_.FetchedCount();
  endResetModel();
}

void DatasetModel::reopenFirst(int rows) {
  new_row_.clear();
  beginResetModel();
  try {
    dataset_.Close();
    dataset_.OpenFirst(rows);
  } catch (...) {
    rows_ = dataset_.Active() ? dataset_.FetchedCount() : 0;
    endResetModel();
    throw;
  }
  rows_ = dataset_.FetchedCount();
  endResetModel();
  // Only the first rows are known now; the timer reads the rest.
  if (dataset_.Pending()) background_.start();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  // value() returns an invalid QVariant for a column the new row has no slot for.
  if (isNewRow(index.row())) return new_row_.value(index.column());
  return dataset_.ValueAt(index.row(), index.column());
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const auto& list = fields();
  return section >= 0 && section < list.size() ? QVariant(list[section].name) : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  const auto& list = fields();
  // A cell is editable only when the dataset can be changed and its field is not read-only.
  if (index.isValid() && dataset_.CanModify() && index.column() < list.size() &&
      !list[index.column()].readOnly)
    result |= Qt::ItemIsEditable;
  return result;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.row() >= rows_) return false;
  if (!(flags(index) & Qt::ItemIsEditable)) return false;
  // Writing reads the rows still to come first; the views hear of them before the edit.
  fetchAll();
  const QString field = fields()[index.column()].name;
  // The new row is never written cell by cell: values collect in new_row_, and postNewRow writes
  // them all once the required ones are present. True is returned even while the row is still
  // unwritten.
  if (isNewRow(index.row())) {
    if (validator_) {
      const QString refusal = validator_(index.row(), field, value);
      if (!refusal.isEmpty()) {
        emit editRejected(refusal);
        return false;
      }
    }
    // Invalid, null and empty-string values are all stored as a null QVariant.
    const bool empty = !value.isValid() || value.isNull() ||
                       (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    new_row_[index.column()] = empty ? QVariant() : value;
    postNewRow();
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
  }
  const QVariant before = dataset_.ValueAt(index.row(), index.column());
  const bool blank = !value.isValid() || value.isNull() ||
                     (value.typeId() == QMetaType::QString && value.toString().isEmpty());
  const bool was_blank = !before.isValid() || before.isNull();
  // An edit that changes nothing is accepted without writing: an empty string over a null is a
  // no-op, as is 5 over 5.
  if ((blank && was_blank) || (!blank && !was_blank && value == before)) return true;
  if (validator_) {
    const QString refusal = validator_(index.row(), field, value);
    if (!refusal.isEmpty()) {
      emit editRejected(refusal);
      return false;
    }
  }
  try {
    dataset_.MoveTo(index.row());
    dataset_.Edit();
    // A blank value is written as null, never as an empty string.
    dataset_.SetField(field, blank ? QVariant() : value);
    dataset_.Post();
  } catch (const std::exception& error) {
    // The row stays as it was read; nothing half-written is posted by a later cursor move.
    dataset_.Cancel();
    emit editRejected(error_text_ ? error_text_(error) : QString::fromUtf8(error.what()));
    return false;
  }
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

void DatasetModel::setInsertable(bool insertable, QStringList required,
                                 std::function<QVariantMap()> defaults) {
  insertable_ = insertable;
  required_ = std::move(required);
  defaults_ = std::move(defaults);
}

bool DatasetModel::insertRows(int row, int count, const QModelIndex& parent) {
  // Only one row at a time, and only while no other new row is waiting.
  if (parent.isValid() || !insertable_ || !dataset_.CanModify() || !dataset_.Active() ||
      count != 1 || hasNewRow())
    return false;
  fetchAll();
  // fetchAll runs first so rows_ covers every row before the end position is checked.
  if (row != rows_) return false;  // rows are added at the end only
  beginInsertRows({}, rows_, rows_);
  new_row_ = QVector<QVariant>(columnCount());
  if (defaults_) {
    const QVariantMap values = defaults_();
    for (auto it = values.begin(); it != values.end(); ++it) {
      // Default names the dataset has no field for are skipped.
      const int field = dataset_.FieldIndex(it.key());
      if (field >= 0) new_row_[field] = it.value();
    }
  }
  ++rows_;
  endInsertRows();
  return true;
}

bool DatasetModel::postNewRow() {
  // A required value that is missing, null or only spaces when turned into text keeps the row
  // unwritten; a name with no field index yields an invalid value and does the same.
  for (const QString& name : required_) {
    const QVariant v = new_row_.value(dataset_.FieldIndex(name));
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()) return false;
  }
  const QList<data::FieldDef>& list = fields();
  try {
    dataset_.Insert();
    for (int i = 0; i < list.size(); ++i)
      if (!list[i].readOnly && !new_row_[i].isNull()) dataset_.SetField(list[i].name, new_row_[i]);
    dataset_.Post();
  } catch (const std::exception& error) {
    // The row stays shown with its values, to be corrected or cancelled.
    dataset_.Cancel();
    emit editRejected(error_text_ ? error_text_(error) : QString::fromUtf8(error.what()));
    return false;
  }
  new_row_.clear();  // the dataset's last row now
  return true;
}

void DatasetModel::cancelNewRow() {
  if (!hasNewRow()) return;
  // The new row is always the last one.
  beginRemoveRows({}, rows_ - 1, rows_ - 1);
  new_row_.clear();
  --rows_;
  endRemoveRows();
}

bool DatasetModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || !deletable_ || row < 0 || count <= 0 || row + count > rows_) return false;
  fetchAll();
  // Works from the bottom up so lower row numbers stay valid: row 3 with count 2 deletes row 4,
  // then row 3. The first failure stops the loop; rows already deleted stay deleted.
  for (int r = row + count - 1; r >= row; --r) {
    if (isNewRow(r)) {
      cancelNewRow();
      continue;
    }
    try {
      dataset_.MoveTo(r);
      dataset_.Delete();
    } catch (const std::exception& error) {
      emit editRejected(error_text_ ? error_text_(error) : QString::fromUtf8(error.what()));
      return false;
    }
    beginRemoveRows({}, r, r);
    --rows_;
    endRemoveRows();
  }
  return true;
}

}  // namespace parvex::ui::review
