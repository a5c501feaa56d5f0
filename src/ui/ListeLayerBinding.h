#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace parvex::data {
class Dataset;
}

namespace parvex::ui {

/// Binds the window's data-aware controls (`cbPaftaMerkez`, `cxIrtifakAd`, `cxEditYaziBoy`,
/// `cxDBchAnaYon`, the "MK" and "Dmax" edits) to the current row of the settings table.
///
/// `Refresh` shows the row; a control is enabled only while the table is open. An edit puts
/// the row into edit state and sets the field at once; the row is posted by the next settings
/// save or layer-set build. Numbers are shown in the user's locale and accept "." or "," as
/// the decimal separator; an empty edit stores NULL.
class ListeLayerBinding : public QObject {
  Q_OBJECT

 public:
  using DatasetSource = std::function<data::Dataset*()>;
  using Guard = std::function<void(const std::function<void()>&)>;

  /// `dataset` gives the settings table (nullptr when there is no data module); `guard` runs a
  /// write with the window's error handling.
  ListeLayerBinding(QWidget& root, DatasetSource dataset, Guard guard, QObject* parent = nullptr);

  /// Shows the current row (or nothing, disabled, when the table is closed or empty of rows and
  /// not editable).
  void Refresh();

  /// Names of the bound controls with their columns, in table order.
  QStringList BoundControls() const;

 private:
  struct Bound {
    QString column;
    QCheckBox* check = nullptr;
    QLineEdit* edit = nullptr;
  };
  void Write(const Bound& bound);

  DatasetSource dataset_;
  Guard guard_;
  std::vector<Bound> bound_;
  bool showing_ = false;
};

}  // namespace parvex::ui
