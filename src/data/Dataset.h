#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "data/RowStore.h"

namespace parvex::data {

class TDM;

/// Values of a statement or procedure call, in the order the catalogue gives. A null QVariant
/// (or, for an integer parameter, an empty text) travels as NULL.
using Params = QVariantList;

/// One column of a dataset.
struct FieldDef {
  QString name;
  QMetaType::Type type = QMetaType::QString;  ///< Bool, Int, LongLong, Double, QString, QDateTime
  int size = 0;           ///< maximum text length; 0 = unlimited (memo) or not a text
  bool readOnly = false;  ///< auto-increment and computed columns
};

enum class DatasetState { Inactive, Browse, Edit, Insert };

/// The rows of a statement still to be read, a part at a time; made by the data module for its
/// backend. Ending it (destroying it) gives its statement or cursor back.
class RowStream {
 public:
  virtual ~RowStream() = default;
  /// Number of columns of each row.
  virtual int Columns() const = 0;
  /// Appends up to `max_rows` rows (0: all), as the Qt driver delivers them, stopping early once
  /// `milliseconds` passed (0: never); true when the rows ended. \throws DataError
  virtual bool Fetch(int max_rows, int milliseconds, QVector<QVector<QVariant>>& out) = 0;
};

/// A small in-memory result with a cursor, the stand-in for a dataset of the data module.
///
/// Opening reads every row; the cursor then moves over them (`First`, `Next`, ... `Eof`). Values
/// come back with the column's declared type on every backend (`FieldByName`), or as text
/// (`FieldText`: empty for NULL, numbers in the C locale, booleans "True"/"False").
///
/// Fixed datasets (tables and fixed queries of `TDM`) are opened with `Open()`. The work queries
/// `qrExec` and `qrSorgu` take a statement by its catalogue name and its values as parameters:
/// `Open(name, params)` for rows, `Execute(name, params)` for statements without rows.
///
/// Table datasets and the editable review queries can be changed: `Edit` (an empty dataset gets
/// its first row, as `Insert`), `SetField`, `Post` writes the row at once, `Cancel`, `Delete`.
/// Text values longer than a column's size are cut to that size when set.
class Dataset {
 public:
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;
  ~Dataset();

  const QString& Name() const { return name_; }

  /// Opens a fixed dataset (re-reads it when already open). \throws DataError
  void Open();
  /// Runs a catalogue statement that returns rows and keeps them. \throws DataError
  void Open(const QString& statement, const Params& params = {});
  /// Runs a catalogue statement without rows; returns the number of rows it changed, or -1.
  /// \throws DataError
  int Execute(const QString& statement, const Params& params = {});
  /// Forgets the rows (unposted changes are posted first, as a closing dataset does).
  void Close();
  bool Active() const { return state_ != DatasetState::Inactive; }
  /// Reads the rows again with the same statement and values; keeps the cursor row when it can.
  void Requery();

  /// Opens a fixed dataset as `Open` does, but reads only its first `rows` rows now (at least
  /// one); the others stay to be read (`Pending`) by `FetchMore`, `FetchAll`, or by whatever
  /// needs the whole dataset: `RecordCount`, `Last`, `Locate`, moving past the rows read, editing,
  /// and anything written to the project (which reads the rest first). Inside a write batch it
  /// reads every row, as `Open`. \throws DataError
  void OpenFirst(int rows);
  /// Reads a fixed dataset once, front to back, holding only the part being read (`rows` rows at
  /// a time): the cursor stands on each row in turn while `row` runs. The dataset is closed
  /// afterwards, also when `row` throws. Where rows cannot be read a part at a time (inside a
  /// write batch, datasets with a master), every row is read at once, as `Open` does.
  /// \throws DataError
  void ReadEach(const std::function<void()>& row, int rows = 4096);
  /// Runs a catalogue statement without values (work queries only) and reads its rows as
  /// `ReadEach` does, holding only the part being read; the fields of a read a part at a time are
  /// taken by number. Inside a write batch every row is read at once, as `Open` does.
  /// \throws DataError
  void ReadEach(const QString& statement, const std::function<void()>& row, int rows = 4096);
  /// True while rows of the dataset are still to be read.
  bool Pending() const { return stream_ != nullptr; }
  /// The rows read so far (all of them once nothing is pending); never reads more.
  int FetchedCount() const { return static_cast<int>(rows_.size()); }
  /// Reads up to `rows` more rows, stopping early after `milliseconds` (0: no limit); returns
  /// how many were read. \throws DataError; the dataset is closed then.
  int FetchMore(int rows, int milliseconds = 0);
  /// Reads every row still pending. \throws DataError; the dataset is closed then.
  void FetchAll();
  /// Called after rows were added to the end of the rows read (a pending read went on).
  /// Returns a key for `RemoveRowsArrived`.
  int OnRowsArrived(std::function<void()> arrived);
  void RemoveRowsArrived(int key);

