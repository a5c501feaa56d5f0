/*
 * Wires the four review grids of the main window to models over the data module's datasets and
 * keeps them in step. The constructor finds the grids and tab widgets by object name. Bind builds
 * one DatasetModel per dataset, then each Bind* method sets one grid's columns, footers, row
 * style, navigator bar and connections. The parcel grid and the parcel list share parcels_, so
 * moving in the list moves the dataset record that the neighbour rows follow. Tab changes re-read
 * the lists, every slot runs its work through guarded_, and Detach must run before the data module
 * goes away.
 */
#include "ui/review/ReviewGrids.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include "cadastre/review/ParcelListRows.h"
#include "cadastre/review/ReviewTexts.h"
#include "cadastre/review/ZoomToParcel.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/HostTypes.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"
#include "ui/grid/GridView.h"
#include "ui/review/DatasetModel.h"
#include "ui/review/NavigatorBar.h"

namespace parvex::ui::review {

namespace text = cadastre::review::text;
using grid::GridView;
using grid::SummaryKind;

namespace {

// The only values CheckEdit accepts for YON. QStringList::contains compares case-sensitively by
// default and the value is not trimmed, so "k" or "K " is refused.
const QStringList kDirections = {QStringLiteral("K"),  QStringLiteral("D"),  QStringLiteral("G"),
                                 QStringLiteral("B"),  QStringLiteral("KB"), QStringLiteral("KD"),
                                 QStringLiteral("GD"), QStringLiteral("GB"), QStringLiteral("Yok")};

constexpr int kButtonWidth = 30;
// Rows of a list read when its tab is shown: more than a window shows; the rest follows.
constexpr int kFirstRows = 500;
// The header of the parcel list is fixed to this height rather than sized to its captions.
constexpr int kParcelListHeaderHeight = 30;
// A small integer column of the project tables.
constexpr int kSmallIntMin = -32768;
// CheckEdit refuses a SINIRTIP or TIP number outside these bounds with the not-a-number text, so
// 40000 is refused like "abc".
constexpr int kSmallIntMax = 32767;

/// How the parcel grid shows a parcel marked as reviewed.
grid::RowStyle ReviewedStyle() {
  // setPixelSize fixes the text height in pixels, whatever the screen resolution.
  QFont font(QStringLiteral("Microsoft Sans Serif"));
  font.setPixelSize(13);
  // Used for the rows whose ONAY value is true (see the setRowStyle call in BindParcelGrid).
  return grid::RowStyle{QColor(230, 216, 174), QColor(128, 0, 0), font};
}

// Gives the caption that CheckEdit's too-long message names. The key is upper-cased, so
// Caption("yon") finds the YON entry; an unlisted field such as "ADI" comes back as given.
QString Caption(const QString& field) {
  static const QHash<QString, QString> captions = {
      {QStringLiteral("KOMSUAD"), QStringLiteral("Komşu Adı")},
      {QStringLiteral("YON"), QStringLiteral("Yön")},
      {QStringLiteral("TUTANAK"), QStringLiteral("Tutanak")},
      {QStringLiteral("SINIRTIP"), QStringLiteral("Sınır Tanım")},
      {QStringLiteral("TIP"), QStringLiteral("Komşu Tipi")}};
  return captions.value(field.toUpper(), field);
}

// An invalid or null variant, or a string of only whitespace, counts as blank; the number 0 does
// not.
bool IsBlank(const QVariant& v) {
  return !v.isValid() || v.isNull() ||
         (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

/// The layout that holds `widget` directly, searched from `layout` down.
QBoxLayout* HoldingLayout(QLayout* layout, QWidget* widget, int* index) {
  // Searches nested layouts depth first and writes the widget's position in the layout that
  // directly holds it, which is what insertWidget needs.
  if (layout == nullptr) return nullptr;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) {
      *index = i;
      // If the holding layout is not a box layout, the cast gives null and the search ends without
      // a layout, so AddNavigator leaves the bar out of any layout.
      return qobject_cast<QBoxLayout*>(layout);
    }
    // A plain widget item has no layout; the null check at the top ends that branch.
    if (QBoxLayout* inner = HoldingLayout(item->layout(), widget, index)) return inner;
  }
  return nullptr;
}

/// Puts a navigator bar right under a grid.
NavigatorBar* AddNavigator(GridView& grid, std::function<void()> refresh) {
  QWidget* parent = grid.parentWidget();
  auto* bar = new NavigatorBar(grid, std::move(refresh), parent);
  // For example, "GridKomsuListe" gets a bar named "GridKomsuListeNavigator".
  bar->setObjectName(grid.objectName() + QStringLiteral("Navigator"));
  int index = -1;
  // The bar is a sibling of the grid, placed at the next position, so in a vertical box it sits
  // right below the grid.
  if (QBoxLayout* layout = HoldingLayout(parent->layout(), &grid, &index))
    layout->insertWidget(index + 1, bar);
  return bar;
}

}  // namespace

// The window is the QObject parent, so this object is deleted with the window. A grid that is not
// found leaves its pointer null, and Bind then binds nothing.
ReviewGrids::ReviewGrids(settings::ModuleContext& module, settings::WindowState& messages,
                         QWidget& window, Guarded guarded)
    : QObject(&window),
      module_(module),
      messages_(messages),
      window_(window),
      guarded_(std::move(guarded)) {
  parcel_grid_ = window.findChild<GridView*>(QStringLiteral("GridParselListe"));
  boundary_grid_ = window.findChild<GridView*>(QStringLiteral("GridKomsuListe"));
  parcel_list_ = window.findChild<GridView*>(QStringLiteral("GridManuelParsel"));
  neighbour_grid_ = window.findChild<GridView*>(QStringLiteral("GridManuelKomsu"));
  Bind();

  if (auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl"))) {
    // Tabs are recognised by their visible text, so a renamed tab caption no longer triggers its
    // re-read.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
      const QString tab = pages->tabText(index);
      if (tab == QStringLiteral("Kontrol")) guarded_([this] { ShowReviewTab(); });
      if (tab == QStringLiteral("Manuel Komşu Belirle")) guarded_([this] { ShowNeighbourTab(); });
    });
  }
  if (auto* inner = window.findChild<QTabWidget*>(QStringLiteral("PageKontrol"))) {
    connect(inner, &QTabWidget::currentChanged, this, [this, inner](int index) {
      const QString tab = inner->tabText(index);
      if (tab == QStringLiteral("Parsel Bilgileri")) guarded_([this] { ShowParcelPage(); });
      if (tab == QStringLiteral("Sınır Kontrolleri")) guarded_([this] { ShowBoundaryPage(); });
    });
  }
}

