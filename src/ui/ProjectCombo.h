#pragma once

#include <QComboBox>

namespace parvex::ui {

/// The project box: a read-only drop-down that reports when its list closes, chosen or not.
class ProjectCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit ProjectCombo(QWidget* parent = nullptr);

  void showPopup() override;
  void hidePopup() override;

 signals:
  /// The drop-down list was closed.
  void ClosedUp();

 private:
  bool open_ = false;
};

}  // namespace parvex::ui
