/*
 * The module's main window: it builds its widgets, binds the role and settings controls, wires the
 * operation buttons, and serves operations through messages, log, status, busy cursor and control
 * values read or written by name. Every user action runs through RunGuarded, which shows
 * std::exception failures in an error box and counts nested runs in running_. A close requested
 * while one runs waits until the outermost returns. The first non-spontaneous show opens the
 * project list, and closing that list opens the chosen project and refreshes the neighbourhood
 * boxes, ReviewGrids and settings controls.
 */
#include "ui/TfrmKadGun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>

#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "data/TDM.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"
#include "settings/RoleControls.h"
#include "ui/CheckListCombo.h"
#include "ui/ListeLayerBinding.h"
#include "ui/OperationButtons.h"
#include "ui/ProjectCombo.h"
#include "ui/RoleBinding.h"
#include "ui/grid/TurkishGridTexts.h"
#include "ui/review/ReviewGrids.h"

namespace parvex::ui {

namespace {

// These two boxes hold TAKBISID keys as item data, so Value and SetValue treat them apart from
// other combo boxes.
const QString kOldNeighbourhood = QStringLiteral("cxEmahAdi");
const QString kNewNeighbourhood = QStringLiteral("cxYmahAdi");
const char kKeyField[] = "TAKBISID";
const char kNameField[] = "MAHALLE";

QString ErrorText(const std::exception& error) { return MessageOf(error); }

/// Fills a neighbourhood box with the `MAHALLE` of every row of the neighbourhood table, keyed by
/// `TAKBISID`, keeping the chosen key when it is still listed. The table's cursor stays where it
/// was.
void FillNeighbourhoods(QComboBox& box, data::Dataset* table) {
  // The previous key is read before clear; a key no longer in the table leaves no item selected.
  const QVariant chosen = box.currentData();
  box.clear();
  if (table == nullptr || !table->Active() || table->IsEmpty()) return;
  // Walking with First/Next moves the table's cursor, so it is put back afterwards.
  const int cursor = table->RecNo();
  for (table->First(); !table->Eof(); table->Next()) {
    box.addItem(table->FieldText(QString::fromLatin1(kNameField)),
                table->FieldText(QString::fromLatin1(kKeyField)));
  }
  table->MoveTo(cursor);
  box.setCurrentIndex(chosen.isValid() ? box.findData(chosen) : -1);
}

}  // namespace

TfrmKadGun::TfrmKadGun(settings::ModuleContext& module, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      module_(module),
      roles_model_(std::make_unique<settings::RoleControls>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmKadGun"));
  setWindowTitle(kCaption);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  setFont(font);

  // The grids take their texts when they are built.
  grid::RegisterTurkishGridTexts();
  BuildUi();
  // The bindings look their controls up by name, so they need the widgets BuildUi has made.
  roles_ = std::make_unique<RoleBinding>(*roles_model_, *this);
  liste_layer_ = std::make_unique<ListeLayerBinding>(
      *this,
      [this]() -> data::Dataset* {
        return module_.dm != nullptr ? &module_.dm->tblListeLayer() : nullptr;
      },
      [this](const std::function<void()>& action) { RunGuarded(action); });

  connect(project_box_, &ProjectCombo::ClosedUp, this, [this] { ProjectClosedUp(); });
  connect(findChild<QPushButton*>(QStringLiteral("BtnTabakaYukle")), &QPushButton::clicked, this,
          [this] { RunGuarded([this] { LoadSettings(); }); });
  connect(findChild<QPushButton*>(QStringLiteral("btnTabakaSakla")), &QPushButton::clicked, this,
          [this] { RunGuarded([this] { SaveSettings(); }); });
  connect(findChild<QPushButton*>(QStringLiteral("cxButton7")), &QPushButton::clicked, this,
          [this] { RunGuarded([this] { UpdateLayers(); }); });
  WireOperationButtons();
  review_ = new review::ReviewGrids(
      module_, *this, *this, [this](const std::function<void()>& action) { RunGuarded(action); });
  // After "Komşu Seç" (wired above, so it has run by now) the neighbour grid shows its rows.
  if (auto* pick = findChild<QPushButton*>(settings::ctl::btnKomsuSec))
    connect(pick, &QPushButton::clicked, this, [this] { review_->NeighboursChanged(); });

  // Outer size as given; the frame is the window manager's, so the client area is what we size.
  resize(kWidth, kHeight);
  move(kLeft, kTop);
  // Published last, so the module context points at a fully built window.
  module_.window = this;
}

TfrmKadGun::~TfrmKadGun() {
  // Does nothing when a close has already released; the override cursor is given back if the
  // window still holds it.
  ReleaseModule();
  SetBusyCursor(false);
}

void TfrmKadGun::WireOperationButtons() {
  // A batch step that this build does not offer cannot be checked.
  for (const cadastre::BatchSlot& slot : cadastre::BatchSlots()) {
    // Only boxes whose slot has no operation are disabled; missing boxes are skipped.
    if (auto* box = findChild<QCheckBox*>(slot.box); box != nullptr && slot.operation == nullptr) {
      box->setEnabled(false);
    }
  }
  for (const OperationButton& entry : OperationButtons()) {
    auto* button = findChild<QPushButton*>(entry.control);
    if (button == nullptr) continue;
    // An empty handler leaves the button visible but disabled.
    if (!entry.handler) {
      button->setEnabled(false);
      continue;
    }
    // The handler is copied into the slot, so the inner lambda's reference points at that copy and
    // stays valid for the call.
    connect(button, &QPushButton::clicked, this, [this, handler = entry.handler] {
      RunGuarded([this, &handler] { handler(module_); });
    });
  }
}

// Window services --------------------------------------------------------------------------

void TfrmKadGun::AddLog(const QString& line) {
  log_->appendPlainText(line);
  // Keeps the newest line in view.
  log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

void TfrmKadGun::ClearLog() { log_->clear(); }

void TfrmKadGun::SetStatus(int panel, const QString& text) {
  // Only panels 0 and 1 exist; other indices are ignored.
  if (panel < 0 || panel > 1) return;
  status_[panel]->setText(text);
}

void TfrmKadGun::ShowMessage(const QString& text) {
  // A Turkish button replaces the standard one; ShowError differs only in its critical icon.
  QMessageBox box(QMessageBox::NoIcon, kCaption, text, QMessageBox::NoButton, this);
  box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
  box.exec();
}

void TfrmKadGun::ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, kCaption, text, QMessageBox::NoButton, this);
  box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
  box.exec();
}

bool TfrmKadGun::AskYesNo(const QString& text) {
  QMessageBox box(QMessageBox::Information, kCaption, text, QMessageBox::NoButton, this);
  QPushButton* yes = box.addButton(QStringLiteral("Evet"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Hayır"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // Escape maps to Hayır and Enter to Evet, so only an Evet click yields true.
  return box.clickedButton() == yes;
}

void TfrmKadGun::ProcessMessages() { QCoreApplication::processEvents(); }

void TfrmKadGun::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, so the flag allows one push per busy period; repeated calls with
  // the same value do nothing.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

bool TfrmKadGun::IsChecked(const QString& control) const {
  const auto* box = findChild<QCheckBox*>(control);
  return box != nullptr && box->isChecked();
}

void TfrmKadGun::SetChecked(const QString& control, bool checked) {
  if (auto* box = findChild<QCheckBox*>(control)) box->setChecked(checked);
}

QString TfrmKadGun::Value(const QString& control) const {
  // The parcel grid and the two neighbourhood boxes are answered first, because the generic lookup
  // would return a caption instead of the parcel or key.
  if (control == settings::ctl::GridManuelParsel) return review_->CurrentParcel();
  if (control == kOldNeighbourhood || control == kNewNeighbourhood) {
    const QComboBox* box = control == kOldNeighbourhood ? old_neighbourhood_ : new_neighbourhood_;
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
  }
  // CheckListCombo is a QComboBox, so it is tried first to get the joined checked value rather
  // than currentText.
  if (const auto* list = findChild<CheckListCombo*>(control)) return list->Value();
  if (const auto* box = findChild<QComboBox*>(control)) return box->currentText();
  if (const auto* edit = findChild<QLineEdit*>(control)) return edit->text();
  return {};
}

void TfrmKadGun::SetValue(const QString& control, const QString& value) {
  if (control == settings::ctl::GridManuelParsel) {
    review_->SelectParcel(value);
    return;
  }
  if (control == kOldNeighbourhood || control == kNewNeighbourhood) {
    QComboBox* box = control == kOldNeighbourhood ? old_neighbourhood_ : new_neighbourhood_;
    // The box is refilled first, so a key added to the table since the last fill can be chosen; an
    // empty or unknown key clears the selection.
    FillNeighbourhoods(*box, module_.dm != nullptr ? &module_.dm->tblMahale() : nullptr);
    box->setCurrentIndex(value.isEmpty() ? -1 : box->findData(value));
    return;
  }
  if (auto* list = findChild<CheckListCombo*>(control)) {
    list->SetValue(value);
  } else if (auto* box = findChild<QComboBox*>(control)) {
    if (box->isEditable()) {
      box->setEditText(value);
    } else {
      // A read-only box without that text ends with no current item (-1).
      box->setCurrentIndex(box->findText(value));
    }
  } else if (auto* edit = findChild<QLineEdit*>(control)) {
    edit->setText(value);
  }
}

settings::RoleControls& TfrmKadGun::Roles() { return *roles_model_; }

void TfrmKadGun::RunGuarded(const std::function<void()>& action) {
  // A counter rather than a flag, because a guarded action can start another guarded action while
  // events are processed.
  ++running_;
  try {
    action();
  } catch (const std::exception& error) {
    // The cursor is reset before the error box, so a failing action does not leave it busy.
    SetBusyCursor(false);
    ReportFailure(Shown::Error, ErrorText(error));
  }
  --running_;
  // Only the outermost return carries out a close that was requested in the meantime.
  if (running_ == 0 && CloseRequested()) close();
}

// Events -----------------------------------------------------------------------------------

void TfrmKadGun::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows, such as restoring a minimised window, and every show after the first are
  // skipped.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  RunGuarded([this] { OpenProjectList(); });
}

void TfrmKadGun::closeEvent(QCloseEvent* event) {
  // An operation under way lets events run (progress, picks): the window and its data module
  // must outlive it, so the close waits for the operation to return.
  if (running_ > 0) {
    event->ignore();
    RequestClose();
    return;
  }
  QWidget::closeEvent(event);
  // An accepted close releases here; with WA_DeleteOnClose the destructor then finds released_
  // set.
  if (event->isAccepted()) ReleaseModule();
}

void TfrmKadGun::ReleaseModule() {
  if (released_) return;
  released_ = true;
  // ReviewGrids is detached before the module releases and drops its data module.
  if (review_ != nullptr) review_->Detach();
  module_.ReleaseAll();
  module_.DropDataModule();
  // Cleared only if it still points here, so another window's pointer is kept.
  if (module_.window == this) module_.window = nullptr;
}

void TfrmKadGun::OpenProjectList() {
  // Goes through DM(), unlike ShowProjectList, which returns early when module_.dm is null.
  data::TDM& dm = module_.DM();
  data::Dataset& list = dm.qrprojelist();
  list.Open();
  ShowProjectList();
}

void TfrmKadGun::ShowProjectList() {
  // The chosen name is kept by text, so it is selected again after the refill when still listed.
  const QString chosen = project_box_->currentText();
  project_box_->clear();
  if (module_.dm == nullptr) return;
  data::Dataset& list = module_.dm->qrprojelist();
  if (!list.Active()) return;
  const int cursor = list.RecNo();
  for (list.First(); !list.Eof(); list.Next()) {
    project_box_->addItem(list.FieldText(QStringLiteral("DATABASE_NAME")));
  }
  // A negative RecNo leaves the cursor where the walk ended.
  if (cursor >= 0) list.MoveTo(cursor);
  project_box_->setCurrentIndex(chosen.isEmpty() ? -1 : project_box_->findText(chosen));
}

void TfrmKadGun::ProjectClosedUp() {
  // Read before the guarded call, because ShowProjectList inside it clears and refills the box.
  const QString name = project_box_->currentText();
  // Runs on every close of the list, even when the same project is still selected or none is.
  RunGuarded([this, &name] {
    settings::OpenProject(module_, name);
    review_->ProjectOpened();
    ShowProjectList();
    FillNeighbourhoods(*old_neighbourhood_,
                       module_.dm != nullptr ? &module_.dm->tblMahale() : nullptr);
    FillNeighbourhoods(*new_neighbourhood_,
                       module_.dm != nullptr ? &module_.dm->tblMahale() : nullptr);
    // Last, so the settings controls show the row of the project just opened.
    liste_layer_->Refresh();
  });
}

void TfrmKadGun::LoadSettings() {
  module_.LoadSettings();
  // The module call can change or post the settings row, so the controls are refreshed after it.
  liste_layer_->Refresh();
}

void TfrmKadGun::SaveSettings() {
  module_.SaveSettingsAndBuild();
  liste_layer_->Refresh();
}

void TfrmKadGun::UpdateLayers() {
  module_.RefreshLayers();
  liste_layer_->Refresh();
}

}  // namespace parvex::ui