// Unbinds the grids before the unique_ptr members destroy the models the grids would still point
// to.
ReviewGrids::~ReviewGrids() { Detach(); }

void ReviewGrids::Detach() {
  // The QPointer test skips grids the window has already destroyed. The grids are unbound before
  // the models are released.
  for (const QPointer<GridView>& grid :
       {parcel_grid_, boundary_grid_, parcel_list_, neighbour_grid_})
    if (grid) grid->setModel(nullptr);
  neighbours_.reset();
  boundaries_.reset();
  parcels_.reset();
  types_.reset();
}

void ReviewGrids::Bind() {
  // Nothing is bound unless the data module and all four grids exist. The other methods test a
  // model pointer to tell whether binding took place.
  if (module_.dm == nullptr || parcel_grid_ == nullptr || boundary_grid_ == nullptr ||
      parcel_list_ == nullptr || neighbour_grid_ == nullptr)
    return;
  data::TDM& dm = *module_.dm;
  // parcels_ is shown by two grids: the parcel grid of "Kontrol" and the parcel list.
  parcels_ = std::make_unique<DatasetModel>(dm.qrParselListe());
  boundaries_ = std::make_unique<DatasetModel>(dm.qrKomsuListe());
  neighbours_ = std::make_unique<DatasetModel>(dm.tblKomsu());
  types_ = std::make_unique<DatasetModel>(dm.tblListeSinirTip());
  // Of the four models, only neighbours_ is marked deletable.
  neighbours_->setDeletable(true);
  for (DatasetModel* model : {parcels_.get(), boundaries_.get(), neighbours_.get()}) {
    // The lambda captures the model, so CheckEdit reads field sizes from the right dataset.
    // CheckEdit gives an empty string when a value passes and a message when it does not.
    model->setValidator([this, model](int row, const QString& field, const QVariant& value) {
      return CheckEdit(*model, row, field, value);
    });
    model->setErrorText([](const std::exception& error) {
      // Checked first, so a ConflictError gets kConflict even if it is also an Error. Any other
      // exception's what() is decoded as UTF-8 into kNotSaved.
      if (dynamic_cast<const data::ConflictError*>(&error) != nullptr) return text::kConflict;
      const auto* known = dynamic_cast<const Error*>(&error);
      return text::kNotSaved.arg(known != nullptr ? known->Message()
                                                  : QString::fromUtf8(error.what()));
    });
    connect(model, &DatasetModel::editRejected, this,
            [this](const QString& message) { messages_.ShowMessage(message); });
    connect(model, &DatasetModel::readFailed, this,
            [this](const QString& message) { messages_.ShowMessage(message); });
  }
  // All four models exist by now; the boundary and neighbour grids take types_ as the source of
  // their lookup columns.
  BindParcelGrid();
  BindBoundaryGrid();
  BindParcelList();
  BindNeighbourGrid();
}

