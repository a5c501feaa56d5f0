/*
 * Builds a grid widget that stacks a group-by box, a new-row button, a band row, the table, a
 * footer and a filter box. Data flows from the bound model through GridFilterProxy, which filters,
 * sorts, groups and applies the detail link, and then through GridColumnProxy, which maps view
 * columns to fields, before reaching the table. View rows are filter-proxy rows, while the public
 * row methods speak bound-model rows and translate with boundRow and viewRow. The per-column flags
 * in `extras_` and the entries in `delegates_` are indexed by column. Footer summaries are cached
 * until the proxy reports a change. A detail grid follows its master's current row through
 * setMaster.
 */
#include "ui/grid/GridView.h"

#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "ui/grid/ButtonColumnDelegate.h"
#include "ui/grid/CheckBoxDelegate.h"
#include "ui/grid/CustomFilterDialog.h"
#include "ui/grid/FilterBuilderDialog.h"
#include "ui/grid/GridCustomizationDialog.h"
#include "ui/grid/GridError.h"
#include "ui/grid/GridFilterProxy.h"
#include "ui/grid/GridText.h"
#include "ui/grid/LookupDelegate.h"
#include "ui/grid/MemoDelegate.h"

namespace parvex::ui::grid {

namespace {

// Width of the drop-down zone at the right edge of each filterable header section. It is used both
// to paint the arrow and to hit-test presses.
constexpr int kFilterButtonWidth = 16;
// Carries a logical column index from a header drag to the group-by box.
constexpr char kColumnMime[] = "application/x-parvex-grid-column";

// kValue is handled by the default branch of applyColumnDropDownChoice, which filters on the value
// carried with the action.
enum DropDownChoice { kAll, kCustom, kBlanks, kNonBlanks, kValue };

}  // namespace

// The table: paints the empty-grid text and deletes records on Ctrl+Delete.
class GridView::Table : public QTableView {
 public:
  explicit Table(GridView* grid) : QTableView(grid), grid_(grid) {}

  QToolButton* corner = nullptr;

 protected:
  // The text is drawn after the base paint so it lies on top. It appears whenever the column proxy
  // has no rows, whether the bound model is empty or the filter hides everything.
  void paintEvent(QPaintEvent* event) override {
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() == 0) {
      QPainter painter(viewport());
      painter.setPen(palette().color(QPalette::PlaceholderText));
      painter.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop,
                       grid_->emptyText());
    }
  }

  // Only Ctrl+Delete is taken here. A plain Delete and every other key go to the table as usual.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
      grid_->deleteSelectedRows();
      return;
    }
    QTableView::keyPressEvent(event);
  }

  // Places the customize button over the corner where the row indicator meets the headers. It is
  // redone on every geometry update because both header sizes can change, shown only while the
  // indicator is visible, and raised so nothing paints over it.
  void updateGeometries() override {
    QTableView::updateGeometries();
    if (corner) {
      corner->setVisible(verticalHeader()->isVisible());
      corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                          horizontalHeader()->height());
      corner->raise();
    }
  }

 private:
  GridView* grid_;
};

// Column headers with a filter drop-down button at the right of each filterable column.
class GridView::Header : public QHeaderView {
 public:
  // Created without a parent. The table takes ownership when it is set as its horizontal header.
  explicit Header(GridView* grid) : QHeaderView(Qt::Horizontal), grid_(grid) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(true);
  }

  // Viewport coordinates covering the last kFilterButtonWidth pixels of the section, at full
  // header height.
  QRect buttonRect(int logical) const {
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    return QRect(x + w - kFilterButtonWidth, 0, kFilterButtonWidth, height());
  }

 protected:
  // Painter state is restored after the base paint, before the arrow is drawn. A highlighted
  // background behind the arrow marks a column that has a filter of its own in the proxy.
  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    painter->save();
    QHeaderView::paintSection(painter, rect, logical);
    painter->restore();
    if (!grid_->columnFiltering(logical)) return;
    const bool active = grid_->filter_->columnFilter(grid_->columnField(logical)).has_value();
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(rect.right() - kFilterButtonWidth + 3, rect.center().y() - 4, 10, 8);
    if (active) {
      painter->fillRect(arrow.rect.adjusted(-2, -3, 2, 3), palette().color(QPalette::Highlight));
      arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    }
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
  }

  // A left press on the drop-down zone opens the menu at the zone's bottom-left and skips the base
  // handler, so no sort or selection happens. The menu deletes itself when closed. Any other press
  // remembers the section for a possible drag to the group-by box.
  void mousePressEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    if (event->button() == Qt::LeftButton && logical >= 0 && grid_->columnFiltering(logical) &&
        buttonRect(logical).contains(pos)) {
      const QPoint at = mapToGlobal(buttonRect(logical).bottomLeft());
      QMenu* menu = grid_->createFilterDropDown(logical, this);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(at);
      return;
    }
    press_section_ = event->button() == Qt::LeftButton ? logical : -1;
    press_pos_ = pos;
    QHeaderView::mousePressEvent(event);
  }

  // Dragging a header down or up out of the header row, while the group-by box is shown,
  // drags the column to the box instead of moving it.
  void mouseMoveEvent(QMouseEvent* event) override {
    // The drag starts once the cursor has moved vertically by more than the header's height from
    // the press.
    const QPoint pos = event->position().toPoint();
    if (press_section_ >= 0 && (event->buttons() & Qt::LeftButton) &&
        grid_->isGroupByBoxVisible() && std::abs(pos.y() - press_pos_.y()) > height()) {
      const int column = press_section_;
      press_section_ = -1;
      // The synthetic release ends QHeaderView's own press and move tracking first, so the section
      // is not left pressed or mid-move when the drag takes over.
      QMouseEvent release(QEvent::MouseButtonRelease, press_pos_.toPointF(),
                          mapToGlobal(press_pos_).toPointF(), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QHeaderView::mouseReleaseEvent(&release);
      auto* mime = new QMimeData;
      mime->setData(kColumnMime, QByteArray::number(column));
      auto* drag = new QDrag(this);
      drag->setMimeData(mime);
      // exec blocks until the drop ends. The group-by box's drop handler does the grouping.
      drag->exec(Qt::MoveAction);
      return;
    }
    QHeaderView::mouseMoveEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    press_section_ = -1;
    QHeaderView::mouseReleaseEvent(event);
  }

 private:
  GridView* grid_;
  int press_section_ = -1;
  QPoint press_pos_;
};

