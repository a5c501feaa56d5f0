/*
 * Implements the in-memory cursor dataset. Opening runs a statement through the data module (TDM)
 * and packs the rows into a RowStore; it can also read only a first part and keep a RowStream for
 * the rest. Cursor moves, counts and edits pull pending rows through Reach, FetchMore or FetchAll
 * before they need them. Every move calls MovedRow, so open detail datasets reopen for the new
 * master row. Edits stay in edit_row_ and changed_ until Post sends only the changed columns to
 * TDM and writes the result back into the store. Most operations post an unposted edit first, so
 * leaving a row or reopening writes the edit.
 */
#include "data/Dataset.h"

#include <QDateTime>
#include <utility>

#include "data/DataError.h"
#include "data/TDM.h"

namespace parvex::data {

Dataset::Dataset(TDM& dm, QString name, Kind kind) : dm_(dm), name_(std::move(name)), kind_(kind) {}

Dataset::~Dataset() = default;

void Dataset::Open() {
  // Work queries have no statement of their own and must be opened with Open(statement, params).
  if (kind_ == Kind::Work)
    throw DataError(QStringLiteral("%1 needs a statement to open").arg(name_));
  // Any unfinished part-read is dropped and any edited row is posted before the rows are replaced.
  EndStream();
  PostIfEditing();
  // The project list is filled by the data module itself, not by running a catalogue statement.
  if (kind_ == Kind::ProjectList) {
    dm_.LoadProjectList(*this);
    return;
  }
  Params params;
  // A detail dataset passes its master's current value of master_field_ as its only parameter; a
  // closed or empty master gives a null key, so the statement gets NULL.
  if (master_) {
    QVariant key;
    if (master_->Active() && !master_->IsEmpty()) key = master_->FieldByName(master_field_);
    params << key;
  }
  Load(name_, params);
}

void Dataset::Open(const QString& statement, const Params& params) {
  if (kind_ != Kind::Work)
    throw DataError(
        QStringLiteral("%1 is a fixed dataset; open it without a statement").arg(name_));
  EndStream();
  PostIfEditing();
  Load(statement, params);
  // statement_ is set only after Load succeeded; Load has already stored params_ by then, so
  // Requery repeats the last run that worked.
  statement_ = statement;
}

// Execute closes the dataset first, so a statement without rows leaves it inactive. The count
// comes back through the out-pointer and stays -1 when the data module leaves it unset.
int Dataset::Execute(const QString& statement, const Params& params) {
  if (kind_ != Kind::Work)
    throw DataError(QStringLiteral("%1 is a fixed dataset and runs no statements").arg(name_));
  Close();
  statement_ = statement;
  params_ = params;
  int affected = -1;
  dm_.RunStatement(statement, params, false, nullptr, nullptr, &affected);
  return affected;
}

// Fixed datasets wrap the driver's error with their own name, and other kinds rethrow it
// unchanged. With declared fields the column count must match and each value is converted to its
// declared type: SQLite's text "1" in a Bool column becomes true.
void Dataset::Load(const QString& statement, const Params& params) {
  QVector<QVector<QVariant>> rows;
  QList<FieldDef> fields;
  try {
    dm_.RunStatement(statement, params, true, &rows, &fields, nullptr);
  } catch (const DataError& e) {
    if (kind_ == Kind::Fixed)
      throw DataError(QStringLiteral("cannot open %1: %2").arg(name_, e.Message()));
    throw;
  }
  // Parameters are kept only after the statement ran, for Requery.
  params_ = params;
  if (!declared_.isEmpty()) {
    if (declared_.size() != fields.size())
      throw DataError(QStringLiteral("cannot open %1: the table has %2 columns, %3 expected")
                          .arg(name_)
                          .arg(fields.size())
                          .arg(declared_.size()));
    fields = declared_;
    for (auto& row : rows)
      for (qsizetype i = 0; i < row.size(); ++i) row[i] = Convert(row[i], fields[i]);
  }
  SetRows(std::move(fields), std::move(rows));
}

void Dataset::OpenFirst(int rows) {
  // Only fixed datasets with declared fields and no master are read a part at a time; the others
  // fall back to a whole read through Open.
  if (kind_ != Kind::Fixed || declared_.isEmpty() || master_ != nullptr) {
    Open();
    return;
  }
  EndStream();
  PostIfEditing();
  std::unique_ptr<RowStream> stream;
  QVector<QVector<QVariant>> first;
  bool done = true;
  try {
    stream = dm_.BeginRowStream(name_);
    // A null stream means the rows cannot be read a part at a time now, so every row is read at
    // once.
    if (!stream) {
      Load(name_, {});
      return;
    }
    if (stream->Columns() != declared_.size())
      throw DataError(QStringLiteral("the table has %1 columns, %2 expected")
                          .arg(stream->Columns())
                          .arg(declared_.size()));
    // At least one row is asked for, because 0 would mean all rows to Fetch. done is true when the
    // first part already held every row, and then no stream is kept.
    done = stream->Fetch(std::max(1, rows), 0, first);
  } catch (const DataError& e) {
    throw DataError(QStringLiteral("cannot open %1: %2").arg(name_, e.Message()));
  }
  for (auto& row : first)
    for (qsizetype i = 0; i < row.size(); ++i) row[i] = Convert(row[i], declared_[i]);
  params_.clear();
  SetRows(declared_, std::move(first));
  // A kept stream makes the dataset Pending; SetRows has already put the cursor on row 0.
  if (!done) stream_ = std::move(stream);
}

void Dataset::ReadEach(const std::function<void()>& row, int rows) {
  // When OpenFirst falls back to a whole read, no stream is kept and ReadParts passes over the
  // rows once.
  ReadParts([&] { OpenFirst(rows); }, row, rows);
}

void Dataset::ReadEach(const QString& statement, const std::function<void()>& row, int rows) {
  if (kind_ != Kind::Work)
    throw DataError(
        QStringLiteral("%1 is a fixed dataset; open it without a statement").arg(name_));
  ReadParts([&] { OpenStatementFirst(statement, rows); }, row, rows);
}

// A streamed statement has no declared fields. SetRows gets Columns() unnamed FieldDefs, so
// FieldIndex finds no name and values must be taken by number, as the driver gave them.
void Dataset::OpenStatementFirst(const QString& statement, int rows) {
  EndStream();
  PostIfEditing();
  std::unique_ptr<RowStream> stream = dm_.BeginRowStream(statement);
  if (!stream) {
    // Without a stream, the ordinary Open reads every row.
    Open(statement);
    return;
  }
  QVector<QVector<QVariant>> first;
  const bool done = stream->Fetch(std::max(1, rows), 0, first);
  params_.clear();
  SetRows(QList<FieldDef>(stream->Columns()), std::move(first));
  statement_ = statement;
  if (!done) stream_ = std::move(stream);
}

void Dataset::ReadParts(const std::function<void()>& open, const std::function<void()>& row,
                        int rows) {
  // The guard closes the dataset on every way out of ReadParts, including an exception from open,
  // row or FetchMore. An exception from Close itself is swallowed, because a destructor must not
  // throw while another exception unwinds.
  struct Closing {
    Dataset& dataset;
    ~Closing() {
      try {
        dataset.Close();
      } catch (...) {  // NOLINT(bugprone-empty-catch): closing after a read changes nothing
      }
    }
  } closing{*this};
  open();
  for (;;) {
    // rows_ is cleared between parts, so each part is indexed from 0 again: with rows = 4096, the
    // first row of the second part is row 0.
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
      MoveTo(r);
      row();
    }
    if (stream_ == nullptr) break;
    // The part read is done with: only the next one is held.
    rows_.clear();
    // FetchMore resets stream_ when the rows end, so the loop stops after visiting the last part;
    // an empty last part leaves rows_ empty and is skipped.
    FetchMore(rows);
  }
}

