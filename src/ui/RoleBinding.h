#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QComboBox;
class QWidget;

namespace parvex::settings {
class RoleControls;
}

namespace parvex::ui {

class CheckListCombo;

/// Keeps the window's layer-role widgets and the role-control model in step, both ways, by
/// control name: a `cbLYR…` model control drives the `CheckListCombo` of that name, a `cxLYR…`
/// control the editable `QComboBox` of that name. The model's lists and values are shown by the
/// widgets; what the user checks or types goes into the model at once.
class RoleBinding : public QObject {
  Q_OBJECT

 public:
  /// Binds every model control to the widget of its name under `root`. Model controls without
  /// a widget are left alone.
  RoleBinding(settings::RoleControls& model, QWidget& root, QObject* parent = nullptr);

  /// Names of the model controls that found a widget.
  QStringList BoundControls() const;

 private:
  struct Bound {
    QString name;
    CheckListCombo* multi = nullptr;
    QComboBox* single = nullptr;
  };
  Bound* Find(const QString& name);
  void ShowItems(Bound& bound);
  void ShowValue(Bound& bound);

  settings::RoleControls& model_;
  std::vector<Bound> bound_;
  bool syncing_ = false;
};

}  // namespace parvex::ui