// The group-by box: the grouped columns, or the hint to drag a header here.
class GridView::GroupBox : public QFrame {
 public:
  // Layout slot 0 holds the hint and the stretch sits last. Column buttons are inserted from slot
  // 1, between them.
  explicit GroupBox(GridView* grid) : QFrame(grid), grid_(grid) {
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    hint_ = new QLabel(GridString(GridText::GroupByBoxHint), this);
    hint_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint_);
    layout->addStretch();
  }

  // Rebuilds the column buttons in group order. Old buttons are hidden at once but deleted later,
  // because this can run from the click of one of them, and deleting the sender mid-signal would
  // break. The hint shows only when no column is grouped.
  void refresh() {
    for (QToolButton* button : findChildren<QToolButton*>()) {
      button->hide();
      button->deleteLater();  // may be the button whose click ungroups
    }
    auto* row = static_cast<QHBoxLayout*>(layout());
    int at = 1;
    for (const int column : grid_->groupColumns()) {
      auto* button = new QToolButton(this);
      button->setText(grid_->columnCaption(column));
      QObject::connect(button, &QToolButton::clicked, grid_,
                       [this, column] { grid_->ungroupColumn(column); });
      row->insertWidget(at++, button);
    }
    hint_->setVisible(grid_->groupColumns().empty());
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(kColumnMime)) event->acceptProposedAction();
  }
  // A payload that is not a number is ignored. groupByColumn itself ignores unbound and already
  // grouped columns.
  void dropEvent(QDropEvent* event) override {
    bool ok = false;
    const int column = event->mimeData()->data(kColumnMime).toInt(&ok);
    if (!ok) return;
    grid_->groupByColumn(column);
    event->acceptProposedAction();
  }

 private:
  GridView* grid_;
  QLabel* hint_;
};

// The footer row: one cell under each column, aligned with the headers.
class GridView::Footer : public QWidget {
 public:
  explicit Footer(GridView* grid) : QWidget(grid), grid_(grid) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

 protected:
  // The offset (the table frame plus the indicator width when shown) lines the cells up with the
  // header sections. Clipping to the viewport width keeps cells scrolled to the left from drawing
  // over the indicator area. sectionViewportPosition already accounts for scrolling and moved
  // sections.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QTableView* table = grid_->table();
    const QHeaderView* header = table->horizontalHeader();
    const int offset =
        table->frameWidth() +
        (table->verticalHeader()->isVisible() ? table->verticalHeader()->width() : 0);
    painter.setClipRect(QRect(offset, 0, table->viewport()->width(), height()));
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      const QRect cell(offset + header->sectionViewportPosition(column), 0,
                       header->sectionSize(column), height());
      painter.setPen(palette().color(QPalette::Mid));
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
      const QString text = grid_->footerText(column);
      if (text.isEmpty()) continue;
      painter.setPen(palette().color(QPalette::WindowText));
      const QRect inner = cell.adjusted(4, 0, -4, 0);
      // Values are right-aligned and cut with an ellipsis to fit the cell.
      painter.drawText(inner, Qt::AlignVCenter | Qt::AlignRight,
                       fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    }
  }

 private:
  GridView* grid_;
};