// Asking for rows = 0 takes every remaining row, which FetchAll relies on. A read error closes the
// dataset through AbandonRead, so the rows read so far never pass for the whole result, and the
// error is rethrown with the dataset's name.
int Dataset::FetchMore(int rows, int milliseconds) {
  if (stream_ == nullptr) return 0;
  QVector<QVector<QVariant>> more;
  bool done = false;
  try {
    done = stream_->Fetch(rows, milliseconds, more);
  } catch (const DataError& e) {
    AbandonRead();
    throw DataError(QStringLiteral("cannot read %1: %2").arg(name_, e.Message()));
  }
  if (done) stream_.reset();
  if (more.isEmpty()) return 0;
  // When nothing was held, for instance after ReadParts cleared the previous part, Eof was true;
  // arriving rows make the cursor valid again.
  const bool was_empty = rows_.isEmpty();
  for (auto& row : more) {
    // A fixed dataset's values take its declared types; a statement's stay as the driver gave.
    if (!declared_.isEmpty())
      for (qsizetype i = 0; i < row.size(); ++i) row[i] = Convert(row[i], fields_[i]);
    rows_.Append(row);
    // Each driver row is released as soon as it is packed, as in SetRows.
    row = {};
  }
  if (was_empty) eof_ = false;
  RowsArrived();
  return static_cast<int>(more.size());
}

