#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "ui/grid/GridColumnProxy.h"
#include "ui/grid/GridFilter.h"

class QAbstractItemDelegate;
class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace parvex::ui::grid {

class GridFilterProxy;
class LookupDelegate;

/// What a footer cell sums up.
enum class SummaryKind {
  Count,  ///< rows whose field is not blank
  Sum,    ///< total of the field's numbers (true counts 1)
};

/// When the filter box under the grid is shown.
enum class FilterBoxVisibility { Never, NonEmpty, Always };

/// A data-aware grid: a table view over a flat item model (one row per record, one column per
/// field) that shows the columns added to it, with filter drop-downs in the column headers, an
/// optional filter box, footer summaries, a new-item row, row highlighting, a confirmation
/// before deleting records and a text when there are no rows to show.
///
/// Rows are reported as rows of the bound model ("bound rows"), whatever the filter and sort.
/// Texts come from the platform's text table when the grid is built.
class GridView : public QWidget {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);
  ~GridView() override;

  // Data -------------------------------------------------------------------------------------
  /// Binds the grid to `model` (not owned). Columns added earlier keep their fields.
  void setModel(QAbstractItemModel* model);
  QAbstractItemModel* model() const { return model_; }
  /// The field (column of the bound model) whose header is `name`.
  /// \throws GridError when there is no model or no such field.
  int fieldIndex(const QString& name) const;

  // Columns ----------------------------------------------------------------------------------
  /// Adds a column showing `field`; returns its grid column index.
  int addColumn(const QString& caption, int field, bool read_only = true);
  /// \throws GridError when the model has no field of that name.
  int addColumn(const QString& caption, const QString& field_name, bool read_only = true);
  /// Adds an unbound column of push buttons; a click emits buttonClicked. Fixed width.
  int addButtonColumn(int width = 30, const QString& caption = {});
  /// Adds an editable check-box column over a truth-valued field.
  int addCheckColumn(const QString& caption, int field);
  /// Adds an editable multi-line text column.
  int addMemoColumn(const QString& caption, int field);
  /// Adds an editable column whose drop-down shows `text_field` of the `lookup` rows and stores
  /// their `key_field`.
  /// \throws GridError when `lookup` is null.
  int addLookupColumn(const QString& caption, int field, QAbstractItemModel* lookup, int key_field,
                      int text_field);
  int columnCount() const;
  QString columnCaption(int column) const;
  int columnField(int column) const;
  void setColumnWidth(int column, int width, bool fixed = false);
  /// A column that may not be moved keeps its place when the user drags headers.
  void setColumnMovable(int column, bool movable);
  bool isColumnMovable(int column) const;
  void setColumnVisible(int column, bool visible);
  bool isColumnVisible(int column) const;
  /// Moves a column to visual position `to`.
  void moveColumn(int column, int to);
  /// Columns in visual order.
  std::vector<int> visualColumns() const;
  /// Whether the column header offers the filter drop-down (bound columns do by default).
  void setColumnFiltering(int column, bool enabled);
  bool columnFiltering(int column) const;
  /// The values a column holds, read from its first non-blank value.
  ValueKind columnValueKind(int column) const;

  // Bands ------------------------------------------------------------------------------------
  /// Adds a band: a caption over adjacent columns, shown in a band row above the headers.
  int addBand(const QString& caption, std::vector<int> columns);
  int bandCount() const { return static_cast<int>(bands_.size()); }
  QString bandCaption(int band) const;
  void setBandVisible(int band, bool visible);
  bool isBandVisible(int band) const;
  /// Puts the bands' columns, band after band in `bands` order, after the columns of no band.
  void orderBands(const std::vector<int>& bands);

  // Footer -----------------------------------------------------------------------------------
  void setFooterVisible(bool visible);
  bool isFooterVisible() const;
  /// Shows under `column` the summary of `field` over the rows shown, after `label` if any.
  /// While the bound model still holds rows back, the summaries are pending: they show "…".
  void addFooterSummary(int column, SummaryKind kind, int field, const QString& label = {});
  /// The summary value under `column`; null when the column has none or it is pending.
  QVariant footerValue(int column) const;
  /// The footer text under `column` as shown.
  QString footerText(int column) const;