// The band row above the headers.
class GridView::BandRow : public QWidget {
 public:
  explicit BandRow(GridView* grid) : QWidget(grid), grid_(grid) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    corner_ = new QToolButton(this);
    corner_->setAutoRaise(true);
    corner_->setArrowType(Qt::DownArrow);
    corner_->setToolTip(GridString(GridText::BandsCustomizationHint));
    QObject::connect(corner_, &QToolButton::clicked, grid, [grid] { grid->showCustomization(); });
  }
  QSize sizeHint() const override { return {100, fontMetrics().height() + 10}; }

 protected:
  // The corner button is sized and shown here, so it stays in step with the indicator. Each
  // visible band spans from its leftmost to its rightmost visible member section, including any
  // sections that lie between them. Members that are out of range or hidden are skipped, and a
  // band with no visible member stays at INT_MAX/INT_MIN and is not drawn.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QTableView* table = grid_->table();
    const QHeaderView* header = table->horizontalHeader();
    const bool indicator = table->verticalHeader()->isVisible();
    const int offset = table->frameWidth() + (indicator ? table->verticalHeader()->width() : 0);
    corner_->setVisible(indicator);
    corner_->setGeometry(table->frameWidth(), 0, offset - table->frameWidth(), height());
    painter.setClipRect(QRect(offset, 0, table->viewport()->width(), height()));
    for (const Band& band : grid_->bands_) {
      if (!band.visible) continue;
      int left = INT_MAX;
      int right = INT_MIN;
      for (const int column : band.columns) {
        if (column < 0 || column >= header->count() || header->isSectionHidden(column)) continue;
        left = std::min(left, header->sectionViewportPosition(column));
        right =
            std::max(right, header->sectionViewportPosition(column) + header->sectionSize(column));
      }
      if (left >= right) continue;
      QStyleOptionHeader option;
      option.initFrom(this);
      option.rect = QRect(offset + left, 0, right - left, height());
      option.text = band.caption;
      option.textAlignment = Qt::AlignCenter;
      style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
  }

 private:
  GridView* grid_;
  QToolButton* corner_;
};

GridView::GridView(QWidget* parent)
    : QWidget(parent),
      filter_(new GridFilterProxy(this)),
      columns_(new GridColumnProxy(this)),
      empty_text_(GridString(GridText::NoDataToDisplay)) {
  // The chain runs from the bound model to filter_ to columns_ to the table.
  columns_->setSourceModel(filter_);

  group_box_ = new GroupBox(this);
  group_box_->setVisible(false);

  new_row_ = new QPushButton(GridString(GridText::NewItemRowInfo), this);
  new_row_->setFlat(true);
  new_row_->setVisible(false);
  connect(new_row_, &QPushButton::clicked, this, [this] { appendRow(); });

  band_row_ = new BandRow(this);
  band_row_->setVisible(false);

  table_ = new Table(this);
  header_ = new Header(this);
  table_->setHorizontalHeader(header_);
  table_->setModel(columns_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  // An indicator of -1 means enabling sorting next applies no sort, so the rows stay in
  // bound-model order.
  header_->setSortIndicator(-1, Qt::AscendingOrder);
  table_->setSortingEnabled(true);

  customize_corner_ = new QToolButton(table_);
  customize_corner_->setAutoRaise(true);
  customize_corner_->setToolTip(GridString(GridText::ColumnsCustomizationHint));
  customize_corner_->setArrowType(Qt::DownArrow);
  connect(customize_corner_, &QToolButton::clicked, this, [this] { showCustomization(); });
  // The table positions this button in its updateGeometries.
  table_->corner = customize_corner_;

  footer_ = new Footer(this);
  footer_->setVisible(false);

  filter_box_ = new QWidget(this);
  auto* filter_layout = new QHBoxLayout(filter_box_);
  filter_layout->setContentsMargins(4, 2, 4, 2);
  auto* clear = new QToolButton(filter_box_);
  clear->setAutoRaise(true);
  clear->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  connect(clear, &QToolButton::clicked, this, [this] { filter_->setFilter(FilterNode()); });
  filter_enabled_ = new QCheckBox(GridString(GridText::FilterBoxCaption), filter_box_);
  filter_enabled_->setChecked(true);
  // updateFilterBox writes the proxy's state back into the check box. Setting the same state emits
  // no toggled signal, and setFilterEnabled returns early on an unchanged value, so no loop forms.
  connect(filter_enabled_, &QCheckBox::toggled, filter_, &GridFilterProxy::setFilterEnabled);
  filter_text_ = new QLabel(filter_box_);
  // Kept as a property so filterDescription can read the text when describing an empty filter.
  filter_text_->setProperty("emptyText", GridString(GridText::FilterIsEmpty));
  auto* customize = new QPushButton(GridString(GridText::FilterCustomize), filter_box_);
  connect(customize, &QPushButton::clicked, this, [this] { showFilterBuilder(); });
  filter_layout->addWidget(clear);
  filter_layout->addWidget(filter_enabled_);
  filter_layout->addWidget(filter_text_, 1);
  filter_layout->addWidget(customize);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(group_box_);
  layout->addWidget(new_row_);
  layout->addWidget(band_row_);
  layout->addWidget(table_, 1);
  layout->addWidget(footer_);
  layout->addWidget(filter_box_);

  // The footer and band row paint from header positions, so they are repainted whenever sections
  // resize, move or scroll.
  const auto repaint_rows = [this] {
    footer_->update();
    band_row_->update();
  };
  connect(header_, &QHeaderView::sectionResized, this, repaint_rows);
  connect(header_, &QHeaderView::geometriesChanged, this, repaint_rows);
  connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint_rows);
  // Sections of columns marked not movable are moved back to the visual position recorded for
  // them. moveSection emits sectionMoved again, and `moving_back_` stops that from starting
  // another round of corrections.
  connect(header_, &QHeaderView::sectionMoved, this, [this, repaint_rows](int, int, int) {
    if (!moving_back_) {
      moving_back_ = true;
      for (size_t c = 0; c < extras_.size(); ++c) {
        const int column = static_cast<int>(c);
        const int home = extras_[c].home_visual;
        if (!extras_[c].movable && header_->visualIndex(column) != home) {
          header_->moveSection(header_->visualIndex(column), home);
        }
      }
      moving_back_ = false;
    }
    repaint_rows();
  });

  // Summaries are taken over the filtered rows, so any change to that row set marks them stale.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(filter_, signal, this, [this] { invalidateSummaries(); });
  }
  connect(filter_, &QAbstractItemModel::dataChanged, this, [this] { invalidateSummaries(); });
  connect(filter_, &QAbstractItemModel::modelReset, this, [this] { invalidateSummaries(); });
  // A sort moves rows but changes no sum or count.
  connect(filter_, &QAbstractItemModel::layoutChanged, this,
          [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
            // Any other layout change, such as a new filter, changes which rows are counted.
            if (hint != QAbstractItemModel::VerticalSortHint) invalidateSummaries();
          });
  // A new filter lays all rows out anew. A current row it hides passes, as when rows are
  // removed, to the nearest row still shown above it, else below it, or to none.
  connect(filter_, &QAbstractItemModel::layoutAboutToBeChanged, this,
          [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
            // Records the bound rows in their shown order, but only when a filter change is coming
            // and a current row exists. After a sort, the current index follows its row by itself.
            shown_before_.clear();
            current_before_ = -1;
            if (hint == QAbstractItemModel::VerticalSortHint) return;
            current_before_ = table_->currentIndex().row();
            current_column_before_ = table_->currentIndex().column();
            if (current_before_ < 0) return;
            shown_before_.reserve(filter_->rowCount());
            for (int row = 0; row < filter_->rowCount(); ++row) {
              shown_before_.push_back(boundRow(row));
            }
          });
  // Nothing is done if the current index survived. Otherwise the recorded list is searched upward
  // from the old position and then downward. For example, with shown bound rows [4, 7, 9] and 7
  // now hidden, row 4 is tried first, then 9. NoUpdate leaves the selection as it is. When no row
  // is left, currentRowChanged(-1) tells listeners, such as detail grids, that there is no current
  // row.
  connect(filter_, &QAbstractItemModel::layoutChanged, this, [this] {
    const std::vector<int> shown = std::exchange(shown_before_, {});
    const int at = std::exchange(current_before_, -1);
    if (at < 0 || at >= static_cast<int>(shown.size()) || table_->currentIndex().isValid()) return;
    const auto move_to = [this](int bound_row) {
      const int row = viewRow(bound_row);
      if (row < 0) return false;
      table_->selectionModel()->setCurrentIndex(columns_->index(row, current_column_before_),
                                                QItemSelectionModel::NoUpdate);
      return true;
    };
    for (int i = at - 1; i >= 0; --i) {
      if (move_to(shown[i])) return;
    }
    for (int i = at + 1; i < static_cast<int>(shown.size()); ++i) {
      if (move_to(shown[i])) return;
    }
    emit currentRowChanged(-1);
  });
  connect(filter_, &GridFilterProxy::filterChanged, this, [this] {
    updateFilterBox();
    header_->viewport()->update();
  });

  // Signals carry bound-model rows, not view rows.
  connect(table_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { emit rowDoubleClicked(boundRow(index.row())); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit currentRowChanged(boundRow(current.row())); });
  updateFilterBox();
}