void Dataset::FetchAll() {
  while (stream_ != nullptr) FetchMore(0);
}

int Dataset::RecordCount() const {
  // const_cast lets a const count read the pending rows, so the answer is the full count rather
  // than FetchedCount.
  if (stream_ != nullptr) const_cast<Dataset*>(this)->FetchAll();
  return static_cast<int>(rows_.size());
}

// Reads parts of 4096 rows until the row is present or the stream ends: with 4096 rows read,
// asking for row 5000 fetches one more part.
bool Dataset::Reach(int row) {
  while (row >= rows_.size() && stream_ != nullptr) FetchMore(4096);
  return row >= 0 && row < rows_.size();
}

void Dataset::EndStream() { stream_.reset(); }

// Cancel comes before Close because Close posts an edited row, and a failed read must not write
// one. Listeners are then told, since the rows they saw are gone.
void Dataset::AbandonRead() {
  stream_.reset();
  Cancel();
  Close();
  RowsArrived();
}

int Dataset::OnRowsArrived(std::function<void()> arrived) {
  // Keys start at 1 and only grow, so a removed key is never handed out again.
  arrived_.insert(++next_arrived_, std::move(arrived));
  return next_arrived_;
}

void Dataset::RemoveRowsArrived(int key) { arrived_.remove(key); }

void Dataset::RowsArrived() {
  const auto listeners = arrived_;  // a listener may remove itself
  for (const auto& arrived : listeners) arrived();
}

// Puts the cursor on the first row in Browse state, and Eof is true only for an empty result.
// MovedRow then reopens the active details for that row.
void Dataset::SetRows(QList<FieldDef> fields, QVector<QVector<QVariant>> rows) {
  fields_ = std::move(fields);
  rows_.clear();
  // Each row is packed and its QVariants let go at once, so the two forms are never held whole.
  for (auto& row : rows) {
    rows_.Append(row);
    row = {};
  }
  rows = {};
  state_ = DatasetState::Browse;
  row_ = 0;
  bof_ = true;
  eof_ = rows_.isEmpty();
  MovedRow();
}