  // Rows -------------------------------------------------------------------------------------
  /// Number of rows shown (after filtering); rows the model still holds back are not counted.
  int rowCount() const;
  /// Whether the bound model still holds rows back (it delivers them a part at a time).
  bool rowsPending() const;
  /// Fetches every row the bound model still holds back.
  void fetchAllRows();
  /// Whether the rows are filtered, sorted or grouped: rows arriving later would each have to
  /// be placed, so such a grid is better given all its rows at once.
  bool arrangesRows() const;
  /// The bound row shown at `view_row`; -1 when out of range.
  int boundRow(int view_row) const;
  /// The view row showing `bound_row`; -1 when it is filtered out.
  int viewRow(int bound_row) const;
  int currentRow() const;
  void setCurrentRow(int bound_row);
  /// The text a cell shows.
  QString cellText(int view_row, int column) const;
  /// Rows (bound rows) for which `when` holds are drawn with `style`.
  void setRowStyle(std::function<bool(int bound_row)> when, RowStyle style);
  /// The row indicator (row header) at the left.
  void setIndicatorVisible(bool visible);
  bool isIndicatorVisible() const;
  void setDeletingAllowed(bool allowed);
  bool deletingAllowed() const { return deleting_allowed_; }
  void setDeleteConfirmation(bool ask);
  /// Deletes the selected records (or the current one) from the bound model, after asking for
  /// confirmation when that is on. Returns whether records were deleted.
  bool deleteSelectedRows();
  void setNewItemRowVisible(bool visible);
  bool isNewItemRowVisible() const;
  /// Appends a record to the bound model and starts editing it. Returns false when the model
  /// refuses new rows.
  bool appendRow();
  QString emptyText() const { return empty_text_; }
  void setEmptyText(const QString& text);
  /// The group-by box above the grid: dropping a column header on it (or groupByColumn) groups
  /// the rows by that column.
  void setGroupByBoxVisible(bool visible);
  bool isGroupByBoxVisible() const;
  /// Groups the rows by a column: rows are ordered by the grouped columns first, and the
  /// group-by box lists the grouped columns (a click on one ungroups it).
  void groupByColumn(int column);
  void ungroupColumn(int column);
  const std::vector<int>& groupColumns() const { return group_columns_; }

  // Filtering --------------------------------------------------------------------------------
  GridFilterProxy* filterModel() const { return filter_; }
  /// Builds the filter drop-down of a column: "(All)", "(Custom...)", "(Blanks)",
  /// "(NonBlanks)" and the column's distinct values; choosing an item filters the rows.
  /// The caller owns the menu.
  QMenu* createFilterDropDown(int column, QWidget* parent = nullptr);
  /// The distinct non-blank values of a column's field, in order.
  QVariantList distinctValues(int column) const;
  /// Opens the custom filter dialog of a column; returns whether a filter was applied.
  bool editCustomFilter(int column);
  /// Opens the filter builder on the whole filter.
  void showFilterBuilder();
  /// Opens the customisation dialog (columns, bands, rows).
  void showCustomization();
  void setFilterBoxVisibility(FilterBoxVisibility visibility);
  FilterBoxVisibility filterBoxVisibility() const { return filter_box_visibility_; }
  /// The filter box's description of the filter in force.
  QString filterDescription() const;

  // Levels -----------------------------------------------------------------------------------
  /// Makes this grid a detail of `master`: it shows only rows whose `link_field` equals the
  /// master's current row's `master_key_field`. A null master drops the link.
  /// \throws GridError when the link would make a grid a detail of itself.
  void setMaster(GridView* master, int master_key_field, int link_field);
  GridView* master() const { return master_; }

  QTableView* table() const;

 signals:
  /// The button of a button column was clicked on bound row `row`.
  void buttonClicked(int column, int row);
  void rowDoubleClicked(int row);
  void currentRowChanged(int row);
  /// The wheel turned over an open lookup editor (the grid scrolled instead).
  void lookupWheel(int angle_delta);

 private:
  class Table;
  class Header;
  class Footer;
  class BandRow;
  class GroupBox;
  struct Summary {
    SummaryKind kind;
    int field;
    QString label;
  };
  struct Band {
    QString caption;
    std::vector<int> columns;
    bool visible = true;
  };
  struct ColumnExtra {
    bool movable = true;
    bool filtering = true;
    int home_visual = 0;
  };

  int appendColumn(GridColumnProxy::Column column, QAbstractItemDelegate* delegate);
  void applyColumnDropDownChoice(int column, int choice, const QVariant& value);
  void updateFilterBox();
  void updateMasterLink();
  void scrollByWheel(int angle_delta);
  QString displayText(int column, const QVariant& value) const;
  void invalidateSummaries();

  QPointer<QAbstractItemModel> model_;
  GridFilterProxy* filter_;
  GridColumnProxy* columns_;
  Table* table_;
  Header* header_;
  Footer* footer_;
  BandRow* band_row_;
  GroupBox* group_box_;
  std::vector<int> group_columns_;
  QPushButton* new_row_;
  QWidget* filter_box_;
  QCheckBox* filter_enabled_;
  QLabel* filter_text_;
  QToolButton* customize_corner_;
  std::vector<ColumnExtra> extras_;
  std::map<int, QAbstractItemDelegate*> delegates_;
  std::map<int, Summary> summaries_;
  mutable std::map<int, QVariant> summary_cache_;
  mutable bool summaries_valid_ = false;
  std::vector<Band> bands_;
  QString empty_text_;
  bool deleting_allowed_ = true;
  bool confirm_delete_ = true;
  FilterBoxVisibility filter_box_visibility_ = FilterBoxVisibility::NonEmpty;
  QPointer<GridView> master_;
  int master_key_field_ = -1;
  int link_field_ = -1;
  QMetaObject::Connection master_connection_;
  bool moving_back_ = false;
  // The bound rows shown and the current row before a filter lays the rows out anew.
  std::vector<int> shown_before_;
  int current_before_ = -1;
  int current_column_before_ = 0;

  friend class Footer;
};

}  // namespace parvex::ui::grid