GridView::~GridView() {
  // The children are destroyed after this object has stopped being a GridView; their last
  // signals (a header resized on the way out) must not reach this object's handlers.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
}

QTableView* GridView::table() const { return table_; }

// Re-applies the detail link so the new source is filtered by the master's current key.
void GridView::setModel(QAbstractItemModel* model) {
  model_ = model;
  filter_->setSourceModel(model);
  invalidateSummaries();
  updateMasterLink();
}

// Matches the DisplayRole header text exactly, first match winning. Throws GridError when there is
// no model or no field has this name.
int GridView::fieldIndex(const QString& name) const {
  if (model_) {
    for (int field = 0; field < model_->columnCount(); ++field) {
      if (model_->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString() == name) {
        return field;
      }
    }
  }
  throw GridError(GridString(GridText::ComponentDoesNotExist) + QStringLiteral(": ") + name);
}

// Each new column starts movable, filterable only if it is bound to a field (field >= 0), with its
// append position as its home. The grid takes ownership of the delegate.
int GridView::appendColumn(GridColumnProxy::Column column, QAbstractItemDelegate* delegate) {
  columns_->appendColumn(std::move(column));
  const int index = columnCount() - 1;
  extras_.push_back(ColumnExtra{true, columns_->fieldOf(index) >= 0, index});
  if (delegate) {
    delegate->setParent(this);
    delegates_[index] = delegate;
    table_->setItemDelegateForColumn(index, delegate);
  }
  return index;
}

int GridView::addColumn(const QString& caption, int field, bool read_only) {
  return appendColumn({field, caption, read_only}, nullptr);
}

int GridView::addColumn(const QString& caption, const QString& field_name, bool read_only) {
  return addColumn(caption, fieldIndex(field_name), read_only);
}