// Null or invalid values stay null whatever the type. Text booleans are true only for "1", "t" or
// "true" (trimmed, any case), so "yes" becomes false. Date-times try ISO with milliseconds, then
// "yyyy-MM-dd HH:mm:ss", and text that neither reads becomes null; other types become text.
QVariant Dataset::Convert(const QVariant& value, const FieldDef& def) const {
  if (!value.isValid() || value.isNull()) return {};
  switch (def.type) {
    case QMetaType::Bool: {
      if (value.metaType().id() == QMetaType::QString) {
        const QString t = value.toString().trimmed().toLower();
        return t == u"1" || t == u"t" || t == u"true";
      }
      return value.toBool();
    }
    case QMetaType::Int:
      return value.toInt();
    case QMetaType::LongLong:
      return value.toLongLong();
    case QMetaType::Double:
      return value.toDouble();
    case QMetaType::QDateTime: {
      if (value.metaType().id() == QMetaType::QDateTime) return value;
      QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
      if (!dt.isValid())
        dt = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
      return value.toString();
  }
}

void Dataset::Close() {
  EndStream();
  // Closing a closed dataset does nothing beyond ending a stream.
  if (state_ == DatasetState::Inactive) return;
  PostIfEditing();
  rows_.clear();
  fields_.clear();
  state_ = DatasetState::Inactive;
  row_ = 0;
  bof_ = eof_ = true;
  // Details close with their master, so none keeps rows for a master row that is gone.
  for (Dataset* detail : details_) detail->Close();
}

void Dataset::Requery() {
  if (kind_ == Kind::Work && statement_.isEmpty())
    throw DataError(QStringLiteral("%1 has no statement to run again").arg(name_));
  // The cursor row is restored and clamped to the new last row: row 7 with 5 rows afterwards lands
  // on row 4. RecordCount reads any pending rows first.
  const int keep = row_;
  if (kind_ == Kind::Work)
    Open(statement_, params_);
  else
    Open();
  if (!rows_.isEmpty()) MoveTo(std::min(keep, RecordCount() - 1));
}

void Dataset::MovedRow() {
  // Only active details follow the master; a closed detail stays closed.
  for (Dataset* detail : details_)
    if (detail->Active()) detail->Open();
}

void Dataset::First() {
  PostIfEditing();
  row_ = 0;
  bof_ = true;
  eof_ = rows_.isEmpty();
  MovedRow();
}

void Dataset::Last() {
  PostIfEditing();
  // Last needs every row, so all pending rows are read first.
  FetchAll();
  row_ = rows_.isEmpty() ? 0 : RecordCount() - 1;
  eof_ = rows_.isEmpty();
  bof_ = rows_.isEmpty();
  MovedRow();
}

void Dataset::Next() {
  PostIfEditing();
  bof_ = false;
  // Reach may read the next part. When no further row exists, only Eof is set and the cursor stays
  // where it was.
  if (Reach(row_ + 1)) {
    ++row_;
    MovedRow();
  } else {
    eof_ = true;
  }
}

void Dataset::Prior() {
  PostIfEditing();
  eof_ = false;
  // At row 0, Prior sets Bof without moving.
  if (row_ > 0) {
    --row_;
    MovedRow();
  } else {
    bof_ = true;
  }
}

void Dataset::MoveTo(int row) {
  // The row is checked before posting, so a bad index throws without writing a pending edit.
  if (row < 0 || !Reach(row))
    throw DataError(QStringLiteral("%1 has no row %2").arg(name_).arg(row));
  PostIfEditing();
  row_ = row;
  bof_ = eof_ = false;
  MovedRow();
}

bool Dataset::Locate(const QString& field, const QVariant& value) {
  const int index = FieldIndex(field);
  if (index < 0) throw DataError(QStringLiteral("%1 has no field %2").arg(name_, field));
  // RecordCount reads the pending rows, so the search covers the whole result.
  for (int r = 0; r < RecordCount(); ++r) {
    const QVariant v = rows_.Value(r, index);
    // When either side is text, both are compared as text, so the number 5 matches "5" and a null
    // stored value never matches. Otherwise QVariant equality decides.
    const bool same =
        (v.metaType().id() == QMetaType::QString || value.metaType().id() == QMetaType::QString)
            ? (!v.isNull() && v.toString() == value.toString())
            : v == value;
    if (same) {
      MoveTo(r);
      return true;
    }
  }
  return false;
}

int Dataset::FieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  // Before opening, table datasets already know their columns.
  return -1;
}