void ReviewGrids::BindParcelGrid() {
  GridView& grid = *parcel_grid_;
  grid.setModel(parcels_.get());
  const int button = grid.addButtonColumn(kButtonWidth);
  grid.setColumnWidth(button, kButtonWidth, true);
  grid.setColumnMovable(button, false);
  // onay is the dataset's field index of ONAY. It feeds the check column, the footer sum and the
  // row style, which reads the dataset directly by row.
  const int onay = grid.fieldIndex(QStringLiteral("ONAY"));
  const int reviewed = grid.addCheckColumn(QStringLiteral("Kontrol"), onay);
  grid.addMemoColumn(QStringLiteral("Tutanak"), grid.fieldIndex(QStringLiteral("TUTANAK")));
  const int block = grid.addColumn(QStringLiteral("Ada"), QStringLiteral("ADANO"));
  // The captions contain non-ASCII letters and are read with fromUtf8; the field names are ASCII
  // and use fromLatin1.
  static const std::pair<const char*, const char*> kReadOnly[] = {
      {"Parsel", "PARSELNO"},         {"Yüzölçüm", "YUZOLCUM"},    {"Pafta", "PAFTANO"},
      {"Nitelik", "NITELIK"},         {"Tabaka", "TABAKA"},        {"Mahalle", "MahalleKoyAdi"},
      {"Eski Ada", "EAda"},           {"Eski Parsel", "EParsel"},  {"Eski Pafta", "EPaftaNo"},
      {"Eski Yüzölçüm", "EYuzolcum"}, {"Eski Nitelik", "ENitelik"}};
  for (const auto& [caption, field] : kReadOnly)
    grid.addColumn(QString::fromUtf8(caption), QString::fromLatin1(field));
  // Every row counts: ZEMINID is blank for a parcel without an old record, ID never is.
  grid.addFooterSummary(block, SummaryKind::Count, grid.fieldIndex(QStringLiteral("ID")));
  // The sum equals the number of reviewed parcels when ONAY holds 1 for reviewed and 0 otherwise.
  grid.addFooterSummary(reviewed, SummaryKind::Sum, onay, QStringLiteral("Kontrol Edilen:"));
  grid.setFooterVisible(true);
  grid.setIndicatorVisible(true);
  grid.setGroupByBoxVisible(false);
  grid.setDeletingAllowed(false);
  grid.table()->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The predicate tests parcels_ so it gives false once the models are released.
  grid.setRowStyle(
      [this, onay](int row) { return parcels_ && parcels_->dataset().ValueAt(row, onay).toBool(); },
      ReviewedStyle());
  // Both the row button and a double-click zoom to the parcel; false selects the qrParselListe
  // row.
  connect(&grid, &GridView::buttonClicked, this,
          [this](int, int row) { guarded_([this, row] { ZoomToRow(false, row); }); });
  connect(&grid, &GridView::rowDoubleClicked, this,
          [this](int row) { guarded_([this, row] { ZoomToRow(false, row); }); });
  // A change of parcel data in either grid that shows parcels_ moves the dataset back to the
  // list's current row and re-reads the neighbour rows.
  connect(parcels_.get(), &QAbstractItemModel::dataChanged, this,
          [this] { guarded_([this] { FollowParcelList(); }); });
}