// An unbound, read-only column of fixed width. The clicked cell is made current before
// buttonClicked is emitted, so currentRow matches the reported row.
int GridView::addButtonColumn(int width, const QString& caption) {
  auto* delegate = new ButtonColumnDelegate(caption);
  const int column = appendColumn({-1, {}, true}, delegate);
  connect(delegate, &ButtonColumnDelegate::clicked, this, [this, column](const QModelIndex& index) {
    table_->setCurrentIndex(index);
    emit buttonClicked(column, boundRow(index.row()));
  });
  setColumnWidth(column, width, true);
  return column;
}

int GridView::addCheckColumn(const QString& caption, int field) {
  return appendColumn({field, caption, false}, new CheckBoxDelegate);
}

int GridView::addMemoColumn(const QString& caption, int field) {
  return appendColumn({field, caption, false}, new MemoDelegate);
}

// A null lookup model throws, with the %s in the message replaced.
int GridView::addLookupColumn(const QString& caption, int field, QAbstractItemModel* lookup,
                              int key_field, int text_field) {
  if (!lookup) {
    throw GridError(GridString(GridText::MissingIntermediary)
                        .replace(QStringLiteral("%s"), QStringLiteral("lookup model")));
  }
  auto* delegate = new LookupDelegate(lookup, key_field, text_field);
  // Wheel turns over an open lookup editor scroll the table through scrollByWheel.
  connect(delegate, &LookupDelegate::wheelOverEditor, this, &GridView::scrollByWheel);
  return appendColumn({field, caption, false}, delegate);
}

int GridView::columnCount() const { return columns_->columnCount(); }

QString GridView::columnCaption(int column) const {
  return columns_->headerData(column, Qt::Horizontal).toString();
}

int GridView::columnField(int column) const { return columns_->fieldOf(column); }

// A fixed column cannot be resized by the user.
void GridView::setColumnWidth(int column, int width, bool fixed) {
  header_->resizeSection(column, width);
  if (fixed) header_->setSectionResizeMode(column, QHeaderView::Fixed);
}

// The column's current visual position becomes its home, so set a column's position before locking
// it in place.
void GridView::setColumnMovable(int column, bool movable) {
  extras_.at(column).movable = movable;
  extras_.at(column).home_visual = header_->visualIndex(column);
}

void GridView::setColumnVisible(int column, bool visible) {
  header_->setSectionHidden(column, !visible);
  footer_->update();
  band_row_->update();
}

bool GridView::isColumnMovable(int column) const { return extras_.at(column).movable; }

bool GridView::isColumnVisible(int column) const { return !header_->isSectionHidden(column); }

void GridView::moveColumn(int column, int to) {
  header_->moveSection(header_->visualIndex(column), to);
}

// Logical indices in on-screen order. Hidden columns are included.
std::vector<int> GridView::visualColumns() const {
  std::vector<int> order;
  for (int visual = 0; visual < header_->count(); ++visual) {
    order.push_back(header_->logicalIndex(visual));
  }
  return order;
}

// Filtering is never turned on for an unbound column.
void GridView::setColumnFiltering(int column, bool enabled) {
  extras_.at(column).filtering = enabled && columnField(column) >= 0;
  header_->viewport()->update();
}

// Range-checked because the header passes the result of logicalIndexAt, which can be -1.
bool GridView::columnFiltering(int column) const {
  return column >= 0 && column < static_cast<int>(extras_.size()) && extras_[column].filtering;
}

// Lookup columns count as text, since their keys are shown as looked-up text. Otherwise the kind
// comes from the first non-blank value among the rows already loaded. It is Text when there is no
// model or field, or when every value is blank.
ValueKind GridView::columnValueKind(int column) const {
  const int field = columnField(column);
  if (!model_ || field < 0) return ValueKind::Text;
  if (dynamic_cast<LookupDelegate*>(delegates_.count(column) ? delegates_.at(column) : nullptr)) {
    return ValueKind::Text;
  }
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QVariant value = model_->index(row, field).data(Qt::EditRole);
    if (!IsBlank(value)) return KindOf(value);
  }
  return ValueKind::Text;
}

// The band row appears as soon as any band exists.
int GridView::addBand(const QString& caption, std::vector<int> columns) {
  bands_.push_back({caption, std::move(columns), true});
  band_row_->setVisible(true);
  band_row_->update();
  return bandCount() - 1;
}

QString GridView::bandCaption(int band) const { return bands_.at(band).caption; }

// Member columns are shown or hidden together with the band.
void GridView::setBandVisible(int band, bool visible) {
  bands_.at(band).visible = visible;
  for (const int column : bands_.at(band).columns) setColumnVisible(column, visible);
}

bool GridView::isBandVisible(int band) const { return bands_.at(band).visible; }

// Moves each listed band's columns to the end in turn. For example, bands {1, 0} end with band 1's
// columns followed by band 0's. Columns in no listed band stay in front.
void GridView::orderBands(const std::vector<int>& bands) {
  for (const int band : bands) {
    for (const int column : bands_.at(band).columns) moveColumn(column, columnCount() - 1);
  }
  band_row_->update();
}

void GridView::setFooterVisible(bool visible) { footer_->setVisible(visible); }

bool GridView::isFooterVisible() const { return !footer_->isHidden(); }

