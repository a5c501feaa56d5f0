#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QTimer>
#include <functional>

#include "data/Dataset.h"

namespace parvex::ui::review {

/// A data module dataset as a flat table for the grids: one row per record, one column per
/// field, headed by the field's name. Values are read in place from the dataset's rows (nothing
/// is copied, so a list of hundreds of thousands of rows is shown as soon as it is read), and the
/// dataset's cursor does not move for reading.
///
/// An edit of a cell is checked first (`SetValidator`), then written at once: the dataset moves
/// to the row, the field is set and the row posted. A refused or failing edit leaves the row as
/// it was read and is reported through `editRejected` with a message for the user; the row is
/// never lost. Deleting rows deletes them from the table behind the dataset.
///
/// A long list can be opened with its first rows only (`reopenFirst`): the views show them at
/// once, and the rest arrives in the background, a slice at a time between the window's events,
/// or sooner when a view scrolls to the end (`fetchMore`) or anything needs every row (a sort,
/// a filter, a summary, an edit). `canFetchMore` says whether rows are still to come.
class DatasetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// Says why `value` may not go into `field` of `row`; empty when it may.
  using Validator = std::function<QString(int row, const QString& field, const QVariant& value)>;
  /// Turns a failure of posting into a message for the user.
  using ErrorText = std::function<QString(const std::exception& error)>;

  explicit DatasetModel(data::Dataset& dataset, QObject* parent = nullptr);
  ~DatasetModel() override;

  data::Dataset& dataset() const { return dataset_; }
  /// Tells the views that the dataset was opened, closed or re-read.
  void reload();
  /// Closes and re-opens the dataset, then reloads.
  void reopen();
  /// Closes and re-opens the dataset with its first `rows` rows read; the others follow in the
  /// background.
  void reopenFirst(int rows);
  /// Reads every row still to come.
  void fetchAll();
  void setValidator(Validator validator) { validator_ = std::move(validator); }
  void setErrorText(ErrorText text) { error_text_ = std::move(text); }
  /// Whether rows may be deleted (only for datasets that can be changed).
  void setDeletable(bool deletable) { deletable_ = deletable; }
  /// Lets rows be added at the end (only for datasets that can be changed). A new row is shown
  /// at once but written only when every field of `required` has a value; the values of
  /// `defaults` (the row's link to its master, read when the row is added) are written with it.
  void setInsertable(bool insertable, QStringList required = {},
                     std::function<QVariantMap()> defaults = {});
  /// Whether a new row is shown that is not written yet.
  bool hasNewRow() const { return !new_row_.isEmpty(); }
  /// Drops a new row that is not written yet.
  void cancelNewRow();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
  bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;

 signals:
  /// An edit was refused or could not be written; `message` says why, for the user.
  void editRejected(const QString& message);
  /// Reading the rows still to come failed; the list is empty then.
  void readFailed(const QString& message);
  /// Every row of the dataset has been read.
  void allRowsRead();

 private:
  const QList<data::FieldDef>& fields() const;
  /// Tells the views about rows the dataset read since they last heard.
  void rowsArrived();
  /// Reads `rows` more rows (0: all), at most for `milliseconds` (0: no limit).
  void fetch(int rows, int milliseconds);
  void backgroundSlice();
  /// Writes the new row once it has its required values; false when it was refused.
  bool postNewRow();
  bool isNewRow(int row) const { return hasNewRow() && row == rows_ - 1; }
  int rows_ = 0;
  int arrived_key_ = 0;
  QTimer background_;

  data::Dataset& dataset_;
  Validator validator_;
  ErrorText error_text_;
  bool deletable_ = false;
  bool insertable_ = false;
  QStringList required_;
  std::function<QVariantMap()> defaults_;
  /// The values of the new row not written yet (empty when there is none), by field.
  QVector<QVariant> new_row_;
};

}  // namespace parvex::ui::review