void ReviewGrids::BindBoundaryGrid() {
  GridView& grid = *boundary_grid_;
  grid.setModel(boundaries_.get());
  const int button = grid.addButtonColumn(kButtonWidth);
  grid.setColumnWidth(button, kButtonWidth, true);
  grid.addColumn(QStringLiteral("Tabaka"), QStringLiteral("TABAKA"));
  const int block = grid.addColumn(QStringLiteral("Ada"), QStringLiteral("ADANO"));
  grid.addColumn(QStringLiteral("Parsel"), QStringLiteral("PARSELNO"));
  grid.addColumn(QStringLiteral("Komşu Adı"), QStringLiteral("KOMSUAD"));
  // SINIRTIP is shown through types_, the dataset whose column 0 CheckEdit searches for a known
  // type number.
  grid.addLookupColumn(QStringLiteral("Sınır Tanım"), grid.fieldIndex(QStringLiteral("SINIRTIP")),
                       types_.get(), 0, 1);
  grid.addColumn(QStringLiteral("Yönü"), QStringLiteral("YON"), false);
  grid.addColumn(QStringLiteral("Komşu Tipi"), QStringLiteral("TIP"), false);
  grid.addFooterSummary(block, SummaryKind::Count, grid.fieldIndex(QStringLiteral("ID")));
  grid.setDeletingAllowed(false);
  // The Refresh button re-reads the boundaries the same way the tab does, honouring a sorted or
  // filtered grid.
  boundary_nav_ = AddNavigator(grid, [this] { guarded_([this] { ReopenBoundaries(); }); });
  boundary_nav_->setButtonVisible(NavigatorBar::Button::Delete, false);
  boundary_nav_->setButtonVisible(NavigatorBar::Button::Cancel, false);
  // A row of this list is a parcel's neighbour row: a new one, belonging to no parcel, would
  // never be shown again. Neighbours are added on "Manuel Komşu Belirle".
  boundary_nav_->button(NavigatorBar::Button::Insert)->setEnabled(false);
  connect(&grid, &GridView::buttonClicked, this,
          [this](int, int row) { guarded_([this, row] { ZoomToRow(true, row); }); });
  connect(&grid, &GridView::rowDoubleClicked, this,
          [this](int row) { guarded_([this, row] { ZoomToRow(true, row); }); });
}

void ReviewGrids::BindParcelList() {
  GridView& grid = *parcel_list_;
  grid.setModel(parcels_.get());
  const int button = grid.addButtonColumn(kButtonWidth);
  grid.setColumnWidth(button, kButtonWidth, true);
  // Both numbers and their captions fit beside the button in the 144 pixels of the list; a
  // filter drop-down would cover half of a caption there (the parcel grid of "Kontrol" filters).
  for (const auto& [caption, field] :
       {std::pair{"Ada", "ADANO"}, std::pair{"Parsel", "PARSELNO"}}) {
    const int column = grid.addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    // Each number column is 48 pixels wide.
    grid.setColumnWidth(column, 48);
    grid.setColumnFiltering(column, false);
  }
  grid.setIndicatorVisible(false);
  grid.setDeletingAllowed(false);
  grid.setNewItemRowVisible(false);
  grid.setGroupByBoxVisible(false);
  grid.setFilterBoxVisibility(grid::FilterBoxVisibility::Never);
  grid.table()->horizontalHeader()->setFixedHeight(kParcelListHeaderHeight);
  connect(&grid, &GridView::buttonClicked, this,
          [this](int, int row) { guarded_([this, row] { ZoomToRow(false, row); }); });
  // Choosing a parcel in the list moves the dataset to it and makes the neighbour grid re-read
  // that parcel's rows.
  connect(&grid, &GridView::currentRowChanged, this,
          [this](int) { guarded_([this] { FollowParcelList(); }); });
}