// A column holds one summary, so a second call replaces the first.
void GridView::addFooterSummary(int column, SummaryKind kind, int field, const QString& label) {
  summaries_[column] = Summary{kind, field, label};
  setFooterVisible(true);
  invalidateSummaries();
}

void GridView::invalidateSummaries() {
  summaries_valid_ = false;
  footer_->update();
}

// Returns null while rows are still pending, because a partial sum would mislead. After an
// invalidation, every summary is recomputed in one pass over the filtered rows, with the field
// read as a column of filter_. Blanks are skipped, booleans add 1 or 0, and other values are
// parsed as numbers. A value that does not parse is counted but adds nothing to the sum. For
// example, 2, blank, "x" and true give a count of 3 and a sum of 3.
QVariant GridView::footerValue(int column) const {
  if (!summaries_.count(column) || rowsPending()) return {};
  if (!summaries_valid_) {
    summary_cache_.clear();
    for (const auto& [summary_column, summary] : summaries_) {
      qlonglong count = 0;
      double sum = 0;
      for (int row = 0; row < filter_->rowCount(); ++row) {
        const QVariant value = filter_->index(row, summary.field).data(Qt::EditRole);
        if (IsBlank(value)) continue;
        ++count;
        if (value.typeId() == QMetaType::Bool) {
          sum += value.toBool() ? 1 : 0;
        } else if (const auto number = ParseValue(value.toString(), ValueKind::Number)) {
          sum += number->toDouble();
        }
      }
      summary_cache_[summary_column] =
          summary.kind == SummaryKind::Count ? QVariant(count) : QVariant(sum);
    }
    summaries_valid_ = true;
  }
  return summary_cache_.at(column);
}

QString GridView::footerText(int column) const {
  const auto it = summaries_.find(column);
  if (it == summaries_.end()) return {};
  const QString value = rowsPending() ? QStringLiteral("…") : ValueText(footerValue(column));
  return it->second.label.isEmpty() ? value : it->second.label + u' ' + value;
}

int GridView::rowCount() const { return filter_->rowCount(); }

// Checks only the root level of the bound model.
bool GridView::rowsPending() const { return model_ && model_->canFetchMore({}); }

void GridView::fetchAllRows() { filter_->fetchAllSourceRows(); }

// True when a sort, a grouping or an enabled non-empty filter is active.
bool GridView::arrangesRows() const {
  return filter_->sortColumn() >= 0 || !group_columns_.empty() ||
         (filter_->filterEnabled() && !filter_->filter().IsEmpty());
}

// Returns -1 outside the view's rows.
int GridView::boundRow(int view_row) const {
  if (view_row < 0 || view_row >= filter_->rowCount()) return -1;
  return filter_->mapToSource(filter_->index(view_row, 0)).row();
}

int GridView::viewRow(int bound_row) const {
  if (!model_ || bound_row < 0 || bound_row >= model_->rowCount()) return -1;
  return filter_->mapFromSource(model_->index(bound_row, 0)).row();
}

int GridView::currentRow() const { return boundRow(table_->currentIndex().row()); }

// Keeps the current column, or else uses the first column in visual order. Does nothing if the row
// is hidden or out of range.
void GridView::setCurrentRow(int bound_row) {
  const int row = viewRow(bound_row);
  if (row < 0) return;
  int column = table_->currentIndex().column();
  if (column < 0) column = visualColumns().empty() ? 0 : visualColumns().front();
  table_->setCurrentIndex(columns_->index(row, column));
}

// Lookup columns show the text found for the key. Memo columns format through their delegate with
// the default locale. All other columns use ValueText.
QString GridView::displayText(int column, const QVariant& value) const {
  const auto it = delegates_.find(column);
  if (it != delegates_.end()) {
    if (const auto* lookup = dynamic_cast<const LookupDelegate*>(it->second)) {
      return lookup->textForKey(value);
    }
    if (const auto* memo = dynamic_cast<const MemoDelegate*>(it->second)) {
      return memo->displayText(value, QLocale());
    }
  }
  return ValueText(value);
}

QString GridView::cellText(int view_row, int column) const {
  return displayText(column, columns_->index(view_row, column).data(Qt::EditRole));
}

// The predicate is wrapped so it receives bound rows, not view rows. A null predicate removes the
// style.
void GridView::setRowStyle(std::function<bool(int bound_row)> when, RowStyle style) {
  if (!when) {
    columns_->setRowStyle(nullptr, {});
    return;
  }
  columns_->setRowStyle([this, when = std::move(when)](int row) { return when(boundRow(row)); },
                        std::move(style));
}

void GridView::setIndicatorVisible(bool visible) {
  table_->verticalHeader()->setVisible(visible);
  footer_->update();
  band_row_->update();
}

bool GridView::isIndicatorVisible() const { return !table_->verticalHeader()->isHidden(); }

void GridView::setDeletingAllowed(bool allowed) { deleting_allowed_ = allowed; }

void GridView::setDeleteConfirmation(bool ask) { confirm_delete_ = ask; }

