#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "settings/WindowState.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace parvex::settings {
struct ModuleContext;
class RoleControls;
}  // namespace parvex::settings

namespace parvex::ui {

class ProjectCombo;
class RoleBinding;
namespace review {
class ReviewGrids;
}
class ListeLayerBinding;

/// The module's main window: the project box, the layer-role controls, the operation buttons,
/// the log memo `Kontrol`, the review tabs and the two-panel status bar. It is what operations
/// reach through `WindowState`.
///
/// The window registers itself as `module.window` and from then on owns the data module in
/// `module.dm`. Closing it is final: it releases the module's host objects and layer sets
/// (`ModuleContext::ReleaseAll`), frees the data module (`ModuleContext::DropDataModule`), clears
/// `module.window` and deletes itself (`Qt::WA_DeleteOnClose`).
class TfrmKadGun : public QWidget, public settings::WindowState {
  Q_OBJECT

 public:
  static inline const QString kCaption = QStringLiteral("Parvex--Kadastro Güncelleme");
  static constexpr int kLeft = 50;
  static constexpr int kTop = 70;
  static constexpr int kWidth = 492;
  static constexpr int kHeight = 718;

  explicit TfrmKadGun(settings::ModuleContext& module, QWidget* parent = nullptr);
  ~TfrmKadGun() override;

  // WindowState
  void AddLog(const QString& line) override;
  void ClearLog() override;
  void SetStatus(int panel, const QString& text) override;
  void ShowMessage(const QString& text) override;
  void ShowError(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  void ProcessMessages() override;
  void SetBusyCursor(bool busy) override;
  bool IsChecked(const QString& control) const override;
  void SetChecked(const QString& control, bool checked) override;
  QString Value(const QString& control) const override;
  void SetValue(const QString& control, const QString& value) override;
  settings::RoleControls& Roles() override;

  /// Runs an action with the window's standard error handling: an exception that escapes it is
  /// shown with its message in an error box.
  void RunGuarded(const std::function<void()>& action);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildUi();
  QWidget* BuildProjectTab();
  QWidget* BuildRoleTab(const QString& tab);
  QWidget* BuildDigitisationTab();
  QWidget* BuildOperationsTab();
  QWidget* BuildNeighbourTab();
  QWidget* BuildReviewTab();
  QWidget* BuildBottomStrip();
  QWidget* BuildStatusBar();
  QWidget* MakeRoleControl(const QString& control_name);
  QPushButton* MakeButton(const QString& object_name, const QString& caption);
  QCheckBox* MakeCheckBox(const QString& object_name, const QString& caption);
  void WireOperationButtons();

  void OpenProjectList();
  void ShowProjectList();
  void ProjectClosedUp();
  void LoadSettings();
  void SaveSettings();
  void UpdateLayers();
  void ReleaseModule();

  settings::ModuleContext& module_;
  std::unique_ptr<settings::RoleControls> roles_model_;
  std::unique_ptr<RoleBinding> roles_;
  std::unique_ptr<ListeLayerBinding> liste_layer_;
  QTabWidget* pages_ = nullptr;
  ProjectCombo* project_box_ = nullptr;
  QComboBox* old_neighbourhood_ = nullptr;
  QComboBox* new_neighbourhood_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QLabel* status_[2] = {nullptr, nullptr};
  review::ReviewGrids* review_ = nullptr;  // the review tabs (a child of the window)
  bool busy_ = false;
  bool shown_ = false;
  bool released_ = false;
  int running_ = 0;  // actions of the window under way (they may let events run)
};

}  // namespace parvex::ui