void ReviewGrids::BindNeighbourGrid() {
  GridView& grid = *neighbour_grid_;
  grid.setModel(neighbours_.get());
  grid.addColumn(QStringLiteral("Komşu Ad"), QStringLiteral("KOMSUAD"), false);
  grid.addLookupColumn(QStringLiteral("Sınır Tip"), grid.fieldIndex(QStringLiteral("SINIRTIP")),
                       types_.get(), 0, 1);
  grid.addColumn(QStringLiteral("Yön"), QStringLiteral("YON"), false);
  grid.addColumn(QStringLiteral("Tip"), QStringLiteral("TIP"), false);
  grid.setNewItemRowVisible(false);
  neighbour_nav_ = AddNavigator(grid, [this] { guarded_([this] { neighbours_->reopen(); }); });
  using B = NavigatorBar::Button;
  // Seven of the fifteen buttons are hidden. Prior, Next, Insert, Delete, Edit, Post, Cancel and
  // Refresh stay.
  for (B hidden :
       {B::First, B::PriorPage, B::NextPage, B::Last, B::SaveBookmark, B::GotoBookmark, B::Filter})
    neighbour_nav_->setButtonVisible(hidden, false);
  // A neighbour added by hand belongs to the parcel chosen in the list; it is written once it
  // has its name.
  neighbours_->setInsertable(
      true, {QStringLiteral("KOMSUAD"), QStringLiteral("PARSELID")}, [this]() -> QVariantMap {
        // The value is the ID of the dataset's current record, which FollowParcelList and
        // SelectParcel keep on the list's current row. A closed or empty list gives no PARSELID.
        const data::Dataset& list = parcels_->dataset();
        if (!list.Active() || list.IsEmpty()) return {};
        return {{QStringLiteral("PARSELID"), list.FieldByName(QStringLiteral("ID"))}};
      });
}

// Each model is null-tested because Bind may have bound nothing.
void ReviewGrids::ProjectOpened() {
  for (DatasetModel* model : {parcels_.get(), boundaries_.get(), neighbours_.get(), types_.get()})
    if (model != nullptr) model->reload();
}

// Either reads every row, or reads the first kFirstRows with the rest following. For example, a
// 2000-row list with neither grid sorting or filtering shows 500 rows at once.
void ReviewGrids::ReopenParcels() {
  if (!parcels_) return;
  // A sorted or filtered grid takes its rows at once: rows arriving later would each be placed.
  if (parcel_grid_->arrangesRows() || parcel_list_->arrangesRows())
    parcels_->reopen();
  else
    parcels_->reopenFirst(kFirstRows);
  // Closing the parcel list closed its neighbour rows as well.
  neighbours_->reload();
}

// Only the boundary grid shows boundaries_, so only its arrangement decides.
void ReviewGrids::ReopenBoundaries() {
  if (!boundaries_) return;
  if (boundary_grid_->arrangesRows())
    boundaries_->reopen();
  else
    boundaries_->reopenFirst(kFirstRows);
}

// Unlike the two page methods, this one re-reads without testing whether the data module is
// connected.
void ReviewGrids::ShowReviewTab() {
  ReopenParcels();
  ReopenBoundaries();
}

void ReviewGrids::ShowParcelPage() {
  if (module_.dm != nullptr && module_.dm->Connected()) ReopenParcels();
}

void ReviewGrids::ShowBoundaryPage() {
  if (module_.dm != nullptr && module_.dm->Connected()) ReopenBoundaries();
}

// Parcels are re-read before the neighbours, and types_ is re-read for the lookup column and for
// CheckEdit.
void ReviewGrids::ShowNeighbourTab() {
  if (!parcels_) return;
  ReopenParcels();
  neighbours_->reopen();
  types_->reopen();
  // Starts the page on the parcel shown first, whatever row the list held before.
  if (parcel_list_->rowCount() > 0) parcel_list_->setCurrentRow(parcel_list_->boundRow(0));
  module_.BuildLayerSets();
}

// Moves the dataset record only to a row already fetched. For example, list row 600 with 500 rows
// fetched leaves RecNo as it was. The neighbour rows are re-read in every case.
void ReviewGrids::FollowParcelList() {
  if (!parcels_) return;
  data::Dataset& list = parcels_->dataset();
  const int row = parcel_list_->currentRow();
  if (list.Active() && row >= 0 && row < list.FetchedCount() && list.RecNo() != row)
    list.MoveTo(row);
  neighbours_->reload();
}

QString ReviewGrids::CurrentParcel() const {
  if (!parcels_) return {};
  const data::Dataset& list = parcels_->dataset();
  if (!list.Active() || list.IsEmpty()) return {};
  return cadastre::review::ParcelName(list.FieldText(QStringLiteral("ADANO")),
                                      list.FieldText(QStringLiteral("PARSELNO")));
}