int Dataset::FieldSize(const QString& name) const {
  // Before opening, the declared fields answer, so a closed fixed dataset already knows its sizes.
  const QList<FieldDef>& fields = fields_.isEmpty() ? declared_ : fields_;
  for (const FieldDef& def : fields)
    if (def.name.compare(name, Qt::CaseInsensitive) == 0) return def.size;
  throw DataError(QStringLiteral("%1 has no field %2").arg(name_, name));
}

void Dataset::CheckRow() const {
  if (state_ == DatasetState::Inactive)
    throw DataError(QStringLiteral("%1 is not open").arg(name_));
  // Insert state passes even on an empty dataset, because the row being inserted counts as
  // current.
  if (rows_.isEmpty() && state_ != DatasetState::Insert)
    throw DataError(QStringLiteral("%1 has no current row").arg(name_));
}

QVariant Dataset::FieldValue(int index) const {
  CheckRow();
  if (index < 0 || index >= FieldCount())
    throw DataError(QStringLiteral("%1 has no field number %2").arg(name_).arg(index));
  // While editing, reads come from the edit buffer, so they see values set but not yet posted.
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return edit_row_[index];
  return rows_.Value(row_, index);
}

QVariant Dataset::ValueAt(int row, int field) const {
  // Out-of-range positions give null instead of throwing, and pending rows are not read.
  if (row < 0 || row >= rows_.size() || field < 0 || field >= FieldCount()) return {};
  return rows_.Value(row, field);
}

QVariant Dataset::FieldByName(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw DataError(QStringLiteral("%1 has no field %2").arg(name_, name));
  return FieldValue(index);
}

namespace {
// Doubles print with up to 15 significant digits, so 0.1 shows as "0.1"; null becomes an empty
// string.
QString AsText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  switch (v.metaType().id()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
      return v.toString();
  }
}
}  // namespace

QString Dataset::FieldText(const QString& name) const { return AsText(FieldByName(name)); }
QString Dataset::FieldText(int index) const { return AsText(FieldValue(index)); }

// Only datasets that the data module gave a target table can be changed.
bool Dataset::CanModify() const { return !target_.table.isEmpty(); }

void Dataset::Edit() {
  if (!CanModify()) throw DataError(QStringLiteral("%1 cannot be changed").arg(name_));
  if (state_ == DatasetState::Inactive)
    throw DataError(QStringLiteral("%1 is not open").arg(name_));
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
  // Editing reads every pending row first, and on an empty result it turns into Insert.
  FetchAll();
  if (rows_.isEmpty()) {
    Insert();
    return;
  }
  // The buffer starts as a copy of the current row with no field marked, so a Post without
  // SetField sends no UPDATE.
  edit_row_ = rows_.Row(row_);
  changed_ = QVector<bool>(FieldCount(), false);
  state_ = DatasetState::Edit;
}

void Dataset::Insert() {
  if (!CanModify()) throw DataError(QStringLiteral("%1 cannot be changed").arg(name_));
  if (state_ == DatasetState::Inactive)
    throw DataError(QStringLiteral("%1 is not open").arg(name_));
  PostIfEditing();
  FetchAll();
  // Insert starts from an all-null row after posting any open edit, so only one row is edited at a
  // time.
  edit_row_ = QVector<QVariant>(FieldCount());
  changed_ = QVector<bool>(FieldCount(), false);
  state_ = DatasetState::Insert;
}

