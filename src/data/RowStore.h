#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <vector>

namespace parvex::data {

/// The rows of a dataset, each packed into one block of bytes: a value costs its own bytes
/// instead of a QVariant and a heap block per text. A 100,000-parcel list holds about a fifth of
/// what QVariant rows held.
///
/// A value comes back exactly as it went in: its type, a null of a type, a null or empty text,
/// every UTF-16 unit of a text. Types without a packed form are kept as QVariants beside the rows.
class RowStore {
 public:
  qsizetype size() const { return static_cast<qsizetype>(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }
  void clear();

  void Append(const QVector<QVariant>& row);
  /// Replaces row `row` (0 <= row < size()).
  void Set(qsizetype row, const QVector<QVariant>& values);
  void Remove(qsizetype row);

  /// Value `column` of row `row` (both in range).
  QVariant Value(qsizetype row, int column) const;
  QVector<QVariant> Row(qsizetype row) const;

 private:
  QByteArray Pack(const QVector<QVariant>& row);

  std::vector<QByteArray> rows_;
  std::vector<QVariant> others_;  ///< values without a packed form, by the index packed
};

}  // namespace parvex::data
