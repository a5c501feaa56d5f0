/*
 * Drives the main window TfrmKadGun, built by WindowWorld over a fake drawing, host and data
 * module, and checks its layout, its role controls, its WindowState services, its closing and its
 * project and operation buttons. Layout tests compare object names, captions, tab titles and grid
 * cells with fixed tables and with the settings and operation registries. Message boxes are modal,
 * so AnswerNextDialog must be called just before the action that opens one: its zero-delay timer
 * runs inside the box's event loop, records the box and presses a button. Other dialogs land in
 * the world's unexpected_dialogs list, which the fixtures compare with the expected texts.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>

#include "cadastre/OperationRegistry.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/RoleCatalogue.h"
#include "settings/RoleControls.h"
#include "support/QtPrinters.h"
#include "ui/CheckListCombo.h"
#include "ui/OperationButtons.h"
#include "ui/ProjectCombo.h"
#include "ui/WindowWorld.h"
#include "ui/grid/GridView.h"

namespace parvex::ui {
namespace {

using testing::WindowWorld;

/// What a dialog showed and which button the script pressed.
struct SeenDialog {
  // Text of the box as it was shown, captured before any button is pressed.
  QString text;
  // Every button caption in the box's order; the list is only appended to, so each question uses a
  // fresh SeenDialog.
  QStringList buttons;
  // Stays NoIcon when the timer found no message box, so an empty record can be told apart from a
  // box without an icon.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

/// Presses the button captioned `press` of the next modal message box and records the box.
void AnswerNextDialog(const QString& press, SeenDialog& seen) {
  // A zero-delay single shot runs at the next event processing, which for a modal box happens
  // inside its exec loop. `seen` is captured by reference and must outlive the dialog.
  QTimer::singleShot(0, [press, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // No modal message box at that moment: nothing is recorded and the dialog, if one comes later,
    // is left unanswered.
    if (box == nullptr) return;
    seen.text = box->text();
    seen.icon = box->icon();
    // All captions are collected first, because clicking closes the box and the loop below returns
    // at the first match.
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == press) {
        button->click();
        return;
      }
    }
    // No caption matched, as with the empty `press` used for a box closed without an answer;
    // reject closes it as Escape would.
    box->reject();
  });
}

// Looks `name` up among all descendants; a miss adds a non-fatal failure naming the control and
// still returns nullptr.
template <class T>
T* Child(QWidget& window, const QString& name) {
  T* child = window.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Layout -----------------------------------------------------------------------------------

TEST(WindowLayoutTest, WindowFrame) {
  // The default world has no listed drawing layers; MakeWindow builds the window on world.module.
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Parvex--Kadastro Güncelleme"));
  // Size and position are compared exactly, so any change to the window's geometry must change
  // these values.
  EXPECT_EQ(window.size(), QSize(492, 718));
  EXPECT_EQ(window.pos(), QPoint(50, 70));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));
  // The module keeps a back-pointer to its window; the closing tests check that it is cleared
  // again.
  EXPECT_EQ(world.module.window, &window);

  auto* pages = Child<QTabWidget>(window, QStringLiteral("PageControl"));
  QStringList tabs;
  // Tab captions are gathered in order so the comparison covers both the titles and their order.
  for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
  EXPECT_EQ(tabs, (QStringList{QStringLiteral("Proje Bilgileri"), QStringLiteral("İşlemler"),
                               QStringLiteral("Manuel Komşu Belirle"), QStringLiteral("Kontrol")}));
  // When the inner tab widget is missing, Child has already failed and the empty list makes the
  // comparison below fail too.
  const auto inner_tabs = [&](const char* name) {
    QStringList texts;
    auto* inner = Child<QTabWidget>(window, QString::fromLatin1(name));
    for (int i = 0; inner != nullptr && i < inner->count(); ++i) texts << inner->tabText(i);
    return texts;
  };
  EXPECT_EQ(inner_tabs("PageSabitler"),
            (QStringList{QStringLiteral("Genel Sabitler"), QStringLiteral("Sınır Tipleri"),
                         QStringLiteral("Sayısallaştırma Sabitleri")}));
  EXPECT_EQ(inner_tabs("PageKontrol"),
            (QStringList{QStringLiteral("Parsel Bilgileri"), QStringLiteral("Sınır Kontrolleri")}));

  // The log is the plain text edit named "Kontrol", and it starts out holding that same word.
  auto* log = Child<QPlainTextEdit>(window, QStringLiteral("Kontrol"));
  EXPECT_EQ(log->toPlainText(), QStringLiteral("Kontrol"));
  EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::NoWrap);
  // Status panel 0 has a fixed width of 200; panel 1 only has to exist.
  EXPECT_EQ(Child<QLabel>(window, QStringLiteral("StatusPanel0"))->width(), 200);
  EXPECT_NE(Child<QLabel>(window, QStringLiteral("StatusPanel1")), nullptr);

  // The review grids speak Turkish.
  for (const char* name :
       {"GridParselListe", "GridKomsuListe", "GridManuelParsel", "GridManuelKomsu"}) {
    auto* grid = Child<grid::GridView>(window, QString::fromLatin1(name));
    ASSERT_NE(grid, nullptr);
    // Every review grid must show this Turkish text when it has no rows.
    EXPECT_EQ(grid->emptyText(), QStringLiteral("<Gösterilecek kayıt yok>")) << name;
  }
}

TEST(WindowLayoutTest, ControlsHaveTheirNamesCaptionsAndStartingState) {
  // One expected control: caption for buttons and check boxes or text for edits, plus whether it
  // is shown and checked.
  struct Row {
    const char* name;
    QString caption;  ///< button or check-box caption, edit text
    bool visible = true;
    bool checked = false;
  };
  // An empty caption marks the batch check boxes of the operations page, which carry no text.
  const Row rows[] = {
      {"cxMahGeo", QStringLiteral("Mahalle Bilgisini Grafikten Al")},
      {"cbEskiParselEsle", QStringLiteral("Eski Parsel Alandan Eşleştir")},
      {"cxMalikLCase", QStringLiteral("İlk Harfler Büyük"), false},
      {"cbPaftaMerkez", QStringLiteral("Paftaları Ağırlık Merkezinden Al")},
      {"cxIrtifakAd", QStringLiteral("İrtifakları Adından Al")},
      {"cxDBchAnaYon", QStringLiteral("Sadece Ana Yönleri Al")},
      {"cxButton6", QStringLiteral("MK İçin Daire At")},
      {"cxCbMirkullan", QStringLiteral("Takeometrik için MİR kullan")},
      {"BtnAdaparselYaz", QStringLiteral("Ada/Parsel Bilgilerini Yaz")},
      {"btnBinaYaz", QStringLiteral("Bina Bilgilerini Yaz")},
      {"cxButton1", QStringLiteral("Bina Tecavüzlerini Yaz")},
      {"BtnIrtifakYaz", QStringLiteral("İrtifak Bilgilerini Yaz")},
      {"btnTescilsizYaz", QStringLiteral("Yol/Dere/Ark Yaz")},
      {"cxButton8", QStringLiteral("Mükerrer Yaz")},
      {"cxbtIcDis", QStringLiteral("İç/Dış Alan Oku")},
      {"cxCbIcDisyeni", QStringLiteral("Yeni Ada/Parsel den")},
      {"cxBtnSinirBul", QStringLiteral("Sınırları Bul")},
      {"cxBtnTabakaSinir", QStringLiteral("Tabakadan Sınır Belirle")},
      {"BtnKomsuYaz", QStringLiteral("Komşuları Yaz")},
      {"BtnNoktaYaz", QStringLiteral("Noktaları Yaz")},
      {"btnEtiket", QStringLiteral("Etiket")},
      {"cxButton5", QStringLiteral("Eski Parsellere Nokta At")},
      {"cxButton4", QStringLiteral("İşaretli İşlemleri Yap")},
      {"cbAdaparsel", {}},
      {"cbBina", {}},
      {"cbTecavuz", {}},
      {"cbIrtifak", {}},
      {"cbTescilsiz", {}},
      {"cbSinirlar", {}},
      {"cbTabakaSinir", {}},
      {"cbKomsu", {}},
      {"editOlcek", QStringLiteral("5000")},
      {"cbMeskun", QStringLiteral("Meskun")},
      {"cxButton2", QStringLiteral("Seçilen Noktalara Ata")},
      {"cbMuhMalik", QStringLiteral("Malik")},
      {"cbTcKimlik", QStringLiteral("Tc Kimlik")},
      {"cbMuhYil", QStringLiteral("Yıl")},
      {"cbMuhNitelik", QStringLiteral("Nitelik"), true, true},
      {"cbMuhMevki", QStringLiteral("Mevkii")},
      {"cxButton3", QStringLiteral("Bilgileri Oku")},
      {"btnKomsuSec", QStringLiteral("Komşu Seç")},
      {"btnTekSinir", QStringLiteral("Tek Sınır Belirle"), false},
      {"btnBosSinir", QStringLiteral("Boş Sınırları Listele"), false},
      {"BtnMalikYaz", QStringLiteral("Malik/Nitelik Yaz"), false},
      {"BtnTabakaYukle", QStringLiteral("Sabitleri Yükle")},
      {"btnTabakaSakla", QStringLiteral("Sabitleri Sakla")},
      {"cxButton7", QStringLiteral("Tabaka Güncelle")},
  };
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  for (const Row& row : rows) {
    const QString name = QString::fromLatin1(row.name);
    // findChild searches every descendant, so controls on pages that are not current are found as
    // well.
    QWidget* widget = window.findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    // Push buttons and check boxes are both QAbstractButton, so the checked state is compared for
    // both; only cbMuhNitelik expects true.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), row.caption) << name;
      EXPECT_EQ(button->isChecked(), row.checked) << name;
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      EXPECT_EQ(edit->text(), row.caption) << name;
    } else {
      ADD_FAILURE() << name << " is neither a button nor an edit";
    }
    // Pages other than the current one are hidden, so ask whether the control itself is.
    const bool hidden_itself =
        widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
    EXPECT_EQ(!hidden_itself, row.visible) << name;
  }

  // Tooltips are compared character for character, spacing included.
  EXPECT_EQ(Child<QCheckBox>(window, QStringLiteral("cxCbMirkullan"))->toolTip(),
            QStringLiteral("Taekometrik ölçülerde Mir dosyası yüklenmiş ise mesafesi 100 mt den "
                           "küçükler mk 0.5 mt büyükler için 1 mt"));
  EXPECT_EQ(Child<QCheckBox>(window, QStringLiteral("cbMuhMalik"))->toolTip(),
            QStringLiteral("Malik bilgisi  \"Adı Soyadı : Baba Adı\" Şeklinde Yazılmalı"));

  // The label chooser lists 15 entries; index 8 and both ends are checked to pin their order.
  auto* labels = Child<CheckListCombo>(window, QStringLiteral("cbEtiket"));
  EXPECT_EQ(labels->EmptyText(), QStringLiteral("Seçiniz..."));
  ASSERT_EQ(labels->Items().size(), 15);
  EXPECT_EQ(labels->Items().front(), QStringLiteral("EskiMalik Adı Soyadı"));
  EXPECT_EQ(labels->Items()[8], QStringLiteral("Fark -->Yeni Yüzölçüm-Tapu Yüzölçümü"));
  EXPECT_EQ(labels->Items().back(), QStringLiteral("Tecviz Bilgilerini Yaz"));
  // Nothing is checked at start, so the joined value is the empty string.
  EXPECT_EQ(labels->Value(), QString());

  for (const char* name : {"cxProje", "cxEmahAdi", "cxYmahAdi"}) {
    EXPECT_NE(window.findChild<QComboBox*>(QString::fromLatin1(name)), nullptr) << name;
  }
  QStringList captions;
  // Captions from labels anywhere in the window; only presence is checked, not page or order.
  for (const QLabel* label : window.findChildren<QLabel*>()) captions << label->text();
  for (const char* caption : {"Proje Aç", "Eski Mahalle Adı", "Yeni Mahalle Adı", "MK", "Dmax",
                              "Ölçek", "Yeni Ada", "Deprem Son. Ol. Snr", "Malik Yazı Boyu"}) {
    // fromUtf8 is needed because several captions hold Turkish letters outside ASCII.
    EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
  }
}

/// The page of a tab widget whose tab bears `title`.
QWidget* PageTitled(QWidget& window, const QString& title) {
  // Searches outer and inner tab widgets alike and returns the first page whose title matches, in
  // findChildren order.
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->tabText(i) == title) return tabs->widget(i);
    }
  }
  return nullptr;
}

TEST(WindowLayoutTest, EverySettingHasItsControlOnItsTab) {
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  // Each catalogue column names its control, its kind and the tab title it must sit on; kind None
  // has no control and is skipped.
  for (const settings::RoleColumn& column : settings::RoleCatalogue::Columns()) {
    if (column.kind == settings::ControlKind::None) continue;
    QWidget* control = window.findChild<QWidget*>(column.control);
    ASSERT_NE(control, nullptr) << column.control;
    switch (column.kind) {
      case settings::ControlKind::MultiLayer:
        EXPECT_NE(qobject_cast<CheckListCombo*>(control), nullptr) << column.control;
        break;
      case settings::ControlKind::SingleLayer: {
        auto* box = qobject_cast<QComboBox*>(control);
        ASSERT_NE(box, nullptr) << column.control;
        // A single-layer role needs an editable plain combo, and it must not be the multi-layer
        // CheckListCombo.
        EXPECT_TRUE(box->isEditable()) << column.control;
        EXPECT_EQ(qobject_cast<CheckListCombo*>(control), nullptr) << column.control;
        break;
      }
      case settings::ControlKind::DataAwareCheckBox:
        EXPECT_NE(qobject_cast<QCheckBox*>(control), nullptr) << column.control;
        break;
      case settings::ControlKind::DataAwareEdit:
        EXPECT_NE(qobject_cast<QLineEdit*>(control), nullptr) << column.control;
        break;
      case settings::ControlKind::None:
        break;
    }
    // The page is found by the catalogue's tab title, and isAncestorOf accepts the control at any
    // depth below it.
    QWidget* page = PageTitled(window, column.tab);
    ASSERT_NE(page, nullptr) << column.tab;
    EXPECT_TRUE(page->isAncestorOf(control)) << column.control << " not on " << column.tab;
  }
  // The role model knows exactly the window's role controls.
  QStringList role_controls;
  // Roles() yields pointers into the catalogue; their control names must match ControlNames in the
  // same order.
  for (const settings::RoleColumn* role : settings::RoleCatalogue::Roles()) {
    role_controls << role->control;
  }
  EXPECT_EQ(window.Roles().ControlNames(), role_controls);
}

TEST(WindowLayoutTest, OperationButtonsWithoutTheirOperationAreDisabled) {
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  // A button is enabled exactly when its entry has a handler, tested by converting the handler to
  // bool.
  for (const OperationButton& entry : OperationButtons()) {
    auto* button = window.findChild<QPushButton*>(entry.control);
    ASSERT_NE(button, nullptr) << entry.control;
    EXPECT_EQ(button->isEnabled(), static_cast<bool>(entry.handler)) << entry.control;
  }
  // The three bottom-strip buttons stay enabled whatever the build's operations are.
  for (const char* name : {"BtnTabakaYukle", "btnTabakaSakla", "cxButton7"}) {
    EXPECT_TRUE(Child<QPushButton>(window, QString::fromLatin1(name))->isEnabled()) << name;
  }
  // A batch box whose step this build does not offer cannot be checked.
  for (const cadastre::BatchSlot& slot : cadastre::BatchSlots()) {
    // A batch box is enabled exactly when its slot names an operation.
    EXPECT_EQ(Child<QCheckBox>(window, slot.box)->isEnabled(), slot.operation != nullptr)
        << slot.box;
  }
}

// The names that operations, the batch and the command line use are the window's own.
TEST(WindowLayoutTest, EveryNamedControlExistsWithItsKind) {
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  // Names used as check boxes must be QCheckBox; value controls only have to exist as some widget.
  for (const QString& name : settings::WindowCheckBoxes()) {
    EXPECT_NE(window.findChild<QCheckBox*>(name), nullptr) << name;
  }
  for (const QString& name : settings::WindowValueControls()) {
    EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << name;
  }
  // Every registry entry has its button, captioned and running it, and its batch box.
  for (const cadastre::Operation& operation : cadastre::Operations()) {
    // SCOPED_TRACE adds the operation name to every failure raised in this iteration.
    SCOPED_TRACE(operation.name.toStdString());
    auto* button = window.findChild<QPushButton*>(operation.button);
    ASSERT_NE(button, nullptr) << operation.button;
    EXPECT_EQ(button->text(), operation.caption);
    // The handler is looked up by button name, so a renamed button loses its handler.
    EXPECT_TRUE(FindOperationHandler(operation.button)) << operation.button << " does not run it";
    // Operations with an empty batch_box take no part in the batch and have no box to check.
    if (!operation.batch_box.isEmpty()) {
      auto* box = window.findChild<QCheckBox*>(operation.batch_box);
      ASSERT_NE(box, nullptr) << operation.batch_box;
      EXPECT_EQ(box->text(), QString());
    }
  }
}

/// The cell of the grid `grid` that holds `widget`, itself or in a row of its own, as
/// {row, column, column span}; {-1, -1, -1} when the grid does not hold it.
std::array<int, 3> CellOf(QGridLayout& grid, QWidget* widget) {
  // Matches an item that is the widget itself or a nested layout holding it directly; indexOf
  // looks only one level deep. For cbEtiket inside the label row at (4, 2) the result is {4, 2,
  // 1}, the same as btnEtiket's.
  for (int i = 0; i < grid.count(); ++i) {
    QLayoutItem* item = grid.itemAt(i);
    if (item->widget() != widget &&
        (item->layout() == nullptr || item->layout()->indexOf(widget) < 0)) {
      continue;
    }
    int row = 0, column = 0, row_span = 0, column_span = 0;
    // The position is read by item index; the row span is read but left out of the result.
    grid.getItemPosition(i, &row, &column, &row_span, &column_span);
    return {row, column, column_span};
  }
  return {-1, -1, -1};
}

// "İşlemler" stands as it always has: the left column of buttons with their batch boxes, then
// "Yeni Ada/Parsel den"; the right column, then the label row and "Eski Parsellere Nokta At";
// the batch button across the foot.
TEST(WindowLayoutTest, OperationColumnsStandInTheirPlaces) {
  struct Place {
    const char* name;
    std::array<int, 3> cell;  ///< row, column, column span
  };
  // cbEtiket and btnEtiket share {4, 2, 1} because both sit in the nested label row; cxButton4
  // spans all four columns of row 8.
  const Place places[] = {
      {"BtnAdaparselYaz", {0, 0, 1}},  {"cbAdaparsel", {0, 1, 1}},   {"btnBinaYaz", {1, 0, 1}},
      {"cbBina", {1, 1, 1}},           {"cxButton1", {2, 0, 1}},     {"cbTecavuz", {2, 1, 1}},
      {"BtnIrtifakYaz", {3, 0, 1}},    {"cbIrtifak", {3, 1, 1}},     {"btnTescilsizYaz", {4, 0, 1}},
      {"cbTescilsiz", {4, 1, 1}},      {"cxButton8", {5, 0, 1}},     {"cxbtIcDis", {6, 0, 1}},
      {"cxCbIcDisyeni", {7, 0, 1}},    {"cxBtnSinirBul", {0, 2, 1}}, {"cbSinirlar", {0, 3, 1}},
      {"cxBtnTabakaSinir", {1, 2, 1}}, {"cbTabakaSinir", {1, 3, 1}}, {"BtnKomsuYaz", {2, 2, 1}},
      {"cbKomsu", {2, 3, 1}},          {"BtnNoktaYaz", {3, 2, 1}},   {"cbEtiket", {4, 2, 1}},
      {"btnEtiket", {4, 2, 1}},        {"cxButton5", {5, 2, 1}},     {"cxButton4", {8, 0, 4}},
  };
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  // The grid is taken from the parent of the first operation button, so all places must be in that
  // same group.
  QWidget* group = Child<QWidget>(window, QStringLiteral("BtnAdaparselYaz"))->parentWidget();
  auto* grid = qobject_cast<QGridLayout*>(group->layout());
  ASSERT_NE(grid, nullptr);
  for (const Place& place : places) {
    QWidget* widget = Child<QWidget>(window, QString::fromLatin1(place.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(CellOf(*grid, widget), place.cell) << place.name;
  }
  // Nothing else stands in the group: the label row holds the choice and its button.
  size_t widgets = 0;
  // A direct widget counts one and a nested layout counts its items: 22 direct widgets plus the
  // 2-item label row make the 24 places.
  for (int i = 0; i < grid->count(); ++i) {
    QLayoutItem* item = grid->itemAt(i);
    widgets += item->widget() != nullptr ? 1 : item->layout()->count();
  }
  EXPECT_EQ(widgets, std::size(places));
  // itemAtPosition returns whatever occupies row 4, column 2; it must be the horizontal label row,
  // not a widget.
  QLayoutItem* label_cell = grid->itemAtPosition(4, 2);
  ASSERT_NE(label_cell, nullptr);
  auto* label_row = qobject_cast<QHBoxLayout*>(label_cell->layout());
  ASSERT_NE(label_row, nullptr);
  EXPECT_EQ(label_row->itemAt(0)->widget()->objectName(), QStringLiteral("cbEtiket"));
  EXPECT_EQ(label_row->itemAt(1)->widget()->objectName(), QStringLiteral("btnEtiket"));
  // The label button is capped at 50 pixels so the chooser takes the rest of the row.
  EXPECT_EQ(label_row->itemAt(1)->widget()->maximumWidth(), 50);
}

// Role controls ----------------------------------------------------------------------------

TEST(WindowRolesTest, RoleWidgetsFollowTheModelAndWriteIntoIt) {
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  settings::RoleControls& roles = window.Roles();
  const QStringList layers = {QStringLiteral("ADA"), QStringLiteral("BINA"),
                              QStringLiteral("PARSEL")};
  // The same layer list goes into every role control, both check-list and plain combos.
  roles.AppendItemsToAll(layers);

  auto* blocks = Child<CheckListCombo>(window, QStringLiteral("cbLYRYENIADA"));
  auto* streams = Child<QComboBox>(window, QStringLiteral("cxLYRDERE"));
  EXPECT_EQ(blocks->Items(), layers);
  QStringList offered;
  for (int i = 0; i < streams->count(); ++i) offered << streams->itemText(i);
  EXPECT_EQ(offered, layers);
  EXPECT_EQ(streams->currentText(), QString());  // a new list selects nothing

  // Model to widgets.
  roles.SetValue(QStringLiteral("cbLYRYENIADA"), QStringLiteral("PARSEL;ADA"));
  roles.SetValue(QStringLiteral("cxLYRDERE"), QStringLiteral("DERE_YOK"));  // not a layer: kept
  // The value comes back in item order, not in the order given: "PARSEL;ADA" checks items 0 and 2
  // of ADA, BINA, PARSEL and reads "ADA;PARSEL".
  EXPECT_EQ(blocks->Value(), QStringLiteral("ADA;PARSEL"));
  EXPECT_EQ(streams->currentText(), QStringLiteral("DERE_YOK"));
  // The window's Value reads a role control through the same model.
  EXPECT_EQ(window.Value(QStringLiteral("cbLYRYENIADA")), QStringLiteral("ADA;PARSEL"));

  // Widgets to model.
  blocks->SetItemChecked(0, false);
  blocks->SetItemChecked(1, true);
  // Unchecking ADA and checking BINA leaves BINA and PARSEL, which reach the model without any
  // explicit save.
  EXPECT_EQ(roles.Value(QStringLiteral("cbLYRYENIADA")), QStringLiteral("BINA;PARSEL"));
  // Index 1 of ADA, BINA, PARSEL is BINA, and the model's text follows the selection.
  streams->setCurrentIndex(1);
  EXPECT_EQ(roles.Text(QStringLiteral("cxLYRDERE")), QStringLiteral("BINA"));
  // Typed text also reaches the model, even though it is not one of the listed layers.
  streams->setEditText(QStringLiteral("YENI DERE"));
  EXPECT_EQ(roles.Text(QStringLiteral("cxLYRDERE")), QStringLiteral("YENI DERE"));
  // SetValue on the window writes through to the model for role names.
  window.SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("BINA"));
  EXPECT_EQ(roles.Value(QStringLiteral("cbLYRYAPI")), QStringLiteral("BINA"));

  // A new list empties the check marks and keeps a combo's text.
  roles.ClearItems();
  roles.AppendItemsToAll({QStringLiteral("BINA")});
  EXPECT_EQ(blocks->Value(), QString());
  EXPECT_EQ(roles.Value(QStringLiteral("cbLYRYENIADA")), QString());
  EXPECT_EQ(streams->currentText(), QStringLiteral("YENI DERE"));
  EXPECT_EQ(roles.Text(QStringLiteral("cxLYRDERE")), QStringLiteral("YENI DERE"));
}

// Window services --------------------------------------------------------------------------

TEST(WindowStateTest, LogStatusChecksAndValuesByControlName) {
  WindowWorld world;
  // MakeWindow's TfrmKadGun binds to a WindowState reference, so the services below are tested
  // through that interface.
  settings::WindowState& state = world.MakeWindow();
  TfrmKadGun& window = *world.window;
  auto* log = Child<QPlainTextEdit>(window, QStringLiteral("Kontrol"));

  state.AddLog(QStringLiteral("Başlangıç:10:00:00"));
  // AddLog appends the entry on a new line after the text already there.
  EXPECT_EQ(log->toPlainText(), QStringLiteral("Kontrol\nBaşlangıç:10:00:00"));
  // ClearLog removes the starting "Kontrol" text too, so the next entry stands alone.
  state.ClearLog();
  state.AddLog(QStringLiteral("Ada Komşuları yazıldı"));
  EXPECT_EQ(log->toPlainText(), QStringLiteral("Ada Komşuları yazıldı"));

  state.SetStatus(0, QStringLiteral("Parsel: 12"));
  state.SetStatus(1, QStringLiteral("101/1"));
  // There is no panel 2; the call must leave panels 0 and 1 as they were set.
  state.SetStatus(2, QStringLiteral("no such panel"));
  EXPECT_EQ(Child<QLabel>(window, QStringLiteral("StatusPanel0"))->text(),
            QStringLiteral("Parsel: 12"));
  EXPECT_EQ(Child<QLabel>(window, QStringLiteral("StatusPanel1"))->text(), QStringLiteral("101/1"));

  // cbMuhNitelik starts checked, as the layout table also expects.
  EXPECT_TRUE(state.IsChecked(QStringLiteral("cbMuhNitelik")));
  EXPECT_FALSE(state.IsChecked(QStringLiteral("cbKomsu")));
  // Unknown names read as unchecked, and setting them changes nothing.
  EXPECT_FALSE(state.IsChecked(QStringLiteral("noSuchBox")));
  state.SetChecked(QStringLiteral("cbKomsu"), true);
  state.SetChecked(QStringLiteral("noSuchBox"), true);
  EXPECT_TRUE(Child<QCheckBox>(window, QStringLiteral("cbKomsu"))->isChecked());
  EXPECT_FALSE(state.IsChecked(QStringLiteral("noSuchBox")));

  EXPECT_EQ(state.Value(QStringLiteral("editOlcek")), QStringLiteral("5000"));
  state.SetValue(QStringLiteral("editOlcek"), QStringLiteral("1000"));
  EXPECT_EQ(Child<QLineEdit>(window, QStringLiteral("editOlcek"))->text(), QStringLiteral("1000"));
  // The label chooser orders the value by its item list, so "Mevki;Eski Nitelik" reads back as
  // "Eski Nitelik;Mevki".
  state.SetValue(QStringLiteral("cbEtiket"), QStringLiteral("Mevki;Eski Nitelik"));
  EXPECT_EQ(state.Value(QStringLiteral("cbEtiket")), QStringLiteral("Eski Nitelik;Mevki"));
  EXPECT_EQ(state.Value(QStringLiteral("noSuchControl")), QString());
  // No neighbourhood chosen (no project): the key is empty.
  EXPECT_EQ(state.Value(QStringLiteral("cxEmahAdi")), QString());
}

TEST(WindowStateTest, MessagesAndQuestionsUseTurkishButtons) {
  WindowWorld world;
  settings::WindowState& state = world.MakeWindow();

  SeenDialog message;
  // Each answer is queued just before the call that opens its box; a single-shot timer answers
  // only one box.
  AnswerNextDialog(QStringLiteral("Tamam"), message);
  state.ShowMessage(QStringLiteral("Bina bilgileri yazıldı..."));
  EXPECT_EQ(message.text, QStringLiteral("Bina bilgileri yazıldı..."));
  EXPECT_EQ(message.buttons, QStringList{QStringLiteral("Tamam")});

  SeenDialog error;
  AnswerNextDialog(QStringLiteral("Tamam"), error);
  state.ShowError(QStringLiteral("Hata Oluştu...disk dolu"));
  EXPECT_EQ(error.text, QStringLiteral("Hata Oluştu...disk dolu"));
  EXPECT_EQ(error.buttons, QStringList{QStringLiteral("Tamam")});
  // ShowError uses the critical icon and the same single "Tamam" button as ShowMessage.
  EXPECT_EQ(error.icon, QMessageBox::Critical);

  // The question keeps its carriage return and trailing space and must be shown unchanged.
  const QString question = QStringLiteral(
      "Sınır işlemlerini tamamladınız mı? \rTamamlamadıysanız Lüften sınır işlemlerini yaptıktan "
      "sonra bu işleme geçiniz!!! ");
  SeenDialog yes;
  AnswerNextDialog(QStringLiteral("Evet"), yes);
  EXPECT_TRUE(state.AskYesNo(question));
  EXPECT_EQ(yes.text, question);
  // AskYesNo shows an information icon with exactly the two Turkish buttons; pressing "Evet"
  // returns true.
  EXPECT_EQ(yes.icon, QMessageBox::Information);
  EXPECT_TRUE(yes.buttons.contains(QStringLiteral("Evet")));
  EXPECT_TRUE(yes.buttons.contains(QStringLiteral("Hayır")));
  EXPECT_EQ(yes.buttons.size(), 2);

  SeenDialog no;
  AnswerNextDialog(QStringLiteral("Hayır"), no);
  // "Hayır" returns false, and so does a box closed without pressing any button.
  EXPECT_FALSE(state.AskYesNo(question));
  SeenDialog closed;
  AnswerNextDialog(QString(), closed);  // closed without an answer counts as No
  EXPECT_FALSE(state.AskYesNo(question));
}

TEST(WindowStateTest, GuardedActionsShowTheirErrorAndRestoreTheCursor) {
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  SeenDialog error;
  AnswerNextDialog(QStringLiteral("Tamam"), error);
  // RunGuarded catches the exception, shows its what() text in an error box and restores the
  // cursor.
  window.RunGuarded([&] {
    window.SetBusyCursor(true);
    window.SetBusyCursor(true);  // twice busy, once restored
    throw std::runtime_error("Bağlantı yok");
  });
  // The error text is exactly the exception's message, with nothing added in front.
  EXPECT_EQ(error.text, QStringLiteral("Bağlantı yok"));
  // Two busy pushes were made, and no override cursor may remain once the guarded action ends.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Closing ----------------------------------------------------------------------------------

// A close asked for while an operation lets events run (the user closes the window during a
// long run or a pick) waits for the operation: its data module must not be freed under it.
TEST(WindowCloseTest, AClosingDuringAnOperationWaitsForIt) {
  WindowWorld world;
  TfrmKadGun& window = world.MakeWindow();
  window.show();
  bool dm_during = false;
  window.RunGuarded([&] {
    // close() returns false while a guarded action runs, and the window stays shown with its data
    // module.
    EXPECT_FALSE(window.close());  // as a close event arriving while events run
    dm_during = world.module.dm != nullptr && window.isVisible();
    // Leaving a nested guarded action must not carry out the waiting close; only the outermost one
    // does.
    window.RunGuarded([] {});  // an inner action does not close it either
    dm_during = dm_during && world.module.dm != nullptr && window.isVisible();
  });
  EXPECT_TRUE(dm_during);
  // Once the outer action has returned, the postponed close has hidden the window and freed the
  // data module.
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(world.module.dm, nullptr);
}

TEST(WindowCloseTest, ClosingReleasesTheModuleAndFreesTheDataModule) {
  WindowWorld world;
  // The sets are marked prepared and given a Yapi set so the test can see closing reset both.
  world.module.sets.PreparedFlag = true;
  world.module.sets.Yapi = world.module.host->CreateEnumSet();
  TfrmKadGun& window = world.MakeWindow();
  ASSERT_NE(world.module.dm, nullptr);
  window.show();  // shows the (empty) project list of the instance
  // Showing the window opens the project list query of the instance.
  EXPECT_TRUE(world.module.dm->qrprojelist().Active());
  // No dialog may appear on showing.
  EXPECT_EQ(world.unexpected_dialogs, QStringList());

  // With no action running, close is accepted at once.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(world.module.window, nullptr);
  EXPECT_EQ(world.module.dm, nullptr);
  EXPECT_EQ(world.module.host, nullptr);
  EXPECT_EQ(world.module.layers, nullptr);
  EXPECT_EQ(world.module.math, nullptr);
  EXPECT_EQ(world.module.selection, nullptr);
  EXPECT_EQ(world.module.sets.Yapi, nullptr);
  EXPECT_FALSE(world.module.sets.PreparedFlag);
  // The window deletes itself on close through a deferred delete; delivering those events destroys
  // it, and world.window then reads null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(world.window.isNull());
}

// Projects and the bottom strip -------------------------------------------------------------

/// A drawing with layers and a project with two neighbourhoods, the window shown.
class WindowProjectTest : public ::testing::Test {
 protected:
  // The drawing has three layers; the world's project tools then create the projects before the
  // window exists.
  WindowProjectTest()
      : world_({QStringLiteral("ADA"), QStringLiteral("PARSEL"), QStringLiteral("BINA")}) {}

  void SetUp() override {
    // PVX_DENEME has two neighbourhoods with codes 1001 and 1002, and PVX_IKINCI has none.
    world_.CreateProject(QStringLiteral("PVX_DENEME"),
                         {{QStringLiteral("Merkez"), 1001}, {QStringLiteral("Yeniköy"), 1002}});
    world_.CreateProject(QStringLiteral("PVX_IKINCI"));
    // The window is made after both projects exist, so showing it lists them.
    window_ = &world_.MakeWindow();
    window_->show();
  }

  // Any dialog no test answered or cleared fails the test here.
  void TearDown() override { EXPECT_EQ(world_.unexpected_dialogs, QStringList()); }

  /// Opens the project list, chooses `name` and closes the list.
  void Choose(const QString& name) {
    // Opening the popup, choosing and closing it copies what a user does; a project opens only
    // when the list closes with a choice.
    auto* box = window_->findChild<ProjectCombo*>(QStringLiteral("cxProje"));
    box->showPopup();
    box->setCurrentIndex(box->findText(name));
    box->hidePopup();
  }

  void Press(const char* name) {
    // click() runs the handler synchronously, so its effects are present when Press returns.
    window_->findChild<QPushButton*>(QString::fromLatin1(name))->click();
  }

  // The one-row settings table of the open project, where the bottom strip stores the controls.
  data::Dataset& Settings() { return world_.module.dm->tblListeLayer(); }

  WindowWorld world_;
  TfrmKadGun* window_ = nullptr;
};

TEST_F(WindowProjectTest, ShowingListsTheProjectsAndChoosingOneOpensIt) {
  auto* box = window_->findChild<ProjectCombo*>(QStringLiteral("cxProje"));
  QStringList listed;
  for (int i = 0; i < box->count(); ++i) listed << box->itemText(i);
  EXPECT_EQ(listed, (QStringList{QStringLiteral("PVX_DENEME"), QStringLiteral("PVX_IKINCI")}));
  // After listing, no project is chosen, so nothing has been opened yet.
  EXPECT_EQ(box->currentIndex(), -1);

  box->showPopup();
  box->hidePopup();  // closed without a choice: nothing opens
  // Closing the list without a choice leaves the data module disconnected.
  EXPECT_FALSE(world_.module.dm->Connected());

  Choose(QStringLiteral("PVX_DENEME"));
  ASSERT_TRUE(world_.module.dm->Connected());
  EXPECT_EQ(box->currentText(), QStringLiteral("PVX_DENEME"));

  auto* old_box = window_->findChild<QComboBox*>(QStringLiteral("cxEmahAdi"));
  QStringList names;
  for (int i = 0; i < old_box->count(); ++i) names << old_box->itemText(i);
  EXPECT_EQ(names, (QStringList{QStringLiteral("Merkez"), QStringLiteral("Yeniköy")}));
  EXPECT_EQ(old_box->currentText(), QStringLiteral("Merkez"));
  // Value reads the neighbourhood code, not its name; the first entry, Merkez, gives 1001.
  EXPECT_EQ(window_->Value(QStringLiteral("cxEmahAdi")), QStringLiteral("1001"));
  EXPECT_EQ(window_->Value(QStringLiteral("cxYmahAdi")), QStringLiteral("1002"));
  old_box->setCurrentIndex(1);
  // Choosing Yeniköy changes the old-neighbourhood code to 1002.
  EXPECT_EQ(window_->Value(QStringLiteral("cxEmahAdi")), QStringLiteral("1002"));

  // The role controls list the drawing's layers, sorted.
  auto* buildings = window_->findChild<CheckListCombo*>(QStringLiteral("cbLYRYAPI"));
  // The layer list also holds "0" besides the three given, and it is sorted, so "0" comes first.
  EXPECT_EQ(buildings->Items(), (QStringList{QStringLiteral("0"), QStringLiteral("ADA"),
                                             QStringLiteral("BINA"), QStringLiteral("PARSEL")}));
  // The settings controls are bound to the open settings table.
  EXPECT_TRUE(window_->findChild<QCheckBox*>(QStringLiteral("cbPaftaMerkez"))->isEnabled());
}

TEST_F(WindowProjectTest, SettingsControlsAreDisabledWithoutAProject) {
  // Without a chosen project there is no settings row, so the bound controls stay disabled.
  EXPECT_FALSE(window_->findChild<QCheckBox*>(QStringLiteral("cbPaftaMerkez"))->isEnabled());
  EXPECT_FALSE(window_->findChild<QLineEdit*>(QStringLiteral("cxEditYaziBoy"))->isEnabled());
}

TEST_F(WindowProjectTest, BottomStripSavesLoadsAndRefreshesTheRoles) {
  Choose(QStringLiteral("PVX_DENEME"));
  ASSERT_TRUE(world_.module.dm->Connected());
  window_->SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("BINA"));
  window_->SetValue(QStringLiteral("cxLYRDERE"), QStringLiteral("DERE"));
  window_->findChild<QCheckBox*>(QStringLiteral("cbPaftaMerkez"))->click();
  auto* height = window_->findChild<QLineEdit*>(QStringLiteral("cxEditYaziBoy"));
  height->setFocus();
  // Selecting all first lets the typed "2,5" replace the edit's text; it is stored as 2.5.
  height->selectAll();
  QTest::keyClicks(height, QStringLiteral("2,5"));
  auto* mk = window_->findChild<QLineEdit*>(QStringLiteral("cxDBSAYFOTONOKTA_HT"));
  // The text is typed without clearing, so the stored 0.75 requires the field to start empty.
  QTest::keyClicks(mk, QStringLiteral("0.75"));

  // "Sabitleri Sakla": stored, and the layer sets built from the roles.
  Press("btnTabakaSakla");
  data::Dataset& row = Settings();
  // Browse state shows that the row was posted and no edit was left open.
  EXPECT_EQ(row.State(), data::DatasetState::Browse);
  EXPECT_EQ(row.FieldText(QStringLiteral("YAPI")), QStringLiteral("BINA"));
  EXPECT_EQ(row.FieldText(QStringLiteral("DERE")), QStringLiteral("DERE"));
  EXPECT_EQ(row.FieldByName(QStringLiteral("PAFTAAGIRLIKMERKEZI")).toBool(), true);
  EXPECT_DOUBLE_EQ(row.FieldByName(QStringLiteral("MALIKYAZIBOYU")).toDouble(), 2.5);
  EXPECT_DOUBLE_EQ(row.FieldByName(QStringLiteral("SAYFOTONOKTA_HT")).toDouble(), 0.75);
  EXPECT_TRUE(world_.module.sets.PreparedFlag);
  ASSERT_NE(world_.module.sets.Yapi, nullptr);
  // Saving also builds the layer sets from the roles, so the prepared flag is set and Yapi exists.
  EXPECT_EQ(world_.module.sets.Yapi->AsVariant(), host::EnumSetVariant{3});

  // "Sabitleri Yükle": the controls come back to what is stored.
  window_->SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("ADA"));
  window_->SetValue(QStringLiteral("cxLYRDERE"), QString());
  Press("BtnTabakaYukle");
  EXPECT_EQ(window_->Value(QStringLiteral("cbLYRYAPI")), QStringLiteral("BINA"));
  EXPECT_EQ(window_->Value(QStringLiteral("cxLYRDERE")), QStringLiteral("DERE"));
  EXPECT_TRUE(window_->findChild<QCheckBox*>(QStringLiteral("cbPaftaMerkez"))->isChecked());
  // The edit shows the value in the current locale's format, so the expected text comes from
  // QLocale rather than a literal.
  EXPECT_EQ(mk->text(), QLocale().toString(0.75));

  // "Tabaka Güncelle": stores, re-reads the layers (a new one appears), restores the roles and
  // lets the next operation rebuild the sets.
  world_.Session().Layers()->AddLayer(QStringLiteral("YAPI2"), 3);
  window_->SetValue(QStringLiteral("cbLYRYAPI"), QStringLiteral("ADA;BINA"));
  Press("cxButton7");
  // The flag is cleared so that the next operation rebuilds the sets from the refreshed roles.
  EXPECT_FALSE(world_.module.sets.PreparedFlag);
  EXPECT_EQ(Settings().FieldText(QStringLiteral("YAPI")), QStringLiteral("ADA;BINA"));
  auto* buildings = window_->findChild<CheckListCombo*>(QStringLiteral("cbLYRYAPI"));
  EXPECT_TRUE(buildings->Items().contains(QStringLiteral("YAPI2")));
  // The check marks come back after the rebuilt list, although a bare new list would clear them.
  EXPECT_EQ(buildings->Value(), QStringLiteral("ADA;BINA"));
}

TEST_F(WindowProjectTest, BottomStripWithoutAProjectShowsTheError) {
  SeenDialog error;
  AnswerNextDialog(QStringLiteral("Tamam"), error);
  // No project is open, so saving raises an error that RunGuarded shows; any non-empty text is
  // accepted.
  Press("btnTabakaSakla");
  EXPECT_FALSE(error.text.isEmpty());
  // The failed save does not prepare the layer sets.
  EXPECT_FALSE(world_.module.sets.PreparedFlag);
}

}  // namespace
}  // namespace parvex::ui

namespace parvex::ui {
namespace {

/// A block with two parcels in the drawing and a project with one neighbourhood: the window's
/// "Ada/Parsel Bilgilerini Yaz" writes them, and the batch does the same when its box is checked.
class WindowParcelsTest : public ::testing::Test {
 protected:
  // Order matters: the geometry must exist before the window reads the layers, and the project
  // must be open before the roles are set.
  void SetUp() override {
    world_.CreateProject(QStringLiteral("PVX_ADA"), {{QStringLiteral("Merkez"), 1001}});
    host::CadSObj& host = *world_.module.host;
    // CreateCoor takes y before x, so each ring pair is read as (x, y) and passed in swapped
    // order.
    auto add = [&](const QString& name, int layer, std::vector<std::pair<double, double>> ring) {
      auto pline = host.CreatePline();
      for (auto [x, y] : ring) pline->AddVertex(*host.CreateCoor(y, x, 0));
      // Each polyline object is named by its block or parcel number and placed on the given layer
      // index.
      auto object = host.CreatePolylineObject(name, 1, 0.0, layer, 0, 0.0, *pline);
      host.AddObject(*object);
    };
    const int blocks = world_.module.layers->FindLayer(QStringLiteral("ADA"));
    const int parcels = world_.module.layers->FindLayer(QStringLiteral("PARSEL"));
    // Block 101 is a 20 by 20 square; parcels 101/1 and 101/2 split it at y = 10 into two 20 by 10
    // halves.
    add(QStringLiteral("101"), blocks, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    add(QStringLiteral("101/1"), parcels, {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    add(QStringLiteral("101/2"), parcels, {{0, 10}, {20, 10}, {20, 20}, {0, 20}});
    window_ = &world_.MakeWindow();
    window_->show();
    auto* box = window_->findChild<ProjectCombo*>(QStringLiteral("cxProje"));
    box->showPopup();
    box->setCurrentIndex(box->findText(QStringLiteral("PVX_ADA")));
    box->hidePopup();
    // The roles tell the operations which layers hold the blocks and parcels; they are set on the
    // model directly.
    window_->Roles().SetValue(QStringLiteral("cbLYRYENIADA"), QStringLiteral("ADA"));
    window_->Roles().SetValue(QStringLiteral("cbLYRYENIPARSEL"), QStringLiteral("PARSEL"));
  }

  int ParcelRows() {
    data::Dataset& list = world_.module.dm->qrParselListe();
    // Requery first, so rows written since the list was last opened are counted.
    list.Requery();
    return list.RecordCount();
  }

  // Initialised in the class so the two layers exist before SetUp's FindLayer looks for them.
  WindowWorld world_{{QStringLiteral("ADA"), QStringLiteral("PARSEL")}};
  TfrmKadGun* window_ = nullptr;
};

TEST_F(WindowParcelsTest, BlocksAndParcelsButtonWritesThemAndSaysSo) {
  window_->findChild<QPushButton*>(QStringLiteral("BtnAdaparselYaz"))->click();
  // One row per parcel: two parcels give 2 rows.
  EXPECT_EQ(ParcelRows(), 2);
  // The success message is not answered by the test, so it shows up in unexpected_dialogs.
  EXPECT_EQ(world_.unexpected_dialogs,
            QStringList{QStringLiteral("ada/parsel bilgileri yazıldı...")});
}

TEST_F(WindowParcelsTest, BatchRunsTheCheckedStepsAndOffersOnlyBuiltOnes) {
  for (const cadastre::BatchSlot& slot : cadastre::BatchSlots()) {
    EXPECT_EQ(window_->findChild<QCheckBox*>(slot.box)->isEnabled(), slot.operation != nullptr)
        << slot.box.toStdString();
  }
  auto* step = window_->findChild<QCheckBox*>(QStringLiteral("cbAdaparsel"));
  ASSERT_TRUE(step->isEnabled());
  // Only this batch box is checked, so the batch runs only the block and parcel step.
  step->setChecked(true);
  window_->findChild<QPushButton*>(QStringLiteral("cxButton4"))->click();
  EXPECT_EQ(ParcelRows(), 2);
  EXPECT_TRUE(window_->findChild<QPlainTextEdit*>(QStringLiteral("Kontrol"))
                  ->toPlainText()
                  .endsWith(QStringLiteral("Ada/parsel bilgileri yazıldı")));
  EXPECT_EQ(world_.unexpected_dialogs,
            QStringList{QStringLiteral("İşaretli işlemler  Tamamlandı")});
}

TEST_F(WindowParcelsTest, BoundaryTypingThatFailsClosesTheWindowAfterItsHandler) {
  host::CadSObj& host = *world_.module.host;
  // AddLayer returns the new layer's index, which the objects below are placed on.
  const int pieces = host.AddLayer(QStringLiteral("SINIRLAR"), 5);
  const int fixed = host.AddLayer(QStringLiteral("SABIT"), 7);
  auto add = [&](const QString& type, int layer, double x) {
    auto pline = host.CreatePline();
    // A line from y = 0 to y = 20 at the given x, with CreateCoor again taking y first.
    pline->AddVertex(*host.CreateCoor(0, x, 0));
    pline->AddVertex(*host.CreateCoor(20, x, 0));
    auto object = host.CreatePolylineObject(QStringLiteral("P2WD"), 0, 0.0, layer, 0, 0.0, *pline);
    object->SetTagName(QStringLiteral("1"));
    // The tag value holds the boundary type: empty for the good piece, "abc" for the one that
    // fails.
    object->SetTagValue(type);
    // AddObject returns the object's index, later used to look the good piece up again.
    return host.AddObject(*object);
  };
  const int good = add(QString(), pieces, 10);
  add(QStringLiteral("abc"), pieces, 20);
  add(QString(), fixed, 10);
  add(QString(), fixed, 20);
  window_->Roles().SetText(QStringLiteral("cxLYRSABITSINIR"), QStringLiteral("SABIT"));
  // The drawing is held here so it can still be read after the window is gone.
  auto drawing = world_.Session().Doc();

  SeenDialog error;
  AnswerNextDialog(QStringLiteral("Tamam"), error);
  window_->findChild<QPushButton*>(QStringLiteral("cxBtnTabakaSinir"))->click();
  // The failure closes the window; delivering deferred deletes destroys it so the checks below can
  // see that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The operation's error is shown with the "Hata Oluştu..." prefix and names the type that could
  // not be read.
  EXPECT_EQ(error.text, QStringLiteral("Hata Oluştu...sınır tipi 'abc' bir tam sayı değil"));
  EXPECT_TRUE(world_.window.isNull());
  EXPECT_EQ(world_.module.window, nullptr);
  // The piece handled before the failure keeps the type "1" it was given.
  EXPECT_EQ(drawing->ObjectAt(good)->tag_value, QStringLiteral("1"));
}

TEST_F(WindowParcelsTest, StructureButtonsRunTheirOperationsWithTheirPreconditions) {
  for (const char* box : {"cbBina", "cbTecavuz", "cbIrtifak", "cbTescilsiz"}) {
    // These batch boxes are enabled because their operations are offered in this build.
    EXPECT_TRUE(window_->findChild<QCheckBox*>(QString::fromLatin1(box))->isEnabled()) << box;
  }
  for (const char* button :
       {"btnBinaYaz", "cxButton1", "BtnIrtifakYaz", "btnTescilsizYaz", "cxButton8"}) {
    // Five buttons are pressed, but only four messages follow: the building button and cxButton1
    // both ask for building layers, and cxButton8 adds none.
    window_->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }
  // No building, easement, way or duplicate-area layer is chosen in this project.
  EXPECT_EQ(world_.unexpected_dialogs,
            (QStringList{
                QStringLiteral("Bina Tabakalarını Seçiniz..."),
                QStringLiteral("Bina Tabakalarını Seçiniz..."),
                QStringLiteral("İrtifak Tabakalarını Seçiniz..."),
                QStringLiteral(" Tescilsiz Yol/dere/ark tabakalarından en az birini seçiniz.")}));
  // The expected messages were checked above, so the list is emptied.
  world_.unexpected_dialogs.clear();
}

}  // namespace
}  // namespace parvex::ui
