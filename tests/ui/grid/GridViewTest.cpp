/*
 * Drives GridView end to end over a QStandardItemModel of three parcels. It covers filter
 * drop-downs, footer summaries, button, lookup and check columns, master and detail links,
 * grouping, CSV export, customization and the texts shown after Turkish registration. Columns are
 * added with a model field number and return their own grid column index. Rows are reported as
 * bound model rows, which ShownIds maps back to IDs. Modal dialogs are answered by OnNextModal,
 * which must be armed before the call that opens them. HeldBackRows supplies rows a part at a
 * time, to check that the grid fetches them all before it sorts, filters, lists or exports.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "ui/grid/CheckBoxDelegate.h"
#include "ui/grid/CustomFilterDialog.h"
#include "ui/grid/FilterBuilderDialog.h"
#include "ui/grid/GridCustomizationDialog.h"
#include "ui/grid/GridError.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridFilterProxy.h"
#include "ui/grid/GridText.h"
#include "ui/grid/GridView.h"
#include "ui/grid/TurkishGridTexts.h"

namespace parvex::ui::grid {
namespace {

// Field numbers are the column positions of the Parcels model.
enum Field { kId, kAdaNo, kParselNo, kTabaka, kOnay, kSinirTip };

// Builds one row, with each value stored under EditRole.
void AppendRow(QStandardItemModel& model, const QVariantList& values) {
  QList<QStandardItem*> items;
  for (const QVariant& value : values) {
    auto* item = new QStandardItem;
    item->setData(value, Qt::EditRole);
    items << item;
  }
  model.appendRow(items);
}

// Parcels: (ID, ADANO, PARSELNO, TABAKA, ONAY, SINIRTIP).
std::unique_ptr<QStandardItemModel> Parcels() {
  // ID 2 is the row with a blank TABAKA and the only true ONAY; IDs 1 and 2 share ADANO 101.
  auto model = std::make_unique<QStandardItemModel>(0, 6);
  model->setHorizontalHeaderLabels({"ID", "ADANO", "PARSELNO", "TABAKA", "ONAY", "SINIRTIP"});
  AppendRow(*model, {1, 101, 1, "P1", false, 2});
  AppendRow(*model, {2, 101, 2, "", true, 1});
  AppendRow(*model, {3, 102, 1, "P2", false, 3});
  return model;
}

std::unique_ptr<QStandardItemModel> BoundaryTypes() {
  auto model = std::make_unique<QStandardItemModel>(0, 2);
  for (const auto& [id, name] : {std::pair{1, "Sabit"}, {2, "Belirsiz"}, {3, "Çekişmeli"}}) {
    model->appendRow({new QStandardItem(QString::number(id)), new QStandardItem(name)});
    // QStandardItem keeps display and edit data in one slot, so this replaces the key text with
    // the int id, matching the int SINIRTIP values the lookup compares.
    model->item(model->rowCount() - 1, 0)->setData(id, Qt::EditRole);
  }
  return model;
}

// Runs `handle` on the next modal dialog that opens while `open` runs.
void OnNextModal(const std::function<void(QWidget*)>& handle) {
  // A parentless timer polls every 5 ms. The dialog runs its own event loop, so the timer still
  // fires while the call that opened it blocks. Once a modal widget is active, the timer stops and
  // deletes itself before handing the dialog over.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, handle] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      handle(modal);
    }
  });
  timer->start(5);
}

// Returns the first button whose text matches exactly, or nullptr.
QAbstractButton* ButtonWithText(QWidget* dialog, const QString& text) {
  for (auto* button : dialog->findChildren<QAbstractButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions()) texts << action->text();
  return texts;
}

void Choose(GridView& grid, int column, const QString& item) {
  // The menu is owned here; triggering the matching action is what applies the filter.
  std::unique_ptr<QMenu> menu(grid.createFilterDropDown(column));
  for (QAction* action : menu->actions()) {
    if (action->text() == item) {
      action->trigger();
      return;
    }
  }
  // FAIL only returns from Choose, so the calling test carries on and fails later on its own
  // checks.
  FAIL() << "no drop-down item " << item.toStdString();
}

std::vector<int> ShownIds(const GridView& grid) {
  std::vector<int> ids;
  for (int row = 0; row < grid.rowCount(); ++row) {
    // boundRow turns a grid row into its model row, whose ID is read.
    ids.push_back(grid.model()->index(grid.boundRow(row), kId).data().toInt());
  }
  return ids;
}

class GridViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetResourceStrings();
    // Each test gets a fresh model, because tests edit and remove rows.
    model_ = Parcels();
  }
  void TearDown() override { ResetResourceStrings(); }

  std::unique_ptr<QStandardItemModel> model_;
};

TEST_F(GridViewTest, TurkishTextsShowInAGridBuiltAfterRegistration) {
  // Registration comes before the grid and dialogs are built, since a grid takes its texts when it
  // is created (see ReplacementReachesGridsCreatedLater).
  RegisterTurkishGridTexts();
  QStandardItemModel empty(0, 6);
  GridView grid;
  grid.setModel(&empty);
  const int tabaka = grid.addColumn("Tabaka", kTabaka);
  EXPECT_EQ(grid.emptyText(), QStringLiteral("<Gösterilecek kayıt yok>"));

  // The model is empty, so the drop-down holds only its fixed items and no column values.
  std::unique_ptr<QMenu> menu(grid.createFilterDropDown(tabaka));
  EXPECT_EQ(MenuTexts(menu.get()),
            (QStringList{"Hepsi", "Özel...", "(Boş olanlar)", "(Boş olmayanlar)"}));

  CustomFilterDialog custom("Tabaka", kTabaka, ValueKind::Text, {});
  EXPECT_EQ(custom.windowTitle(), QStringLiteral("Özel filtre"));
  EXPECT_EQ(custom.findChild<QRadioButton*>("and")->text(), QStringLiteral("VE"));
  EXPECT_EQ(custom.findChild<QRadioButton*>("or")->text(), QStringLiteral("VEYA"));

  FilterBuilderDialog builder({{kTabaka, "Tabaka", ValueKind::Text}});
  EXPECT_EQ(builder.windowTitle(), QStringLiteral("Filtre hazırlayıcı"));
  // The builder's group button is found by object name; its menu offers the four group operators.
  auto* group = builder.findChild<QToolButton*>("group");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(MenuTexts(group->menu()), (QStringList{"VE", "VEYA", "VE DEĞİL", "VEYA DEĞİL"}));
}

TEST_F(GridViewTest, DeleteAsksWithTheTableTextsAndDeletesOnlyOnOk) {
  RegisterTurkishGridTexts();
  GridView grid;
  grid.setModel(model_.get());
  grid.addColumn("Ada", kAdaNo);
  // Row 1 is the parcel with ID 2.
  grid.setCurrentRow(1);

  QString title;
  QString text;
  OnNextModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    text = static_cast<QMessageBox*>(dialog)->text();
    // Cancel makes deleteSelectedRows return false and leaves all three rows.
    ButtonWithText(dialog, QStringLiteral("İptal"))->click();
  });
  EXPECT_FALSE(grid.deleteSelectedRows());
  EXPECT_EQ(title, QStringLiteral("Onayla"));
  EXPECT_EQ(text, QStringLiteral("Kayıt silinsin mi ?"));
  EXPECT_EQ(model_->rowCount(), 3);

  // OK deletes ID 2, so row 1 then holds ID 3.
  OnNextModal([&](QWidget* dialog) { ButtonWithText(dialog, QStringLiteral("Tamam"))->click(); });
  EXPECT_TRUE(grid.deleteSelectedRows());
  EXPECT_EQ(model_->rowCount(), 2);
  EXPECT_EQ(model_->index(1, kId).data().toInt(), 3);

  // No dialog handler is armed here, so with deletion disallowed the call is expected to return
  // false without asking.
  grid.setDeletingAllowed(false);
  EXPECT_FALSE(grid.deleteSelectedRows());
  EXPECT_EQ(model_->rowCount(), 2);
}

TEST_F(GridViewTest, ReplacementReachesGridsCreatedLater) {
  GridView before;
  // The grid built before the replacement keeps the English text it read when created.
  ReplaceResourceString("<No data to display>", "<boş>");
  GridView after;
  EXPECT_EQ(before.emptyText(), QStringLiteral("<No data to display>"));
  EXPECT_EQ(after.emptyText(), QStringLiteral("<boş>"));
}

TEST_F(GridViewTest, FilterDropDownFiltersRows) {
  GridView grid;
  grid.setModel(model_.get());
  const int tabaka = grid.addColumn("Tabaka", kTabaka);
  const int ada = grid.addColumn("Ada", kAdaNo);

  // The fixed items come first, then the distinct non-blank values of the column.
  std::unique_ptr<QMenu> menu(grid.createFilterDropDown(tabaka));
  EXPECT_EQ(MenuTexts(menu.get()),
            (QStringList{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "P1", "P2"}));

  const struct {
    int column;
    QString item;
    std::vector<int> ids;
  } cases[] = {
      {tabaka, "(Blanks)", {2}}, {tabaka, "(NonBlanks)", {1, 3}},
      {tabaka, "P2", {3}},       {tabaka, "(All)", {1, 2, 3}},
      {ada, "101", {1, 2}},
  };
  // Each choice replaces the Tabaka filter, so "(All)" clears it before the Ada case runs alone.
  for (const auto& c : cases) {
    Choose(grid, c.column, c.item);
    EXPECT_EQ(ShownIds(grid), c.ids) << c.item.toStdString();
  }
  // Filters of two columns apply together; choosing again on a column replaces its filter.
  Choose(grid, tabaka, "(NonBlanks)");
  EXPECT_EQ(ShownIds(grid), (std::vector<int>{1}));
  Choose(grid, ada, "102");
  EXPECT_EQ(ShownIds(grid), (std::vector<int>{3}));
  // The description joins the column filters with "and" and shows each caption in brackets.
  EXPECT_EQ(grid.filterDescription(), QStringLiteral("[Tabaka] is not blank and [Ada] equals 102"));
}

// A filter that hides the current row moves the current row to the nearest row still shown
// above it, else below it, and says so (a detail level follows it).
TEST_F(GridViewTest, FilterHidingTheCurrentRowMovesItToTheNearestShownRow) {
  const struct {
    int current_id;
    QVariantList hidden_ids;
    int expected_id;  // 0: no row left
  } cases[] = {
      {2, {2}, 1},
      {1, {1}, 2},
      {3, {2, 3}, 1},
      {2, {1, 2, 3}, 0},
  };
  // Traced: current ID 2 with 2 hidden goes up to 1; current 1 with 1 hidden has nothing above, so
  // it goes down to 2; current 3 with 2 and 3 hidden skips the hidden 2 to reach 1; with every row
  // hidden the result is -1.
  for (const auto& c : cases) {
    GridView grid;
    grid.setModel(model_.get());
    grid.addColumn("ID", kId);
    // Model rows are in ID order and unsorted, so the row is ID - 1.
    grid.setCurrentRow(c.current_id - 1);
    // The spy starts after setCurrentRow, so only a move caused by the filter is recorded.
    QSignalSpy moved(&grid, &GridView::currentRowChanged);
    grid.filterModel()->setFilter(FilterNode::Condition(kId, FilterOperator::NotIn, c.hidden_ids));
    const int expected_row = c.expected_id - 1;
    EXPECT_EQ(grid.currentRow(), expected_row) << "current " << c.current_id;
    ASSERT_FALSE(moved.isEmpty()) << "current " << c.current_id;
    EXPECT_EQ(moved.last().at(0).toInt(), expected_row) << "current " << c.current_id;
  }
}

TEST_F(GridViewTest, FooterSummariesFollowDataAndFilter) {
  GridView grid;
  grid.setModel(model_.get());
  const int kontrol = grid.addCheckColumn("Kontrol", kOnay);
  const int ada = grid.addColumn("Ada", kAdaNo);
  const int tabaka = grid.addColumn("Tabaka", kTabaka);
  // A Sum over the boolean ONAY counts the trues (only ID 2 at first), shown after the caption and
  // a space.
  grid.addFooterSummary(kontrol, SummaryKind::Sum, kOnay, "Kontrol Edilen:");
  grid.addFooterSummary(ada, SummaryKind::Count, kId);
  EXPECT_EQ(grid.footerText(kontrol), QStringLiteral("Kontrol Edilen: 1"));
  EXPECT_EQ(grid.footerText(ada), QStringLiteral("3"));
  // A column without a summary shows an empty text.
  EXPECT_EQ(grid.footerText(tabaka), QString());

  // Footers follow model edits: ID 1 now also counts, giving 2.
  model_->setData(model_->index(0, kOnay), true);
  EXPECT_EQ(grid.footerText(kontrol), QStringLiteral("Kontrol Edilen: 2"));
  // Removing ID 2 takes away its true and one counted row.
  model_->removeRow(1);
  EXPECT_EQ(grid.footerText(kontrol), QStringLiteral("Kontrol Edilen: 1"));
  EXPECT_EQ(grid.footerText(ada), QStringLiteral("2"));
  // The P2 filter leaves only ID 3, whose ONAY is false, so the count becomes 1 and the sum 0.
  Choose(grid, tabaka, "P2");
  EXPECT_EQ(grid.footerValue(ada).toInt(), 1);
  EXPECT_EQ(grid.footerValue(kontrol).toDouble(), 0.0);
}

TEST_F(GridViewTest, ButtonColumnEmitsTheBoundRowOfTheClickedCell) {
  GridView grid;
  grid.setModel(model_.get());
  // A button column is bound to no field.
  const int button = grid.addButtonColumn();
  const int tabaka = grid.addColumn("Tabaka", kTabaka);
  // With blanks filtered out, the grid shows IDs 1 and 3, so grid row 1 is model row 2.
  Choose(grid, tabaka, "(NonBlanks)");
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  QSignalSpy clicked(&grid, &GridView::buttonClicked);
  QTableView* table = grid.table();
  const QRect cell = table->visualRect(table->model()->index(1, button));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), button);
  EXPECT_EQ(clicked[0][1].toInt(), 2);  // the third parcel; the second is filtered out
  EXPECT_EQ(grid.currentRow(), 2);
  // The button column keeps a fixed width.
  EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(button), QHeaderView::Fixed);
}

TEST_F(GridViewTest, LookupColumnShowsTextAndWheelScrollsTheGrid) {
  auto types = BoundaryTypes();
  // Sixty extra rows, all with SINIRTIP 1, give the table room to scroll.
  for (int i = 0; i < 60; ++i) AppendRow(*model_, {10 + i, 103, i + 1, "P3", false, 1});
  GridView grid;
  grid.setModel(model_.get());
  // SINIRTIP values are looked up in column 0 of types and shown from column 1; row 0 holds 2,
  // shown as Belirsiz.
  const int sinir = grid.addLookupColumn("Sınır Tanım", kSinirTip, types.get(), 0, 1);
  EXPECT_EQ(grid.cellText(grid.viewRow(0), sinir), QStringLiteral("Belirsiz"));
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  QTableView* table = grid.table();
  table->verticalScrollBar()->setValue(30);
  const QModelIndex index = table->model()->index(30, sinir);
  table->setCurrentIndex(index);
  table->edit(index);
  auto* editor = table->findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  const QString before = editor->currentText();
  // A positive vertical angle delta of 120 is one wheel notch away from the user, which scrolls
  // up.
  QWheelEvent wheel(QPointF(5, 5), editor->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor, &wheel);
  // The wheel moves the table from 30 to 18 instead of changing the open combo's choice.
  EXPECT_EQ(table->verticalScrollBar()->value(), 18);
  EXPECT_EQ(editor->currentText(), before);
}

TEST_F(GridViewTest, DetailLevelFollowsMasterAndRefusesRecursion) {
  QStandardItemModel neighbours(0, 2);
  for (const auto& [parcel, name] : {std::pair{1, "N1"}, {1, "N2"}, {3, "N3"}}) {
    auto* id = new QStandardItem;
    id->setData(parcel, Qt::EditRole);
    neighbours.appendRow({id, new QStandardItem(name)});
  }
  GridView master;
  master.setModel(model_.get());
  master.addColumn("Ada", kAdaNo);
  GridView detail;
  detail.setModel(&neighbours);
  detail.addColumn("Komşu Ad", 1);
  // The detail shows the neighbours whose column 0 equals the master's ID field in the master's
  // current row.
  detail.setMaster(&master, kId, 0);
  // With no current master row, no detail rows are shown.
  EXPECT_EQ(detail.rowCount(), 0);
  master.setCurrentRow(0);
  // ID 1 has two neighbours, N1 and N2; ID 3 has one.
  EXPECT_EQ(detail.rowCount(), 2);
  master.setCurrentRow(2);
  EXPECT_EQ(detail.rowCount(), 1);
  // The detail already follows the master, so making the master follow it would form a loop;
  // linking a grid to itself is refused the same way.
  EXPECT_THROW(master.setMaster(&detail, 0, 0), GridError);
  EXPECT_THROW(master.setMaster(&master, 0, 0), GridError);
}

}  // namespace
}  // namespace parvex::ui::grid

namespace parvex::ui::grid {
namespace {

/// Parcels 1 to 50 (ID, ADANO = 1000 + ID, ONAY every fifth), of which only the first 10 are
/// delivered at first and 10 more at each fetchMore, as a list read a part at a time.
class HeldBackRows : public QAbstractTableModel {
 public:
  // Rows arrive ten at a time from 10, so four fetches reach exactly 50.
  static constexpr int kAll = 50;
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : shown_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 3;
  }
  // Values are derived from the row: ID is row + 1, ADANO is 1000 + ID, and ONAY is true for
  // multiples of 5, ten rows in all.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const int id = index.row() + 1;
    return index.column() == 0   ? QVariant(id)
           : index.column() == 1 ? QVariant(1000 + id)
                                 : QVariant(id % 5 == 0);
  }
  QVariant headerData(int section, Qt::Orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QStringList{"ID", "ADANO", "ONAY"}.value(section);
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && shown_ < kAll;
  }
  void fetchMore(const QModelIndex& parent) override {
    if (!canFetchMore(parent)) return;
    // The range is inclusive, so shown_ to shown_ + 9 announces exactly the ten rows added.
    beginInsertRows({}, shown_, shown_ + 9);
    shown_ += 10;
    endInsertRows();
  }

 private:
  int shown_ = 10;
};

TEST_F(GridViewTest, RowsTheModelHoldsBackAreTakenInBeforeTheGridActsOnAllRows) {
  struct Case {
    const char* what;
    std::function<void(GridView&, int ada)> act;
    int rows_shown;
  };
  QTemporaryDir dir;
  // Filtering on ONAY leaves IDs 5, 10 and so on up to 50, that is 10 rows. The export has one
  // header line plus 50 rows, so 51 line ends.
  const Case cases[] = {
      {"sorting", [](GridView& g, int ada) { g.table()->sortByColumn(ada, Qt::DescendingOrder); },
       HeldBackRows::kAll},
      {"filtering",
       [](GridView& g, int) {
         g.filterModel()->setColumnFilter(
             2, FilterNode::Condition(2, FilterOperator::Equal, {QVariant(true)}));
       },
       HeldBackRows::kAll / 5},
      {"listing the values of a column",
       [](GridView& g, int ada) { EXPECT_EQ(g.distinctValues(ada).size(), HeldBackRows::kAll); },
       HeldBackRows::kAll},
      {"exporting",
       [&dir](GridView& g, int) {
         ExportGridToCsv(&g, dir.filePath("a.csv"));
         QFile file(dir.filePath("a.csv"));
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         EXPECT_EQ(file.readAll().count('\n'), HeldBackRows::kAll + 1);
       },
       HeldBackRows::kAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeldBackRows rows;
    GridView grid;
    grid.setModel(&rows);
    const int ada = grid.addColumn("Ada", 1);
    const int onay = grid.addCheckColumn("Kontrol", 2);
    // Count runs over field 0, and Sum over ONAY.
    grid.addFooterSummary(ada, SummaryKind::Count, 0);
    grid.addFooterSummary(onay, SummaryKind::Sum, 2, "Kontrol Edilen:");
    // A summary of a part would pass for the whole: it is shown as pending.
    EXPECT_TRUE(grid.rowsPending());
    EXPECT_FALSE(grid.footerValue(ada).isValid());
    EXPECT_EQ(grid.footerText(onay), QStringLiteral("Kontrol Edilen: …"));
    // Before any of the actions, the grid neither sorts nor filters, and only the first ten rows
    // are in.
    EXPECT_FALSE(grid.arrangesRows());
    c.act(grid, ada);
    // Each action must have pulled in all 50 rows, after which the sum covers all ten true values.
    EXPECT_FALSE(grid.rowsPending());
    EXPECT_EQ(grid.rowCount(), c.rows_shown);
    EXPECT_EQ(grid.footerText(onay), QStringLiteral("Kontrol Edilen: 10"));
  }
}

TEST_F(GridViewTest, ExportWritesTheShownRowsAndNamesWhatIsMissing) {
  QTemporaryDir dir;
  GridView grid;
  // A null grid, a grid without a model, and a grid with only a button column each throw, since
  // nothing can be written.
  EXPECT_THROW(ExportGridToCsv(nullptr, dir.filePath("a.csv")), GridError);
  EXPECT_THROW(ExportGridToCsv(&grid, dir.filePath("a.csv")), GridError);  // no data model
  grid.setModel(model_.get());
  grid.addButtonColumn();
  EXPECT_THROW(ExportGridToCsv(&grid, dir.filePath("a.csv")), GridError);  // nothing to show
  auto types = BoundaryTypes();
  grid.addColumn("Ada", kAdaNo);
  // The semicolon in this caption forces the header field into quotes.
  const int tabaka = grid.addColumn("Tabaka;katman", kTabaka);
  grid.addLookupColumn("Sınır", kSinirTip, types.get(), 0, 1);
  // Blanks are filtered out, so the row with ID 2 is not written.
  Choose(grid, tabaka, "(NonBlanks)");
  // A folder that does not exist raises GridError with this message prefix instead of writing
  // nothing silently.
  try {
    ExportGridToCsv(&grid, dir.filePath("missing/a.csv"));
    ADD_FAILURE() << "no error for a folder that does not exist";
  } catch (const GridError& error) {
    EXPECT_TRUE(error.message().startsWith("Can't create the export output file"));
  }
  ExportGridToCsv(&grid, dir.filePath("a.csv"));
  QFile file(dir.filePath("a.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_TRUE(content.startsWith("\xEF\xBB\xBF"));  // so that spreadsheets read it as UTF-8
  // The file has semicolon separators and CRLF line ends, shows lookup text rather than keys,
  // holds only the shown rows, and leaves out the button column.
  EXPECT_EQ(
      QString::fromUtf8(content),
      QStringLiteral("Ada;\"Tabaka;katman\";Sınır\r\n101;P1;Belirsiz\r\n102;P2;Çekişmeli\r\n"));
}

}  // namespace
}  // namespace parvex::ui::grid

namespace parvex::ui::grid {
namespace {

TEST_F(GridViewTest, GroupingOrdersRowsByTheGroupedColumns) {
  GridView grid;
  grid.setModel(model_.get());
  const int ada = grid.addColumn("Ada", kAdaNo);
  const int tabaka = grid.addColumn("Tabaka", kTabaka);
  grid.setGroupByBoxVisible(true);
  // Rows follow TABAKA: the blank (ID 2), then P1 (ID 1), then P2 (ID 3).
  grid.groupByColumn(tabaka);
  EXPECT_EQ(ShownIds(grid), (std::vector<int>{2, 1, 3}));
  // Changing ID 1 to P9 moves it to the end without regrouping.
  model_->setData(model_->index(0, kTabaka), "P9");
  EXPECT_EQ(ShownIds(grid), (std::vector<int>{2, 3, 1}));
  // After ungrouping Tabaka, only Ada is grouped; ID 3, alone with ADANO 102, follows both 101
  // rows at grid row 2.
  grid.ungroupColumn(tabaka);
  grid.groupByColumn(ada);
  EXPECT_EQ(grid.groupColumns(), (std::vector<int>{ada}));
  EXPECT_EQ(grid.model()->index(grid.boundRow(2), kAdaNo).data().toInt(), 102);
}

}  // namespace
}  // namespace parvex::ui::grid

namespace parvex::ui::grid {
namespace {

TEST_F(GridViewTest, CheckingARowTogglesItsFieldAndItsHighlight) {
  GridView grid;
  grid.setModel(model_.get());
  const int kontrol = grid.addCheckColumn("Kontrol", kOnay);
  grid.addColumn("Ada", kAdaNo);
  const QColor highlight(230, 216, 174);
  // The predicate receives a model row; a row with ONAY true takes the style, whose first colour
  // is the background checked below.
  grid.setRowStyle([this](int row) { return model_->index(row, kOnay).data().toBool(); },
                   {highlight, QColor(128, 0, 0), std::nullopt});
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  QTableView* table = grid.table();
  const QModelIndex cell = table->model()->index(0, kontrol);
  // ID 1 starts with ONAY false, so its cell has no background.
  EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
  // A click flips the field to true and the highlight appears; the next click undoes both.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
  EXPECT_EQ(model_->index(0, kOnay).data(), QVariant(true));
  EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), highlight);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
  EXPECT_EQ(model_->index(0, kOnay).data(), QVariant(false));
  EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
  // Stored numbers stay numbers.
  EXPECT_EQ(CheckBoxDelegate::Toggled(QVariant(0)), QVariant(1));
}

TEST_F(GridViewTest, CustomizationHidesAndMovesColumnsAndShowsRows) {
  RegisterTurkishGridTexts();
  GridView grid;
  grid.setModel(model_.get());
  const int ada = grid.addColumn("Ada", kAdaNo);
  const int parsel = grid.addColumn("Parsel", kParselNo);
  const int tabaka = grid.addColumn("Tabaka", kTabaka);
  // The dialog reads the grid's columns and changes nothing until accept.
  GridCustomizationDialog dialog(&grid);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Özelleştirme"));
  EXPECT_EQ(dialog.tabs()->tabText(0), QStringLiteral("Sütunlar"));
  EXPECT_EQ(dialog.tabs()->tabText(1), QStringLiteral("Bantlar"));
  EXPECT_EQ(dialog.tabs()->tabText(2), QStringLiteral("Satırlar"));
  QListWidget* columns = dialog.columnList();
  // List items follow column order, so item 1 is Parsel.
  columns->item(1)->setCheckState(Qt::Unchecked);         // Parsel
  // Moving item 2 to the top gives the order Tabaka, Ada, Parsel.
  columns->insertItem(0, columns->takeItem(2));           // Tabaka first
  // Item 0 of the row list is the footer row.
  dialog.rowList()->item(0)->setCheckState(Qt::Checked);  // footer
  dialog.accept();
  EXPECT_FALSE(grid.isColumnVisible(parsel));
  // A hidden column keeps its place in the visual order.
  EXPECT_EQ(grid.visualColumns(), (std::vector<int>{tabaka, ada, parsel}));
  EXPECT_TRUE(grid.isFooterVisible());
}

}  // namespace
}  // namespace parvex::ui::grid