bool ReviewGrids::SelectParcel(const QString& name) {
  if (!parcels_) return false;
  data::Dataset& list = parcels_->dataset();
  if (!list.Active()) return false;
  // A name with block numbers shared between neighbourhoods can match several rows. More than one
  // match is refused with a message before an empty result is tested.
  const std::vector<int> rows = cadastre::review::ParcelListRows(list, name);
  if (rows.size() > 1) {
    messages_.ShowMessage(text::kParcelInSeveralNeighbourhoods.arg(name));
    return false;
  }
  if (rows.empty()) return false;
  // The dataset moves before the list. If setting the list row runs FollowParcelList, it finds
  // RecNo already equal and does not move again.
  list.MoveTo(rows.front());
  parcel_list_->setCurrentRow(rows.front());
  neighbours_->reload();
  return true;
}

void ReviewGrids::NeighboursChanged() {
  if (neighbours_) neighbours_->reload();
}

void ReviewGrids::ZoomToRow(bool boundary, int row) {
  DatasetModel* model = boundary ? boundaries_.get() : parcels_.get();
  // The row's values are read by index with ValueAt; the dataset's current record does not move.
  if (model == nullptr || row < 0) return;
  const data::Dataset& list = model->dataset();
  auto value = [&](const char* field) {
    return list.ValueAt(row, list.FieldIndex(QString::fromLatin1(field))).toString();
  };
  const QString name = cadastre::review::ParcelName(value("ADANO"), value("PARSELNO"));
  const QString layer = value("TABAKA");
  // A row without a layer cannot be looked up in the drawing, so only a message is shown.
  if (layer.isEmpty()) {
    messages_.ShowMessage(text::kParcelWithoutLayer.arg(name));
    return;
  }
  // The parcel of the row's own neighbourhood: block numbers repeat between neighbourhoods.
  if (cadastre::review::ZoomToParcelOf(module_, host::kPolylineKind, name, layer, value("MAHID")) ==
      0)
    messages_.ShowMessage(text::kParcelNotInDrawing.arg(name, layer));
}

// Checks run in order: an empty KOMSUAD is refused, then string length, then a blank value in any
// other field passes, then number fields, then YON.
QString ReviewGrids::CheckEdit(const DatasetModel& model, int /*row*/, const QString& field,
                               const QVariant& value) const {
  const QString name = field.toUpper();
  const bool blank = IsBlank(value);
  if (name == u"KOMSUAD" && blank) return text::kEmptyNeighbourName;
  if (!blank && value.typeId() == QMetaType::QString) {
    const int size = model.dataset().FieldSize(field);
    const int length = static_cast<int>(value.toString().size());
    // A field size of 0 or less sets no limit. With size 20 and a 25-character value, the message
    // gets the caption, 20 and 25.
    if (size > 0 && length > size) return text::kTooLong.arg(Caption(field)).arg(size).arg(length);
  }
  if (blank) return {};
  if (name == u"SINIRTIP" || name == u"TIP") {
    bool ok = false;
    // A string is trimmed and parsed, so " 12 " gives 12, while "1.5" fails. Other types are
    // accepted when they convert to int; the comma operator sets ok.
    const int number = value.typeId() == QMetaType::QString
                           ? value.toString().trimmed().toInt(&ok)
                           : (value.canConvert<int>() ? (ok = true, value.toInt()) : 0);
    if (!ok || number < kSmallIntMin || number > kSmallIntMax)
      return text::kNotANumber.arg(value.toString());
    if (name == u"SINIRTIP") {
      const data::Dataset& types = types_->dataset();
      bool known = false;
      // The loop stops at the first match in column 0. If types_ is not active, no number is known
      // and every SINIRTIP value is refused.
      for (int r = 0; types.Active() && r < types.RecordCount() && !known; ++r)
        known = types.ValueAt(r, 0).toInt() == number;
      if (!known) return text::kUnknownBoundaryType.arg(number);
    }
  }
  if (name == u"YON" && !kDirections.contains(value.toString()))
    return text::kNotADirection.arg(value.toString());
  return {};
}

}  // namespace parvex::ui::review