  /// The statement name of the last `Open`/`Execute` of a work query (empty for fixed datasets).
  const QString& Statement() const { return statement_; }

  /// The number of rows (reads the rows still pending first).
  int RecordCount() const;
  bool IsEmpty() const { return rows_.isEmpty(); }
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  /// Current row index from 0; -1 when the dataset is empty or closed.
  int RecNo() const { return rows_.isEmpty() ? -1 : row_; }
  void MoveTo(int row);
  /// Moves to the first row whose `field` equals `value` (texts compared exactly). Returns false
  /// and keeps the cursor when there is none.
  bool Locate(const QString& field, const QVariant& value);

  const QList<FieldDef>& Fields() const { return fields_; }
  /// The fields a fixed dataset is declared with, known before it is opened (empty for others).
  const QList<FieldDef>& DeclaredFields() const { return declared_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  /// Index of a field by name, ignoring case; -1 when there is none.
  int FieldIndex(const QString& name) const;
  bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
  /// Declared size of a text field (0 when unlimited). \throws DataError for an unknown field
  int FieldSize(const QString& name) const;

  /// Value of a field in the current row (null QVariant for NULL). \throws DataError for an unknown
  /// field or when there is no current row.
  QVariant FieldByName(const QString& name) const;
  QVariant FieldValue(int index) const;
  /// Value of a field in any row as read or last posted (null for NULL or out of range); the
  /// cursor does not move. For views that show many rows at once.
  QVariant ValueAt(int row, int field) const;
  QString FieldText(const QString& name) const;
  QString FieldText(int index) const;

  DatasetState State() const { return state_; }
  bool CanModify() const;
  /// \throws DataError when the dataset cannot be changed or is closed.
  void Edit();
  void Insert();
  /// Sets a field of the row being edited (texts cut to the field's size).
  void SetField(const QString& name, const QVariant& value);
  /// Writes the edited or inserted row. \throws DataError; the row stays in edit state then.
  void Post();
  void Cancel();
  /// Deletes the current row from the table.
  void Delete();

 private:
  friend class TDM;
  struct UpdateTarget {
    QString table;        ///< table written by Post/Delete
    QString keyField;     ///< dataset field holding the row key
    QString keyColumn;    ///< the key's column in the table
    QStringList columns;  ///< editable fields (same names as the table's columns)
    /// Post changes a row only while its changed columns still hold the values read: a row
    /// changed elsewhere meanwhile is a conflict (DataError), not overwritten.
    bool checkOriginal = false;
  };
  enum class Kind { Fixed, Work, ProjectList };

  Dataset(TDM& dm, QString name, Kind kind);
  void Load(const QString& statement, const Params& params);
  /// Opens with `open`, then moves over the rows, a part of `rows` rows at a time, calling `row`
  /// on each; closes the dataset at the end, also when one of them throws.
  void ReadParts(const std::function<void()>& open, const std::function<void()>& row, int rows);
  /// As `Open(statement)`, reading only the first `rows` rows when the data module can stream it.
  void OpenStatementFirst(const QString& statement, int rows);
  void SetRows(QList<FieldDef> fields, QVector<QVector<QVariant>> rows);
  void CheckRow() const;
  void MovedRow();
  void PostIfEditing();
  QVariant Convert(const QVariant& value, const FieldDef& def) const;
  /// Makes row `row` readable when it is still pending; false when the dataset has no such row.
  bool Reach(int row);
  void EndStream();
  void RowsArrived();
  /// Ends a pending read whose rows can no longer come: the dataset closes (no part of the rows
  /// passes for all of them).
  void AbandonRead();

  TDM& dm_;
  QString name_;
  Kind kind_;
  QString statement_;  ///< catalogue name of the statement that filled the rows
  Params params_;
  QList<FieldDef> declared_;  ///< fixed datasets: the declared fields
  QList<FieldDef> fields_;
  RowStore rows_;
  QVector<QVariant> edit_row_;
  QVector<bool> changed_;
  int row_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  DatasetState state_ = DatasetState::Inactive;
  UpdateTarget target_;
  /// Detail datasets that follow this dataset's current row (tblKomsu follows qrParselListe).
  QList<Dataset*> details_;
  Dataset* master_ = nullptr;
  QString master_field_;
  QString detail_param_;
  /// The read still delivering rows.
  std::unique_ptr<RowStream> stream_;
  QHash<int, std::function<void()>> arrived_;
  int next_arrived_ = 0;
};

}  // namespace parvex::data