void Dataset::SetField(const QString& name, const QVariant& value) {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
    throw DataError(QStringLiteral("%1 is not being edited").arg(name_));
  const int index = FieldIndex(name);
  if (index < 0) throw DataError(QStringLiteral("%1 has no field %2").arg(name_, name));
  const FieldDef& def = fields_[index];
  // A field can be set only when the target lists it as a column and it is not read-only.
  if (def.readOnly || !target_.columns.contains(def.name, Qt::CaseInsensitive))
    throw DataError(QStringLiteral("field %1 of %2 cannot be changed").arg(def.name, name_));
  QVariant v = value;
  // Texts over the size are cut: with size 10, a 12-character value keeps its first 10 characters.
  if (v.isValid() && !v.isNull() && def.type == QMetaType::QString) {
    QString text = v.toString();
    if (def.size > 0 && text.size() > def.size) text = text.left(def.size);
    v = text;
  } else if (v.isValid() && !v.isNull() && def.type == QMetaType::Double &&
             v.metaType().id() == QMetaType::QString) {
    // A number given as text to a Double field is parsed. Blank text sets NULL, and text that is
    // not a number throws instead of quietly becoming 0.
    const QString text = v.toString().trimmed();
    bool ok = text.isEmpty();
    const double d = text.toDouble(&ok);
    if (!text.isEmpty() && !ok)
      throw DataError(
          QStringLiteral("field %1 of %2: '%3' is not a number").arg(def.name, name_, text));
    v = text.isEmpty() ? QVariant() : QVariant(d);
  } else {
    v = Convert(v, def);
  }
  edit_row_[index] = v;
  // Marking the field makes Post send the column even when the new value equals the old one.
  changed_[index] = true;
}

// Only changed columns are sent. For an edit, the key comes from the stored row, and with
// checkOriginal the values read for those columns go along too. For an insert, the key the data
// module returns goes into the key field, and the row is appended and made current.
void Dataset::Post() {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
  const int key_index = FieldIndex(target_.keyField);
  QStringList columns;
  Params values;
  Params originals;
  for (int i = 0; i < FieldCount(); ++i) {
    if (!changed_[i]) continue;
    columns << fields_[i].name;
    values << edit_row_[i];
    if (state_ == DatasetState::Edit) originals << rows_.Value(row_, i);
  }
  if (state_ == DatasetState::Edit) {
    if (!columns.isEmpty()) {
      dm_.UpdateRow(*this, columns, values, rows_.Value(row_, key_index),
                    target_.checkOriginal ? &originals : nullptr);
    }
    // The store is overwritten even when no column changed, which leaves it as it was.
    rows_.Set(row_, edit_row_);
  } else {
    const QVariant key = dm_.InsertRow(*this, columns, values);
    if (key_index >= 0) edit_row_[key_index] = Convert(key, fields_[key_index]);
    rows_.Append(edit_row_);
    row_ = RecordCount() - 1;
    bof_ = eof_ = false;
  }
  state_ = DatasetState::Browse;
  edit_row_.clear();
  changed_.clear();
}

void Dataset::PostIfEditing() {
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) Post();
}

// Cancel only drops the buffer, because the stored row was never touched.
void Dataset::Cancel() {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
  state_ = DatasetState::Browse;
  edit_row_.clear();
  changed_.clear();
}

void Dataset::Delete() {
  if (!CanModify()) throw DataError(QStringLiteral("%1 cannot be changed").arg(name_));
  // An open edit is dropped, not posted, before deleting. The key comes from the stored row.
  Cancel();
  FetchAll();
  CheckRow();
  const int key_index = FieldIndex(target_.keyField);
  dm_.DeleteRow(*this, rows_.Value(row_, key_index));
  rows_.Remove(row_);
  // After removal the cursor keeps its index, or moves to the new last row when the last one went:
  // deleting row 4 of 5 leaves row 3.
  if (row_ >= RecordCount()) row_ = std::max(0, RecordCount() - 1);
  eof_ = rows_.isEmpty();
  MovedRow();
}

}  // namespace parvex::data
