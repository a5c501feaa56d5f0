// The widgets of the main window: tabs, groups, role controls, operation buttons, the log memo,
// the review tabs, the bottom strip and the status bar.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "cadastre/OperationRegistry.h"
#include "settings/Controls.h"
#include "settings/RoleCatalogue.h"
#include "ui/CheckListCombo.h"
#include "ui/ProjectCombo.h"
#include "ui/TfrmKadGun.h"
#include "ui/grid/GridView.h"

namespace parvex::ui {

namespace ctl = settings::ctl;

namespace {

// The tab captions shared by the inner tab pages and the role tab builder. BuildRoleTab keeps a
// catalogue column only when its tab text equals the string passed, so a caption here that differs
// from the catalogue's tab text leaves that page empty.
const QString kGenelSabitler = QStringLiteral("Genel Sabitler");
const QString kSinirTipleri = QStringLiteral("Sınır Tipleri");
const QString kSayisallastirmaSabitleri = QStringLiteral("Sayısallaştırma Sabitleri");
const QString kSayisallastirma = QStringLiteral("Sayısallaştırma");
const QString kAraziOlculeri = QStringLiteral("Arazi Ölçüleri");

/// The fifteen items of the label choice, in their order.
const QStringList& LabelItems() {
  // Built once, on the first call, as a function-local static. Every caller gets a reference to
  // the same list.
  static const QStringList items = {
      QStringLiteral("EskiMalik Adı Soyadı"),
      QStringLiteral("EskiMalik Adı Soyadı:Baba Adı"),
      QStringLiteral("YeniMalik Ad Soyad"),
      QStringLiteral("YeniMalik Adı Soyadı:Baba Adı"),
      QStringLiteral("YeniMalik Adı Soyadı:Baba Adı Oğlu/Kızı"),
      QStringLiteral("Eski Nitelik"),
      QStringLiteral("Yeni Nitelik"),
      QStringLiteral("Tapu Yüzölçümü"),
      QStringLiteral("Fark -->Yeni Yüzölçüm-Tapu Yüzölçümü"),
      QStringLiteral("Mevki"),
      QStringLiteral("Eski Parsel No"),
      QStringLiteral("Yeni Parsel No"),
      QStringLiteral("Nokta No Düzelt (101/1-->01010001)"),
      QStringLiteral("Eski Parsel BinaAdı Düzelt(0/1/A-->101/1/A)"),
      QStringLiteral("Tecviz Bilgilerini Yaz"),
  };
  return items;
}

// Right-aligned so that the captions in grid column 0 line up against the controls in column 1.
QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Every layout in this file goes through here. The defaults give a margin of 4 and a spacing of 3
// unless the call gives its own numbers.
void Tighten(QLayout* layout, int margin = 4, int spacing = 3) {
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(spacing);
}

/// A grid of the review tabs; its dataset and columns are bound when the review is wired.
grid::GridView* MakeGrid(const QString& object_name, QWidget* parent) {
  // The callers keep no pointer to the view, so the object name is what tells the grids apart
  // afterwards.
  auto* view = new grid::GridView(parent);
  view->setObjectName(object_name);
  return view;
}

/// The choice of the label items, in a row that the button "Etiket" closes.
QHBoxLayout* LabelChoiceRow(QWidget* parent) {
  // The popup list is widened to 280 while the box itself stays narrow, so the long items stay
  // readable. The box takes stretch 1 in the row, and the caller appends the button after it.
  auto* labels = new CheckListCombo(parent);
  labels->setObjectName(ctl::cbEtiket);
  labels->SetEmptyText(QStringLiteral("Seçiniz..."));
  labels->SetItems(LabelItems());
  labels->view()->setMinimumWidth(280);
  auto* row = new QHBoxLayout();
  row->setSpacing(3);
  row->addWidget(labels, 1);
  return row;
}

/// The caption the registry gives an operation button that its tab places itself.
QString OperationCaption(const QString& button) {
  // An operation the registry does not know gives an empty caption rather than a null dereference.
  const cadastre::Operation* operation = cadastre::FindOperationByButton(button);
  return operation != nullptr ? operation->caption : QString();
}

}  // namespace

// Auto-default is turned off so that pressing Enter in an edit or combo does not fire the nearest
// button. The window is the initial parent; adding the button to a layout reparents it.
QPushButton* TfrmKadGun::MakeButton(const QString& object_name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(object_name);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* TfrmKadGun::MakeCheckBox(const QString& object_name, const QString& caption) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(object_name);
  return box;
}

// The kind is looked up again from the control name in the catalogue. Only MultiLayer gets a
// multi-check box. Every other kind gets an editable combo whose NoInsert policy keeps typed text
// out of the item list, and its minimum contents length of 8 keeps it narrow.
QWidget* TfrmKadGun::MakeRoleControl(const QString& control_name) {
  if (settings::RoleCatalogue::KindOfControlName(control_name) ==
      settings::ControlKind::MultiLayer) {
    auto* box = new CheckListCombo(this);
    box->setObjectName(control_name);
    return box;
  }
  auto* box = new QComboBox(this);
  box->setObjectName(control_name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(8);
  return box;
}

void TfrmKadGun::BuildUi() {
  // The outer layout has zero margin. The tab pages take stretch 1, so the bottom strip and status
  // bar keep their natural height. The builders called here also fill log_ and status_, so both
  // stay null until this runs.
  auto* outer = new QVBoxLayout(this);
  Tighten(outer, 0, 2);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  pages_->addTab(BuildProjectTab(), QStringLiteral("Proje Bilgileri"));
  pages_->addTab(BuildOperationsTab(), QStringLiteral("İşlemler"));
  pages_->addTab(BuildNeighbourTab(), QStringLiteral("Manuel Komşu Belirle"));
  pages_->addTab(BuildReviewTab(), QStringLiteral("Kontrol"));
  outer->addWidget(pages_, 1);
  outer->addWidget(BuildBottomStrip());
  outer->addWidget(BuildStatusBar());
}

QWidget* TfrmKadGun::BuildProjectTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  Tighten(layout);

  // An untitled group holding a two-column grid: captions in column 0, and column 1 stretched. The
  // project and neighbourhood boxes are kept in members as well as in the layout.
  auto* top = new QGroupBox(page);
  auto* grid = new QGridLayout(top);
  Tighten(grid);
  project_box_ = new ProjectCombo(top);
  project_box_->setObjectName(ctl::cxProje);
  old_neighbourhood_ = new QComboBox(top);
  old_neighbourhood_->setObjectName(ctl::cxEmahAdi);
  new_neighbourhood_ = new QComboBox(top);
  new_neighbourhood_->setObjectName(ctl::cxYmahAdi);
  grid->addWidget(Caption(QStringLiteral("Proje Aç"), top), 0, 0);
  grid->addWidget(project_box_, 0, 1);
  grid->addWidget(Caption(QStringLiteral("Eski Mahalle Adı"), top), 1, 0);
  grid->addWidget(old_neighbourhood_, 1, 1);
  grid->addWidget(Caption(QStringLiteral("Yeni Mahalle Adı"), top), 2, 0);
  grid->addWidget(new_neighbourhood_, 2, 1);
  // The check box has no caption cell and sits in column 1, under the combos.
  grid->addWidget(MakeCheckBox(ctl::cxMahGeo, QStringLiteral("Mahalle Bilgisini Grafikten Al")), 3,
                  1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(top);

  // The first two pages come from the catalogue through BuildRoleTab. The third is built by hand
  // and is captioned kSayisallastirmaSabitleri, not kSayisallastirma.
  auto* inner = new QTabWidget(page);
  inner->setObjectName(QStringLiteral("PageSabitler"));
  inner->addTab(BuildRoleTab(kGenelSabitler), kGenelSabitler);
  inner->addTab(BuildRoleTab(kSinirTipleri), kSinirTipleri);
  inner->addTab(BuildDigitisationTab(), kSayisallastirmaSabitleri);
  layout->addWidget(inner, 1);
  return page;
}

// Walks the catalogue columns in their order and keeps those of this tab that have no group. Each
// kept column fills one row. Layer kinds get a caption and a role control. A check box sits alone
// in column 1. An edit gets a caption and a left-aligned edit capped at 90 pixels.
QWidget* TfrmKadGun::BuildRoleTab(const QString& tab) {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  Tighten(grid, 6, 3);
  int row = 0;
  for (const settings::RoleColumn& column : settings::RoleCatalogue::Columns()) {
    if (column.tab != tab || !column.group.isEmpty()) continue;
    switch (column.kind) {
      case settings::ControlKind::MultiLayer:
      case settings::ControlKind::SingleLayer:
        grid->addWidget(Caption(column.caption, page), row, 0);
        grid->addWidget(MakeRoleControl(column.control), row, 1);
        break;
      case settings::ControlKind::DataAwareCheckBox:
        grid->addWidget(MakeCheckBox(column.control, column.caption), row, 1);
        break;
      case settings::ControlKind::DataAwareEdit: {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(column.control);
        edit->setMaximumWidth(90);
        grid->addWidget(Caption(column.caption, page), row, 0);
        grid->addWidget(edit, row, 1, Qt::AlignLeft);
        break;
      }
      // The continue skips the row increment, so a column of kind None leaves no blank row.
      case settings::ControlKind::None:
        continue;
    }
    ++row;
  }
  // Only the boundary-type tab gets these two extra rows after the catalogue rows. The title-case
  // box is created and named, but hidden.
  if (tab == kSinirTipleri) {
    grid->addWidget(
        MakeCheckBox(ctl::cbEskiParselEsle, QStringLiteral("Eski Parsel Alandan Eşleştir")), row++,
        1);
    QCheckBox* title_case = MakeCheckBox(ctl::cxMalikLCase, QStringLiteral("İlk Harfler Büyük"));
    title_case->setVisible(false);
    grid->addWidget(title_case, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  // The stretch goes on the first unused row, so the controls stay packed at the top of the page.
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TfrmKadGun::BuildDigitisationTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  Tighten(layout, 6, 6);

  // Row 0 holds only the MK and Dmax headers over columns 2 and 3. Each digitisation role then
  // takes a row: a caption, a role control, and up to two narrow edits for the role's Ht and Dmax
  // columns.
  auto* say = new QGroupBox(kSayisallastirma, page);
  auto* say_grid = new QGridLayout(say);
  Tighten(say_grid);
  say_grid->addWidget(new QLabel(QStringLiteral("MK"), say), 0, 2, Qt::AlignHCenter);
  say_grid->addWidget(new QLabel(QStringLiteral("Dmax"), say), 0, 3, Qt::AlignHCenter);
  int row = 1;
  for (const QString& role : settings::RoleCatalogue::DigitisationRoles()) {
    const settings::RoleColumn* column = settings::RoleCatalogue::FindColumn(role);
    // A role with no catalogue column is skipped without using up a row.
    if (column == nullptr) continue;
    say_grid->addWidget(Caption(column->caption, say), row, 0);
    say_grid->addWidget(MakeRoleControl(column->control), row, 1);
    // The edit column advances even when a bound column is missing, so each edit stays under its
    // own header. For example, a role with no Ht column leaves column 2 empty and still puts its
    // Dmax edit in column 3.
    int edit_column = 2;
    for (const QString& bound :
         {settings::RoleCatalogue::HtColumn(role), settings::RoleCatalogue::DmaxColumn(role)}) {
      const settings::RoleColumn* error_column = settings::RoleCatalogue::FindColumn(bound);
      if (error_column != nullptr) {
        auto* edit = new QLineEdit(say);
        edit->setObjectName(error_column->control);
        edit->setFixedWidth(52);
        say_grid->addWidget(edit, row, edit_column);
      }
      ++edit_column;
    }
    ++row;
  }
  say_grid->setColumnStretch(1, 1);
  layout->addWidget(say);

  // The field measurement group restarts at row 0 in its own grid, and has only a caption and a
  // role control per role.
  auto* olc = new QGroupBox(kAraziOlculeri, page);
  auto* olc_grid = new QGridLayout(olc);
  Tighten(olc_grid);
  row = 0;
  for (const QString& role : settings::RoleCatalogue::FieldMeasurementRoles()) {
    const settings::RoleColumn* column = settings::RoleCatalogue::FindColumn(role);
    if (column == nullptr) continue;
    olc_grid->addWidget(Caption(column->caption, olc), row, 0);
    olc_grid->addWidget(MakeRoleControl(column->control), row, 1);
    ++row;
  }
  olc_grid->setColumnStretch(1, 1);
  layout->addWidget(olc);

  auto* bottom = new QHBoxLayout();
  // The MIR check box goes on the left. A stretch pushes the cxButton6 operation button to the
  // right, with its caption taken from the registry.
  QCheckBox* mir = MakeCheckBox(ctl::cxCbMirkullan, QStringLiteral("Takeometrik için MİR kullan"));
  mir->setToolTip(QStringLiteral(
      "Taekometrik ölçülerde Mir dosyası yüklenmiş ise mesafesi 100 mt den küçükler mk 0.5 mt "
      "büyükler için 1 mt"));
  bottom->addWidget(mir);
  bottom->addStretch(1);
  bottom->addWidget(MakeButton(ctl::cxButton6, OperationCaption(ctl::cxButton6)));
  layout->addLayout(bottom);
  // A trailing stretch keeps both groups at the top when the page is taller than they need.
  layout->addStretch(1);
  return page;
}

QWidget* TfrmKadGun::BuildOperationsTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  Tighten(layout);

  // Operation group: two columns of operation buttons as the registry places them, a batch
  // check box beside those of the batch steps.
  auto* operations = new QGroupBox(page);
  auto* grid = new QGridLayout(operations);
  Tighten(grid);
  // Places the operations of one area down a grid column in registry order and returns the number
  // of rows used. The label operation shares its cell with the label choice, and its button is
  // capped at 50 pixels. A batch check box, when named, goes in the next column with no caption.
  // So the left column uses grid columns 0–1 and the right column uses 2–3.
  const auto place_column = [&](cadastre::ButtonArea area, int column) {
    int row = 0;
    for (const cadastre::Operation* operation : cadastre::ColumnOperations(area)) {
      if (operation->button == ctl::btnEtiket) {
        QHBoxLayout* label_row = LabelChoiceRow(operations);
        QPushButton* label_button = MakeButton(operation->button, operation->caption);
        label_button->setMaximumWidth(50);
        label_row->addWidget(label_button);
        grid->addLayout(label_row, row, column);
      } else {
        grid->addWidget(MakeButton(operation->button, operation->caption), row, column);
      }
      if (!operation->batch_box.isEmpty()) {
        grid->addWidget(MakeCheckBox(operation->batch_box, {}), row, column + 1);
      }
      ++row;
    }
    return row;
  };
  // left_rows counts the extra check box under the left column, and the max puts the run button
  // below both columns. For example, 5 left operations fill rows 0–4, the box takes row 5 and
  // left_rows is 6. If the right column returns 4, the button goes in row 6 and spans all four
  // columns.
  int row = place_column(cadastre::ButtonArea::LeftColumn, 0);
  grid->addWidget(MakeCheckBox(ctl::cxCbIcDisyeni, QStringLiteral("Yeni Ada/Parsel den")), row, 0);
  const int left_rows = row + 1;
  row = std::max(place_column(cadastre::ButtonArea::RightColumn, 2), left_rows);
  grid->addWidget(MakeButton(ctl::cxButton4, QStringLiteral("İşaretli İşlemleri Yap")), row, 0, 1,
                  4);
  // Only the button columns stretch, so the batch check box columns stay narrow.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  layout->addWidget(operations);

  // Scale and settlement.
  auto* scale = new QGroupBox(QStringLiteral("Ölçek / Meskun Belirle"), page);
  auto* scale_row = new QHBoxLayout(scale);
  Tighten(scale_row);
  scale_row->addWidget(new QLabel(QStringLiteral("Ölçek"), scale));
  // The scale starts as the text 5000.
  auto* scale_edit = new QLineEdit(QStringLiteral("5000"), scale);
  scale_edit->setObjectName(ctl::editOlcek);
  scale_edit->setMaximumWidth(70);
  scale_row->addWidget(scale_edit);
  scale_row->addWidget(MakeCheckBox(ctl::cbMeskun, QStringLiteral("Meskun")));
  scale_row->addStretch(1);
  scale_row->addWidget(MakeButton(ctl::cxButton2, OperationCaption(ctl::cxButton2)));
  layout->addWidget(scale);

  // Structure texts: a check box and a layer per kind, and the reading button.
  auto* structures = new QGroupBox(QStringLiteral("Kadastro Muhdesat Bilgileri"), page);
  auto* structure_grid = new QGridLayout(structures);
  Tighten(structure_grid, 4, 2);
  row = 0;
  // Pairs of a check box and a role control go two to a grid row: entry n goes in row n/2,
  // starting at column (n%2)*2. For example, entry 3 takes row 1, columns 2 and 3. The button then
  // takes the next free slot across two columns. After 3 entries that is row 1, columns 2–3; after
  // 4 entries it is row 2, columns 0–1.
  for (const settings::PlainCheckBox& box : settings::RoleCatalogue::StructureCheckBoxes()) {
    QCheckBox* check = MakeCheckBox(box.control, box.caption);
    check->setChecked(box.initially_checked);
    if (!box.hint.isEmpty()) check->setToolTip(box.hint);
    structure_grid->addWidget(check, row / 2, (row % 2) * 2);
    structure_grid->addWidget(MakeRoleControl(box.role_control), row / 2, (row % 2) * 2 + 1);
    ++row;
  }
  structure_grid->addWidget(MakeButton(ctl::cxButton3, OperationCaption(ctl::cxButton3)), row / 2,
                            (row % 2) * 2, 1, 2);
  structure_grid->setColumnStretch(1, 1);
  structure_grid->setColumnStretch(3, 1);
  layout->addWidget(structures);

  // The log does not wrap, and both scroll bars are always shown. It starts with the text
  // "Kontrol" and takes stretch 1, so it gets all the height the groups above leave.
  log_ = new QPlainTextEdit(page);
  log_->setObjectName(QStringLiteral("Kontrol"));
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  log_->setPlainText(QStringLiteral("Kontrol"));
  layout->addWidget(log_, 1);
  return page;
}

QWidget* TfrmKadGun::BuildNeighbourTab() {
  auto* page = new QWidget(this);
  auto* layout = new QHBoxLayout(page);
  Tighten(layout);
  // The parcel grid is fixed at 144 pixels on the left. The neighbour grid fills the right side,
  // with the selection button under it.
  QWidget* parcels = MakeGrid(QStringLiteral("GridManuelParsel"), page);
  parcels->setFixedWidth(144);
  layout->addWidget(parcels);
  auto* right = new QVBoxLayout();
  right->addWidget(MakeGrid(QStringLiteral("GridManuelKomsu"), page), 1);
  right->addWidget(MakeButton(ctl::btnKomsuSec, OperationCaption(ctl::btnKomsuSec)));
  layout->addLayout(right, 1);
  return page;
}

QWidget* TfrmKadGun::BuildReviewTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  Tighten(layout);
  auto* inner = new QTabWidget(page);
  inner->setObjectName(QStringLiteral("PageKontrol"));

  // The single-boundary, empty-boundary and owner buttons are created and named but hidden. Only
  // the two grids are visible.
  auto* parcels = new QWidget(inner);
  auto* parcel_layout = new QVBoxLayout(parcels);
  Tighten(parcel_layout);
  parcel_layout->addWidget(MakeGrid(QStringLiteral("GridParselListe"), parcels), 1);
  inner->addTab(parcels, QStringLiteral("Parsel Bilgileri"));

  auto* boundaries = new QWidget(inner);
  auto* boundary_layout = new QVBoxLayout(boundaries);
  Tighten(boundary_layout);
  boundary_layout->addWidget(MakeGrid(QStringLiteral("GridKomsuListe"), boundaries), 1);
  QPushButton* single = MakeButton(ctl::btnTekSinir, OperationCaption(ctl::btnTekSinir));
  single->setVisible(false);
  QPushButton* empty = MakeButton(ctl::btnBosSinir, QStringLiteral("Boş Sınırları Listele"));
  empty->setVisible(false);
  boundary_layout->addWidget(single);
  boundary_layout->addWidget(empty);
  inner->addTab(boundaries, QStringLiteral("Sınır Kontrolleri"));

  layout->addWidget(inner, 1);
  QPushButton* owners = MakeButton(ctl::BtnMalikYaz, OperationCaption(ctl::BtnMalikYaz));
  owners->setVisible(false);
  layout->addWidget(owners);
  return page;
}

QWidget* TfrmKadGun::BuildBottomStrip() {
  auto* strip = new QWidget(this);
  auto* row = new QHBoxLayout(strip);
  Tighten(row, 4, 4);
  // These three buttons get literal names and fixed captions, not registry captions.
  row->addWidget(MakeButton(QStringLiteral("BtnTabakaYukle"), QStringLiteral("Sabitleri Yükle")));
  row->addWidget(MakeButton(QStringLiteral("btnTabakaSakla"), QStringLiteral("Sabitleri Sakla")));
  row->addWidget(MakeButton(QStringLiteral("cxButton7"), QStringLiteral("Tabaka Güncelle")));
  return strip;
}

QWidget* TfrmKadGun::BuildStatusBar() {
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("StatusBar"));
  auto* row = new QHBoxLayout(bar);
  Tighten(row, 1, 2);
  // Each panel's stretch equals its index: panel 0 has stretch 0 and a fixed width of 200, and
  // panel 1 takes the rest of the bar.
  for (int panel = 0; panel < 2; ++panel) {
    status_[panel] = new QLabel(bar);
    status_[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
    status_[panel]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row->addWidget(status_[panel], panel);
  }
  status_[0]->setFixedWidth(200);
  return bar;
}

}  // namespace parvex::ui