// The rows are collected as bound rows in descending order, so removing one never shifts a row
// still waiting to be removed. For example, {9, 4, 2} removes 9 first. With no selection, the
// current row is used. In the confirmation box, Cancel is both the default and the Escape button,
// and any close other than OK aborts.
bool GridView::deleteSelectedRows() {
  if (!deleting_allowed_ || !model_) return false;
  std::set<int, std::greater<>> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    rows.insert(boundRow(index.row()));
  }
  if (rows.empty() && table_->currentIndex().isValid()) rows.insert(currentRow());
  rows.erase(-1);
  if (rows.empty()) return false;
  if (confirm_delete_) {
    QMessageBox box(
        QMessageBox::Question, GridString(GridText::Confirm),
        GridString(rows.size() > 1 ? GridText::DeleteSelectedRecords : GridText::DeleteRecord),
        QMessageBox::NoButton, this);
    QPushButton* ok = box.addButton(GridString(GridText::ButtonOk), QMessageBox::AcceptRole);
    QPushButton* cancel =
        box.addButton(GridString(GridText::ButtonCancel), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() != ok) return false;
  }
  bool all = true;
  // removeRow comes first in the expression, so every row is attempted even after a failure. The
  // result is true only if every removal succeeded.
  for (const int row : rows) all = model_->removeRow(row) && all;
  return all;
}

void GridView::setNewItemRowVisible(bool visible) { new_row_->setVisible(visible); }

bool GridView::isNewItemRowVisible() const { return !new_row_->isHidden(); }

// Inserts at the end of the bound model. If a filter or the detail link hides the new row, it
// returns true without moving the cursor. Otherwise the first editable column in visual order
// becomes current and opens for editing, and if none is editable, column 0 becomes current.
bool GridView::appendRow() {
  if (!model_) return false;
  const int bound = model_->rowCount();
  if (!model_->insertRow(bound)) return false;
  const int row = viewRow(bound);
  if (row < 0) return true;
  for (const int column : visualColumns()) {
    const QModelIndex index = columns_->index(row, column);
    if (index.flags() & Qt::ItemIsEditable) {
      table_->setCurrentIndex(index);
      table_->edit(index);
      return true;
    }
  }
  table_->setCurrentIndex(columns_->index(row, 0));
  return true;
}

void GridView::setEmptyText(const QString& text) {
  empty_text_ = text;
  table_->viewport()->update();
}

void GridView::setGroupByBoxVisible(bool visible) { group_box_->setVisible(visible); }

bool GridView::isGroupByBoxVisible() const { return !group_box_->isHidden(); }

// Unbound and already grouped columns are ignored. The proxy receives the grouped fields in
// grouping order.
void GridView::groupByColumn(int column) {
  if (columnField(column) < 0 ||
      std::find(group_columns_.begin(), group_columns_.end(), column) != group_columns_.end()) {
    return;
  }
  group_columns_.push_back(column);
  std::vector<int> fields;
  for (const int grouped : group_columns_) fields.push_back(columnField(grouped));
  filter_->setGroupFields(std::move(fields));
  group_box_->refresh();
}

void GridView::ungroupColumn(int column) {
  std::erase(group_columns_, column);
  std::vector<int> fields;
  for (const int grouped : group_columns_) fields.push_back(columnField(grouped));
  filter_->setGroupFields(std::move(fields));
  group_box_->refresh();
}

// Fetches every row, then reads the bound model directly, so values in rows hidden by the current
// filter still appear. Blanks are left out because they have their own menu entries. Values are
// sorted and then deduplicated with CompareValues. A pair it cannot compare counts as neither less
// nor equal.
QVariantList GridView::distinctValues(int column) const {
  const int field = columnField(column);
  QVariantList values;
  if (!model_ || field < 0) return values;
  filter_->fetchAllSourceRows();
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QVariant value = model_->index(row, field).data(Qt::EditRole);
    if (!IsBlank(value)) values.append(value);
  }
  const auto less = [](const QVariant& a, const QVariant& b) {
    const auto c = CompareValues(a, b);
    return c && *c < 0;
  };
  std::stable_sort(values.begin(), values.end(), less);
  values.erase(std::unique(values.begin(), values.end(),
                           [](const QVariant& a, const QVariant& b) {
                             const auto c = CompareValues(a, b);
                             return c && *c == 0;
                           }),
               values.end());
  return values;
}

// Lists the four fixed entries first, then one entry per distinct value labelled with its display
// text. A '&' in a label is doubled so it is not read as a mnemonic. Each action captures its
// choice and value.
QMenu* GridView::createFilterDropDown(int column, QWidget* parent) {
  auto* menu = new QMenu(parent ? parent : this);
  const auto add = [&](const QString& text, int choice, const QVariant& value) {
    QAction* action = menu->addAction(QString(text).replace(u'&', QStringLiteral("&&")));
    connect(action, &QAction::triggered, this,
            [this, column, choice, value] { applyColumnDropDownChoice(column, choice, value); });
  };
  add(GridString(GridText::DropDownAll), kAll, {});
  add(GridString(GridText::DropDownCustom), kCustom, {});
  add(GridString(GridText::DropDownBlanks), kBlanks, {});
  add(GridString(GridText::DropDownNonBlanks), kNonBlanks, {});
  for (const QVariant& value : distinctValues(column)) {
    add(displayText(column, value), kValue, value);
  }
  return menu;
}

// Each choice replaces only this field's own top-level filter items.
void GridView::applyColumnDropDownChoice(int column, int choice, const QVariant& value) {
  const int field = columnField(column);
  if (field < 0) return;
  switch (choice) {
    case kAll:
      filter_->setColumnFilter(field, std::nullopt);
      break;
    case kCustom:
      // Opened once the drop-down has closed.
      QTimer::singleShot(0, this, [this, column] { editCustomFilter(column); });
      break;
    case kBlanks:
      filter_->setColumnFilter(field, FilterNode::Condition(field, FilterOperator::IsBlank));
      break;
    case kNonBlanks:
      filter_->setColumnFilter(field, FilterNode::Condition(field, FilterOperator::IsNotBlank));
      break;
    default:
      filter_->setColumnFilter(field, FilterNode::Condition(field, FilterOperator::Equal, {value}));
      break;
  }
}

// The dialog opens with the column's current filter. Its result, including none, replaces that
// filter through setColumnFilter. Returns false when the dialog is cancelled.
bool GridView::editCustomFilter(int column) {
  const int field = columnField(column);
  if (field < 0) return false;
  std::vector<std::pair<QString, QVariant>> values;
  for (const QVariant& value : distinctValues(column)) {
    values.emplace_back(displayText(column, value), value);
  }
  CustomFilterDialog dialog(columnCaption(column), field, columnValueKind(column),
                            std::move(values), this);
  dialog.setFilter(filter_->columnFilter(field));
  if (dialog.exec() != QDialog::Accepted) return false;
  filter_->setColumnFilter(field, dialog.filter());
  return true;
}

// Offers the bound columns in visual order. Apply sets the filter while the dialog stays open, and
// a later Cancel leaves the applied filter in force. OK applies the dialog's filter if it has one.
void GridView::showFilterBuilder() {
  std::vector<FilterField> fields;
  for (const int column : visualColumns()) {
    if (columnField(column) < 0) continue;
    fields.push_back({columnField(column), columnCaption(column), columnValueKind(column)});
  }
  FilterBuilderDialog dialog(std::move(fields), this);
  dialog.setFilter(filter_->filter());
  dialog.setApplyHandler([this](const FilterNode& filter) { filter_->setFilter(filter); });
  if (dialog.exec() != QDialog::Accepted) return;
  if (auto edited = dialog.filter()) filter_->setFilter(std::move(*edited));
}

void GridView::showCustomization() {
  GridCustomizationDialog dialog(this, this);
  dialog.exec();
}

void GridView::setFilterBoxVisibility(FilterBoxVisibility visibility) {
  filter_box_visibility_ = visibility;
  updateFilterBox();
}

// A field is named by the caption of the first column bound to it, or else by the model's header
// text, or else by its number. An empty description shows the FilterIsEmpty text.
QString GridView::filterDescription() const {
  const QString text = Describe(filter_->filter(), [this](int field) {
    for (int column = 0; column < columnCount(); ++column) {
      if (columnField(column) == field) return columnCaption(column);
    }
    return model_ ? model_->headerData(field, Qt::Horizontal).toString() : QString::number(field);
  });
  return text.isEmpty() ? filter_text_->property("emptyText").toString() : text;
}

// The box shows when the setting is Always, or when it is NonEmpty and a filter exists. Any other
// setting hides it.
void GridView::updateFilterBox() {
  filter_text_->setText(filterDescription());
  filter_enabled_->setChecked(filter_->filterEnabled());
  const bool empty = filter_->filter().IsEmpty();
  filter_box_->setVisible(filter_box_visibility_ == FilterBoxVisibility::Always ||
                          (filter_box_visibility_ == FilterBoxVisibility::NonEmpty && !empty));
}

// Walks up the master chain and throws if this grid is already in it. For example, it throws if A
// is B's master and A is then given B as master. The previous connection is dropped, and a null
// master removes the link.
void GridView::setMaster(GridView* master, int master_key_field, int link_field) {
  for (GridView* level = master; level; level = level->master_) {
    if (level == this) throw GridError(GridString(GridText::RecursiveLevels));
  }
  disconnect(master_connection_);
  master_ = master;
  master_key_field_ = master_key_field;
  link_field_ = link_field;
  if (master) {
    master_connection_ =
        connect(master, &GridView::currentRowChanged, this, [this] { updateMasterLink(); });
  }
  updateMasterLink();
}

// Reads the key from the master's bound model at the master's current bound row. With no current
// row the key stays null, and the proxy then hides every row.
void GridView::updateMasterLink() {
  if (!master_) {
    filter_->setDetailLink(-1, {});
    return;
  }
  QVariant key;
  const int row = master_->currentRow();
  if (row >= 0 && master_->model()) {
    key = master_->model()->index(row, master_key_field_).data(Qt::EditRole);
  }
  filter_->setDetailLink(link_field_, key);
}

// The scroll bar counts rows in per-item mode, so one 120-unit notch moves 12 rows. A positive
// delta scrolls up.
void GridView::scrollByWheel(int angle_delta) {
  QScrollBar* bar = table_->verticalScrollBar();
  bar->setValue(bar->value() - angle_delta / 10);
  emit lookupWheel(angle_delta);
}

}  // namespace parvex::ui::grid
