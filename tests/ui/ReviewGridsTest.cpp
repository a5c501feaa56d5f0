/*
 * Tests ReviewGrids on both backends over a small project, checking what the grids show and what
 * reaches the tables. The fixture places four grids under a plain widget, builds a module context
 * on a drawing session and on the recording window, and hands ReviewGrids a guard that turns a
 * thrown exception into a shown error. Tests edit cells through the view's model, compare the
 * result with a direct query, and count zooms through a hooked viewer. A subclass adds 1,200
 * parcels to check lists that are read in parts. A last test drives the same tabs inside the real
 * window.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QPushButton>
#include <QTabWidget>
#include <deque>
#include "WindowWorld.h"
#include "cadastre/review/ReviewTexts.h"
#include "data/DataTestSupport.h"
#include "drawing/Document.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "support/RecordingWindowState.h"
#include "ui/ProjectCombo.h"
#include "ui/grid/GridFilterProxy.h"
#include "ui/grid/GridView.h"
#include "ui/review/DatasetModel.h"
#include "ui/review/NavigatorBar.h"
#include "ui/review/ReviewGrids.h"

namespace parvex::ui::review {
namespace {

namespace txt = cadastre::review::text;
using grid::GridView;

/// The review grids over a project of either backend: three parcels of block 101, two boundary
/// rows of parcel 101/1 and one of 101/2, the drawing holding the outline of 101/1 only. The grids
/// stand in a plain widget, named as the window names them.
class ReviewGridsTest : public data::test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    // A skipped backend must not reach the inserts below, which need a connected project.
    if (IsSkipped()) return;
    // Parcel 101/3 has an empty layer and 101/2 has no outline in the drawing, so the zoom test
    // gets one refusal of each kind from these rows.
    Sql(QStringLiteral(
        "INSERT INTO tblParsel (ID, ADANO, PARSELNO, TABAKA, ZEMINID, ONAY) VALUES "
        "(1, '101', '1', 'PARSEL', 70, FALSE), (2, '101', '2', 'PARSEL', NULL, FALSE),"
        " (3, '101', '3', '', NULL, FALSE)"));
    // Rows 11 and 12 belong to parcel ID 1 (101/1) and row 13 to ID 2 (101/2), so the neighbour
    // grid shows 2, 1 and 0 rows for 101/1, 101/2 and 101/3.
    Sql(
        QStringLiteral("INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
                       "VALUES (11, 1, '101/2', 1, 'D', 1), (12, 1, 'N1', NULL, NULL, 2), "
                       "(13, 2, '101/1', 1, 'B', 1)"));
    // Only 101/1 gets an outline, so zooming to any other parcel cannot succeed.
    drawing_.Layer(QStringLiteral("PARSEL"))
        .Outline(QStringLiteral("101/1"), {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    session_ = drawing_.Session();
    module_.host = session_->Main();
    module_.layers = session_->Layers();
    module_.dm = &dm();
    module_.window = &messages_;
    // Each zoom request only bumps zooms_, so a test can tell whether a zoom was asked for without
    // a view moving.
    session_->Viewer().zoom = [this](const host::RegionBounds&, int) { ++zooms_; };

    auto* layout = new QVBoxLayout(&root_);
    for (const char* name :
         {"GridParselListe", "GridKomsuListe", "GridManuelParsel", "GridManuelKomsu"}) {
      auto* view = new GridView(&root_);
      view->setObjectName(QString::fromLatin1(name));
      layout->addWidget(view);
    }
    // Both queries are opened before ReviewGrids is built; the boundary grid's type cells are
    // later compared with the type list's text.
    dm().qrParselListe().Open();
    dm().tblListeSinirTip().Open();
    // The guard runs an action and turns any std::exception into ShowError on the recording
    // window, so a failing action lands in messages_.errors, which several tests expect to stay
    // empty.
    review_ = std::make_unique<ReviewGrids>(
        module_, messages_, root_, [this](const std::function<void()>& action) {
          try {
            action();
          } catch (const std::exception& error) {
            messages_.ShowError(QString::fromUtf8(error.what()));
          }
        });
    // Opening the project and showing both tabs fills the parcel, boundary and neighbour grids
    // before any test starts.
    review_->ProjectOpened();
    review_->ShowReviewTab();
    review_->ShowNeighbourTab();
  }

  void TearDown() override {
    // ReviewGrids goes first, while the data module, the grids under root_ and the project still
    // exist.
    review_.reset();
    module_.dm = nullptr;
    module_.ReleaseAll();
    ProjectFixture::TearDown();
  }

  // An unknown caption fails the test and yields -1, which gives an invalid model index, so a
  // later edit through it returns false.
  static int Column(const GridView& grid, const QString& caption) {
    for (int c = 0; c < grid.columnCount(); ++c)
      if (grid.columnCaption(c) == caption) return c;
    ADD_FAILURE() << "no column " << caption.toStdString();
    return -1;
  }

  /// Edits a cell as the grid's editor hands its value over.
  bool Edit(GridView& grid, int view_row, const QString& caption, const QVariant& value) {
    // Going through the table's own model means the value passes any proxy in front of the rows,
    // as an editor commit would; the bool from setData is what the tests read as accepted or
    // refused.
    QAbstractItemModel* model = grid.table()->model();
    return model->setData(model->index(view_row, Column(grid, caption)), value, Qt::EditRole);
  }

  // Only the first column of the first row is read; NULL becomes "NULL" so an emptied field can be
  // compared as text, and a query with no row fails the expectation.
  QString Stored(const QString& sql) {
    QSqlQuery q(dm().ConParvex());
    EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
    return q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString();
  }

  testing::RecordingWindowState messages_;
  settings::ModuleContext module_;
  drawing::DrawingBuilder drawing_;
  std::shared_ptr<drawing::DrawingSession> session_;
  QWidget root_;
  // Declared after root_, module_ and messages_, so it is destroyed before the objects it was
  // built on; TearDown resets it even earlier.
  std::unique_ptr<ReviewGrids> review_;
  // Counts the calls of the hooked zoom; tests reset it before each case.
  int zooms_ = 0;
};

TEST_P(ReviewGridsTest, GridsShowTheirColumnsFootersAndRows) {
  GridView& parcels = *review_->ParcelGrid();
  QStringList captions;
  for (int c = 0; c < parcels.columnCount(); ++c) captions << parcels.columnCaption(c);
  // The first, empty caption heads the button column, whose click zooms to that row's parcel.
  EXPECT_EQ(captions, (QStringList{"", "Kontrol", "Tutanak", "Ada", "Parsel", "Yüzölçüm", "Pafta",
                                   "Nitelik", "Tabaka", "Mahalle", "Eski Ada", "Eski Parsel",
                                   "Eski Pafta", "Eski Yüzölçüm", "Eski Nitelik"}));
  EXPECT_EQ(parcels.rowCount(), 3);
  // Every parcel counts, also those without an old record.
  EXPECT_EQ(parcels.footerValue(Column(parcels, "Ada")).toInt(), 3);
  // All three parcels were inserted with ONAY FALSE, so the reviewed count is 0.
  EXPECT_EQ(parcels.footerText(Column(parcels, "Kontrol")), QStringLiteral("Kontrol Edilen: 0"));
  // Column 3 is "Ada": parcel identity cells cannot be edited.
  EXPECT_FALSE(parcels.table()->model()->flags(parcels.table()->model()->index(0, 3)) &
               Qt::ItemIsEditable);
  EXPECT_FALSE(parcels.isColumnMovable(0));

  GridView& boundaries = *review_->BoundaryGrid();
  captions.clear();
  for (int c = 0; c < boundaries.columnCount(); ++c) captions << boundaries.columnCaption(c);
  EXPECT_EQ(captions, (QStringList{"", "Tabaka", "Ada", "Parsel", "Komşu Adı", "Sınır Tanım",
                                   "Yönü", "Komşu Tipi"}));
  EXPECT_EQ(boundaries.rowCount(), 3);
  EXPECT_EQ(boundaries.cellText(0, Column(boundaries, "Sınır Tanım")),
            dm().tblListeSinirTip().FieldText(QStringLiteral("SINIRTIP")));
  using B = NavigatorBar::Button;
  EXPECT_FALSE(review_->BoundaryNavigator()->isButtonVisible(B::Delete));
  EXPECT_FALSE(review_->BoundaryNavigator()->isButtonVisible(B::Cancel));
  EXPECT_TRUE(review_->BoundaryNavigator()->isButtonVisible(B::First));
  for (B hidden : {B::First, B::PriorPage, B::NextPage, B::Last, B::Filter})
    EXPECT_FALSE(review_->NeighbourNavigator()->isButtonVisible(hidden));
  EXPECT_TRUE(review_->NeighbourNavigator()->isButtonVisible(B::Delete));

  // The neighbour grid follows the parcel list.
  EXPECT_EQ(review_->NeighbourGrid()->rowCount(), 2);
  // Row 1 is 101/2, whose only boundary row is ID 13.
  review_->ParcelList()->setCurrentRow(1);
  EXPECT_EQ(review_->NeighbourGrid()->rowCount(), 1);
  EXPECT_EQ(review_->CurrentParcel(), QStringLiteral("101/2"));
  // 101/3 exists but has no boundary rows; 101/9 matches no parcel, so the pick is refused.
  EXPECT_TRUE(review_->SelectParcel(QStringLiteral("101/3")));
  EXPECT_EQ(review_->NeighbourGrid()->rowCount(), 0);
  EXPECT_FALSE(review_->SelectParcel(QStringLiteral("101/9")));
  EXPECT_TRUE(messages_.errors.isEmpty()) << messages_.errors.join('\n').toStdString();
}

// 101/2 stands in MERKEZ and in KÖY: the name alone picks neither and says so; with the name of
// its neighbourhood in front, as "Komşu Seç" takes it too, it picks that neighbourhood's row.
TEST_P(ReviewGridsTest, AParcelOfTwoNeighbourhoodsIsPickedByItsNeighbourhood) {
  Sql(QStringLiteral(
      "INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (222, 'MERKEZ'), (333, 'KÖY')"));
  // All three first parcels move into MERKEZ, and ID 4 then adds a second 101/2 in KÖY.
  Sql(QStringLiteral("UPDATE tblParsel SET MAHID = 222"));
  Sql(
      QStringLiteral("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, TABAKA, ONAY) VALUES "
                     "(4, 333, '101', '2', 'PARSEL', FALSE)"));
  // Shown again so the parcel list takes in the row of ID 4 inserted above.
  review_->ShowNeighbourTab();
  struct Case {
    const char* name;
    int row;  // the parcel list's current row after the pick (its rows: 101/1, 101/2 of
              // MERKEZ, 101/2 of KÖY, 101/3); -1: not picked, the row stays
    int id;   // the current parcel's ID
    QStringList messages;
  };
  // Cases run in order on one list, so a refused pick keeps the previous case's parcel: after
  // "101/3" makes ID 3 current, the three refused picks all leave ID 3. Only the bare "101/2",
  // which matches two rows, shows a message; "KÖY/101/1" and "YOK/101/2" match no row and show
  // none.
  const Case cases[] = {
      {"KÖY/101/2", 2, 4, {}},
      {"MERKEZ/101/2", 1, 2, {}},
      {"101/3", 3, 3, {}},
      {"101/2", -1, 3, {txt::kParcelInSeveralNeighbourhoods.arg("101/2")}},
      {"KÖY/101/1", -1, 3, {}},
      {"YOK/101/2", -1, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.messages.clear();
    const int before = review_->ParcelList()->currentRow();
    EXPECT_EQ(review_->SelectParcel(QString::fromUtf8(c.name)), c.row >= 0);
    EXPECT_EQ(review_->ParcelList()->currentRow(), c.row >= 0 ? c.row : before);
    EXPECT_EQ(dm().qrParselListe().FieldText(QStringLiteral("ID")), QString::number(c.id));
    EXPECT_EQ(messages_.messages, c.messages);
  }
  // The last accepted pick left 101/3 current.
  EXPECT_EQ(review_->NeighbourGrid()->rowCount(), 0);  // 101/3 has no neighbours
  ASSERT_TRUE(review_->SelectParcel(QStringLiteral("MERKEZ/101/2")));
  EXPECT_EQ(review_->NeighbourGrid()->rowCount(), 1);
}

TEST_P(ReviewGridsTest, EditsReachTheTableAndBadEditsAreRefusedWithTheRowKept) {
  struct Case {
    const char* what;
    int grid;  // 0 parcels, 1 boundaries, 2 neighbours of 101/1
    const char* column;
    QVariant value;
    QString message;  // empty: stored
    const char* stored_sql;
    QString stored;
  };
  // One character over the 500 that the expected message gives as the neighbour-name limit.
  const QString long_name(501, QLatin1Char('x'));
  // Cases run in order and each edits row 0 of its grid, so a refused case expects what the
  // accepted case before it stored: "unknown type" 99 leaves the 3 of "boundary type". Row 0 of
  // the boundary grid and of 101/1's neighbour grid are both ID 11, so "type by hand" overwrites
  // that 3 with 4. A stored boolean reads as "true" on PostgreSQL and "1" on SQLite.
  const Case cases[] = {
      {"review mark",
       0,
       "Kontrol",
       true,
       {},
       "SELECT ONAY FROM tblParsel WHERE ID = 1",
       IsPg() ? "true" : "1"},
      {"report text",
       0,
       "Tutanak",
       QStringLiteral("sınır taşı eksik"),
       {},
       "SELECT TUTANAK FROM tblParsel WHERE ID = 1",
       QStringLiteral("sınır taşı eksik")},
      {"boundary type",
       1,
       "Sınır Tanım",
       3,
       {},
       "SELECT SINIRTIP FROM tblParselKomsu WHERE ID = 11",
       "3"},
      {"direction",
       1,
       "Yönü",
       QStringLiteral("KB"),
       {},
       "SELECT YON FROM tblParselKomsu WHERE ID = 11",
       "KB"},
      {"neighbour type",
       1,
       "Komşu Tipi",
       QStringLiteral("2"),
       {},
       "SELECT TIP FROM tblParselKomsu WHERE ID = 11",
       "2"},
      {"direction emptied",
       1,
       "Yönü",
       QString(),
       {},
       "SELECT YON FROM tblParselKomsu WHERE ID = 11",
       "NULL"},
      {"unknown type", 1, "Sınır Tanım", 99, txt::kUnknownBoundaryType.arg(99),
       "SELECT SINIRTIP FROM tblParselKomsu WHERE ID = 11", "3"},
      {"not a direction", 1, "Yönü", QStringLiteral("kuzey"), txt::kNotADirection.arg("kuzey"),
       "SELECT YON FROM tblParselKomsu WHERE ID = 11", "NULL"},
      {"not a number", 1, "Komşu Tipi", QStringLiteral("iki"), txt::kNotANumber.arg("iki"),
       "SELECT TIP FROM tblParselKomsu WHERE ID = 11", "2"},
      {"name by hand",
       2,
       "Komşu Ad",
       QStringLiteral("N2"),
       {},
       "SELECT KOMSUAD FROM tblParselKomsu WHERE ID = 11",
       "N2"},
      {"empty name", 2, "Komşu Ad", QStringLiteral("  "), txt::kEmptyNeighbourName,
       "SELECT KOMSUAD FROM tblParselKomsu WHERE ID = 11", "N2"},
      {"name too long", 2, "Komşu Ad", long_name, txt::kTooLong.arg("Komşu Adı").arg(500).arg(501),
       "SELECT KOMSUAD FROM tblParselKomsu WHERE ID = 11", "N2"},
      {"type by hand",
       2,
       "Sınır Tip",
       4,
       {},
       "SELECT SINIRTIP FROM tblParselKomsu WHERE ID = 11",
       "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridView* grid = c.grid == 0   ? review_->ParcelGrid()
                     : c.grid == 1 ? review_->BoundaryGrid()
                                   : review_->NeighbourGrid();
    // Selecting 101/1 makes row 0 of the neighbour grid its first boundary row, ID 11.
    if (c.grid == 2) review_->SelectParcel(QStringLiteral("101/1"));
    const int rows = grid->rowCount();
    messages_.messages.clear();
    const bool ok = Edit(*grid, 0, QString::fromUtf8(c.column), c.value);
    // An accepted edit returns true with no message; a refused one returns false and shows exactly
    // its own message.
    EXPECT_EQ(ok, c.message.isEmpty());
    EXPECT_EQ(messages_.messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(Stored(QString::fromLatin1(c.stored_sql)), c.stored);
    // A refused edit keeps the row in the grid instead of dropping it.
    EXPECT_EQ(grid->rowCount(), rows);
    // The grid shows what the table holds.
    const QString shown = grid->cellText(0, Column(*grid, QString::fromUtf8(c.column)));
    // Parcel-grid cells and the two type columns are not compared with the stored value; for the
    // rest an empty cell stands for NULL, as after "direction emptied".
    if (c.grid != 0 && QString::fromUtf8(c.column) != u"Sınır Tanım" &&
        QString::fromUtf8(c.column) != u"Sınır Tip") {
      EXPECT_EQ(shown.isEmpty() ? QStringLiteral("NULL") : shown, c.stored);
    }
  }
}

TEST_P(ReviewGridsTest, AReviewedParcelIsHighlightedAndCounted) {
  GridView& parcels = *review_->ParcelGrid();
  QAbstractItemModel* model = parcels.table()->model();
  const int ada = Column(parcels, "Ada");
  // Row 1 (101/2) is not yet reviewed, so it carries no background.
  EXPECT_FALSE(model->index(1, ada).data(Qt::BackgroundRole).isValid());
  // Marking the row reviewed sets its background, foreground and font and raises the reviewed
  // count in the footer to 1.
  ASSERT_TRUE(Edit(parcels, 1, "Kontrol", true));
  EXPECT_EQ(model->index(1, ada).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(230, 216, 174));
  EXPECT_EQ(model->index(1, ada).data(Qt::ForegroundRole).value<QBrush>().color(),
            QColor(128, 0, 0));
  EXPECT_EQ(model->index(1, ada).data(Qt::FontRole).value<QFont>().pixelSize(), 13);
  EXPECT_EQ(parcels.footerText(Column(parcels, "Kontrol")), QStringLiteral("Kontrol Edilen: 1"));
  // Clearing the mark removes the background again.
  ASSERT_TRUE(Edit(parcels, 1, "Kontrol", false));
  EXPECT_FALSE(model->index(1, ada).data(Qt::BackgroundRole).isValid());
}

TEST_P(ReviewGridsTest, ASecondWindowsSaveOfTheSameRowReportsTheConflict) {
  // A second data module of this process on the same project: another window.
  data::TDM other(instance_->Get());
  other.Connect(name_);
  other.qrKomsuListe().Open();
  ReviewGrids::Guarded plain = [](const std::function<void()>& action) { action(); };
  GridView& boundaries = *review_->BoundaryGrid();

  // The other window saves first; this one read the row before.
  other.qrKomsuListe().MoveTo(0);
  other.qrKomsuListe().Edit();
  other.qrKomsuListe().SetField(QStringLiteral("YON"), QStringLiteral("G"));
  other.qrKomsuListe().Post();
  EXPECT_FALSE(Edit(boundaries, 0, "Yönü", QStringLiteral("KD")));
  EXPECT_EQ(messages_.messages, QStringList{txt::kConflict});
  EXPECT_EQ(Stored("SELECT YON FROM tblParselKomsu WHERE ID = 11"), QStringLiteral("G"));

  // A row deleted elsewhere is no silent success either.
  messages_.messages.clear();
  // Row 12 is deleted behind the grid's back; editing the grid's row 1, which still shows it, is
  // refused with the same conflict message instead of appearing to succeed.
  Sql(QStringLiteral("DELETE FROM tblParselKomsu WHERE ID = 12"));
  EXPECT_FALSE(Edit(boundaries, 1, "Yönü", QStringLiteral("K")));
  EXPECT_EQ(messages_.messages, QStringList{txt::kConflict});

  // Once re-read, the edit goes through.
  messages_.messages.clear();
  // Re-reading the page gives the grid the current rows, so the same edit is accepted.
  review_->ShowBoundaryPage();
  EXPECT_TRUE(Edit(boundaries, 0, "Yönü", QStringLiteral("KD")));
  EXPECT_EQ(Stored("SELECT YON FROM tblParselKomsu WHERE ID = 11"), QStringLiteral("KD"));
  EXPECT_TRUE(messages_.messages.isEmpty());
}

TEST_P(ReviewGridsTest, ZoomToARowsParcelOrSayWhyNot) {
  struct Case {
    const char* what;
    bool boundary;
    int row;
    QString message;
  };
  // 101/1 has an outline, and a boundary row zooms to its parcel; 101/2 is named on layer PARSEL
  // but has no outline, and 101/3 has no layer, so each of those shows its message and zooms zero
  // times.
  const Case cases[] = {
      {"parcel in the drawing", false, 0, {}},
      {"boundary row of that parcel", true, 0, {}},
      {"parcel deleted from the drawing", false, 1,
       txt::kParcelNotInDrawing.arg("101/2", "PARSEL")},
      {"parcel without a layer", false, 2, txt::kParcelWithoutLayer.arg("101/3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zooms_ = 0;
    messages_.messages.clear();
    review_->ZoomToRow(c.boundary, c.row);
    EXPECT_EQ(zooms_, c.message.isEmpty() ? 1 : 0);
    EXPECT_EQ(messages_.messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
  }
  // A click on the button column zooms as well.
  zooms_ = 0;
  // Row 0, column 0: the button cell of 101/1.
  emit review_->ParcelGrid()->buttonClicked(0, 0);
  EXPECT_EQ(zooms_, 1);
}

TEST_P(ReviewGridsTest, TheWheelOverTheBoundaryTypeEditorScrollsAndKeepsTheValue) {
  // Adds 60 boundary rows (IDs 101 to 160) to parcel ID 1, so the list has 63 rows and must
  // scroll; PostgreSQL counts with generate_series, SQLite with a recursive query, both giving 1
  // to 60.
  Sql(QStringLiteral("INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, SINIRTIP, TIP) "
                     "SELECT 100 + g, 1, 'K' || CAST(g AS VARCHAR(10)), 2, 1 FROM ") +
      (IsPg() ? QStringLiteral("generate_series(1, 60) AS t(g)")
              : QStringLiteral("(WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s "
                               "WHERE g < 60) SELECT g FROM s)")));
  review_->ShowBoundaryPage();
  GridView& boundaries = *review_->BoundaryGrid();
  // The widget is sized and shown, and events are processed, so the table is laid out and has a
  // real scroll bar.
  root_.resize(400, 800);
  root_.show();
  QCoreApplication::processEvents();
  QTableView* table = boundaries.table();
  const int column = Column(boundaries, "Sınır Tanım");
  // Row 35 lies well below the top; making it current scrolls the table down, which the top >= 12
  // check confirms so that a scroll back by 12 cannot hit 0.
  const QModelIndex cell = table->model()->index(35, column);
  table->setCurrentIndex(cell);
  table->edit(cell);
  auto* editor = table->findChild<QComboBox*>();
  ASSERT_NE(editor, nullptr);
  const int chosen = editor->currentIndex();
  const int top = table->verticalScrollBar()->value();
  ASSERT_GE(top, 12);
  // One notch of the wheel upwards (angle delta y = 120) is sent to the open editor: the table
  // must scroll up by 12 while the combo keeps its choice.
  QWheelEvent wheel(QPointF(5, 5), editor->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(editor, &wheel);
  EXPECT_EQ(table->verticalScrollBar()->value(), top - 12);
  EXPECT_EQ(editor->currentIndex(), chosen);
}

TEST_P(ReviewGridsTest, NavigatorBarsShowTheButtonsOfTheirGrids) {
  using B = NavigatorBar::Button;
  const std::vector<B> all = {B::First,        B::PriorPage,    B::Prior,  B::Next,
                              B::NextPage,     B::Last,         B::Insert, B::Delete,
                              B::Edit,         B::Post,         B::Cancel, B::Refresh,
                              B::SaveBookmark, B::GotoBookmark, B::Filter};
  struct Case {
    const char* bar;
    NavigatorBar* navigator;
    std::vector<B> hidden;
  };
  // The boundary navigator hides only Delete and Cancel; the neighbour navigator hides paging,
  // bookmarks and the filter; every other button of all must be visible.
  const Case cases[] = {
      {"Sınır Kontrolleri", review_->BoundaryNavigator(), {B::Delete, B::Cancel}},
      {"Manuel Komşu Belirle",
       review_->NeighbourNavigator(),
       {B::First, B::PriorPage, B::NextPage, B::Last, B::SaveBookmark, B::GotoBookmark, B::Filter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    for (B button : all) {
      const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), button) != c.hidden.end();
      EXPECT_EQ(c.navigator->isButtonVisible(button), !hidden) << static_cast<int>(button);
    }
  }
  // A row of the boundary list belongs to a parcel; a new one would belong to none.
  EXPECT_FALSE(review_->BoundaryNavigator()->button(B::Insert)->isEnabled());
  EXPECT_TRUE(review_->NeighbourNavigator()->button(B::Insert)->isEnabled());
}

TEST_P(ReviewGridsTest, ANeighbourInsertedByHandIsWrittenOnceNamedOrCancelled) {
  using B = NavigatorBar::Button;
  GridView& grid = *review_->NeighbourGrid();
  NavigatorBar& bar = *review_->NeighbourNavigator();
  // Parcel ID 2 starts with one row, ID 13.
  const QString count = QStringLiteral("SELECT COUNT(*) FROM tblParselKomsu WHERE PARSELID = 2");
  ASSERT_TRUE(review_->SelectParcel(QStringLiteral("101/2")));
  ASSERT_EQ(grid.rowCount(), 1);
  // Insert adds a row to the grid; the editor opened on the current cell is closed so the cells
  // are then edited through the model.
  bar.trigger(B::Insert);
  grid.table()->closePersistentEditor(grid.table()->currentIndex());
  ASSERT_EQ(grid.rowCount(), 2);
  // The direction is held on the unsaved row: without a name nothing is written and the count
  // stays 1.
  ASSERT_TRUE(Edit(grid, 1, "Yön", QStringLiteral("K")));
  EXPECT_EQ(Stored(count), QStringLiteral("1"));  // no name yet: not written
  // A blank name is refused with its message, and the row is still not written.
  EXPECT_FALSE(Edit(grid, 1, "Komşu Ad", QStringLiteral(" ")));
  EXPECT_EQ(messages_.messages.value(0), txt::kEmptyNeighbourName);
  // The name writes the row, direction "K" included, so the count becomes 2.
  ASSERT_TRUE(Edit(grid, 1, "Komşu Ad", QStringLiteral("N7")));
  EXPECT_EQ(Stored(count), QStringLiteral("2"));
  EXPECT_EQ(Stored(QStringLiteral("SELECT YON FROM tblParselKomsu WHERE KOMSUAD = 'N7'")),
            QStringLiteral("K"));
  // Written: a later edit changes the same row.
  ASSERT_TRUE(Edit(grid, 1, "Tip", QStringLiteral("2")));
  EXPECT_EQ(Stored(count), QStringLiteral("2"));
  EXPECT_EQ(Stored(QStringLiteral("SELECT TIP FROM tblParselKomsu WHERE KOMSUAD = 'N7'")),
            QStringLiteral("2"));

  // A second inserted row that is cancelled before it gets a name leaves the grid and never
  // reaches the table.
  bar.trigger(B::Insert);
  grid.table()->closePersistentEditor(grid.table()->currentIndex());
  EXPECT_EQ(grid.rowCount(), 3);
  bar.trigger(B::Cancel);
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(Stored(count), QStringLiteral("2"));
}

TEST_P(ReviewGridsTest, ABookmarkLeadsBackToItsRowUntilTheRowsAreReadAgain) {
  using B = NavigatorBar::Button;
  GridView& grid = *review_->BoundaryGrid();
  NavigatorBar& bar = *review_->BoundaryNavigator();
  // Saved on row 2; going back from row 0 returns to it.
  grid.setCurrentRow(2);
  bar.trigger(B::SaveBookmark);
  grid.setCurrentRow(0);
  bar.trigger(B::GotoBookmark);
  EXPECT_EQ(grid.currentRow(), 2);
  // After Refresh the bookmark no longer leads anywhere: GotoBookmark leaves the current row at 1.
  bar.trigger(B::Refresh);
  grid.setCurrentRow(1);
  bar.trigger(B::GotoBookmark);
  EXPECT_EQ(grid.currentRow(), 1);
}

/// More rows than "Kontrol" reads when it is shown: 1,200 parcels more (blocks 1004 to 2203,
/// every second one reviewed) with one boundary row each ("D" for odd blocks, else "K").
class ReviewLongListsTest : public ReviewGridsTest {
 protected:
  // 3 parcels of the base fixture plus IDs 4 to 1203, which is 1,200 more.
  static constexpr int kParcels = 1203;
  // 3 boundary rows of the base fixture plus one for each new parcel.
  static constexpr int kBoundaries = 1203;
  void SetUp() override {
    ReviewGridsTest::SetUp();
    if (IsSkipped()) return;
    // Block numbers run from 1004 to 2203; ONAY is true for even IDs 4 to 1202, which is 600
    // parcels.
    Sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 1203) "
        "INSERT INTO tblParsel (ID, ADANO, PARSELNO, TABAKA, ONAY) "
        "SELECT i, CAST(i + 1000 AS TEXT), '1', 'PARSEL', (i % 2 = 0) FROM n"));
    // Boundary IDs 104 to 1303 do not clash with 11 to 13; odd IDs 5 to 1203 give 600 "D" rows,
    // which with row 11 makes the 601 rows of the filter below.
    Sql(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 1203) "
        "INSERT INTO tblParselKomsu (ID, PARSELID, KOMSUAD, SINIRTIP, YON, TIP) "
        "SELECT i + 100, i, 'N1', 1, CASE WHEN i % 2 = 1 THEN 'D' ELSE 'K' END, 2 FROM n"));
  }
  /// Lets the window's events run until both lists have every row (at most 10 s).
  void AwaitAllRows() {
    // When the time runs out the loop stops, and the row counts after it fail instead of the test
    // hanging.
    QElapsedTimer timer;
    timer.start();
    while ((review_->ParcelGrid()->rowsPending() || review_->BoundaryGrid()->rowsPending()) &&
           timer.elapsed() < 10000)
      QCoreApplication::processEvents();
  }
};

TEST_P(ReviewLongListsTest, TheFirstRowsShowAtOnceAndNothingActsOnThemAsTheWholeList) {
  GridView& parcels = *review_->ParcelGrid();
  GridView& boundaries = *review_->BoundaryGrid();
  const int ada = Column(parcels, "Ada");
  const int kontrol = Column(parcels, "Kontrol");
  review_->ShowReviewTab();
  // Only part of the list has been read: the count and Ada footers show nothing that would pass a
  // partial list for the whole one.
  EXPECT_TRUE(parcels.rowsPending());
  EXPECT_LT(parcels.rowCount(), kParcels);
  EXPECT_TRUE(boundaries.rowsPending());
  EXPECT_EQ(parcels.footerText(kontrol), QStringLiteral("Kontrol Edilen: …"));
  EXPECT_FALSE(parcels.footerValue(ada).isValid());
  // The last row of the navigator is the list's last row, not the last one read.
  review_->BoundaryNavigator()->trigger(NavigatorBar::Button::Last);
  EXPECT_EQ(boundaries.rowCount(), kBoundaries);
  EXPECT_EQ(boundaries.table()->currentIndex().row(), kBoundaries - 1);
  EXPECT_EQ(boundaries.cellText(kBoundaries - 1, Column(boundaries, "Ada")),
            QStringLiteral("2203"));

  review_->ShowReviewTab();
  // A sort and a filter asked for before every row arrived take in every row.
  parcels.table()->sortByColumn(ada, Qt::DescendingOrder);
  EXPECT_EQ(parcels.rowCount(), kParcels);
  EXPECT_EQ(parcels.cellText(0, ada), QStringLiteral("2203"));
  EXPECT_EQ(parcels.footerValue(ada).toInt(), kParcels);
  EXPECT_EQ(parcels.footerText(kontrol), QStringLiteral("Kontrol Edilen: 600"));
  const int yon = boundaries.fieldIndex(QStringLiteral("YON"));
  // Filtering on YON = "D" also reads every row, giving the 601 rows counted above.
  boundaries.filterModel()->setColumnFilter(
      yon, grid::FilterNode::Condition(yon, grid::FilterOperator::Equal, {QStringLiteral("D")}));
  EXPECT_EQ(boundaries.rowCount(), 601);
  // Shown again, the sorted and filtered grids take every row at once.
  review_->ShowReviewTab();
  EXPECT_FALSE(parcels.rowsPending());
  EXPECT_FALSE(boundaries.rowsPending());
  EXPECT_EQ(parcels.cellText(0, ada), QStringLiteral("2203"));
  EXPECT_EQ(boundaries.rowCount(), 601);

  // Plain again: the rest arrives between the window's events.
  parcels.table()->sortByColumn(-1, Qt::AscendingOrder);
  boundaries.filterModel()->setColumnFilter(yon, std::nullopt);
  review_->ShowReviewTab();
  AwaitAllRows();
  EXPECT_EQ(parcels.rowCount(), kParcels);
  EXPECT_EQ(boundaries.rowCount(), kBoundaries);
  EXPECT_EQ(parcels.cellText(kParcels - 1, ada), QStringLiteral("2203"));
  EXPECT_EQ(parcels.footerValue(ada).toInt(), kParcels);
  EXPECT_TRUE(messages_.errors.isEmpty()) << messages_.errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ReviewLongListsTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);

INSTANTIATE_TEST_SUITE_P(Backends, ReviewGridsTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);

}  // namespace
}  // namespace parvex::ui::review

namespace parvex::ui::review {
namespace {

/// The review tabs inside the real window: a project opened through the project box, its
/// tabs shown by clicking them, "Komşu Seç" pressed with picks answered by the drawing.
TEST(ReviewTabsInTheWindowTest, TabsReadTheListsAndKomsuSecFillsTheNeighbourGrid) {
  // The world's drawing has the layers PARSEL and KOMSU.
  testing::WindowWorld world({QStringLiteral("PARSEL"), QStringLiteral("KOMSU")});
  world.CreateProject(QStringLiteral("PVX_GOZDEN"));
  TfrmKadGun& window = world.MakeWindow();
  window.show();
  // The project is chosen by opening the project box, picking the entry and closing it, as a user
  // would.
  auto* box = window.findChild<ProjectCombo*>(QStringLiteral("cxProje"));
  box->showPopup();
  box->setCurrentIndex(box->findText(QStringLiteral("PVX_GOZDEN")));
  box->hidePopup();
  ASSERT_TRUE(world.module.dm->Connected());
  {
    // The parcels are inserted after the project is open; the block ends the query before the tabs
    // read the tables.
    QSqlQuery sql(world.module.dm->ConParvex());
    ASSERT_TRUE(sql.exec(QStringLiteral(
        "INSERT INTO tblParsel (ID, ADANO, PARSELNO, TABAKA) VALUES (1, '7', '1', 'PARSEL'), "
        "(2, '7', '2', 'PARSEL')")));
  }
  // The role controls name PARSEL as the new-parcel layer and KOMSU as the neighbour-area layer.
  window.SetValue(QStringLiteral("cbLYRYENIPARSEL"), QStringLiteral("PARSEL"));
  window.SetValue(QStringLiteral("cbLYRKOMSUALAN"), QStringLiteral("KOMSU"));
  auto& doc = *world.Session().Doc();
  // A polyline named HAZİNE on the KOMSU layer, the area that the first pick returns.
  drawing::ObjectData area;
  area.layer = doc.FindLayer(QStringLiteral("KOMSU"));
  area.kind = host::kPolylineKind;
  area.flags = 1;
  area.name = QStringLiteral("HAZİNE");
  area.path = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
  const int area_position = world.Session().Doc()->AddObject(area);
  std::deque<int> picks = {area_position};
  // Each pick returns the next queued drawing position; once the queue is empty a pick returns no
  // object.
  world.Session().Viewer().pick = [&picks](const QString&, const host::EnumSetVariant&) {
    std::optional<int> next;
    if (!picks.empty()) next = picks.front(), picks.pop_front();
    return next;
  };

  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl"));
  pages->setCurrentIndex(3);  // "Kontrol": the rows written after the project opened show
  auto* parcels = window.findChild<GridView*>(QStringLiteral("GridParselListe"));
  EXPECT_EQ(parcels->rowCount(), 2);

  pages->setCurrentIndex(2);  // "Manuel Komşu Belirle"
  auto* list = window.findChild<GridView*>(QStringLiteral("GridManuelParsel"));
  auto* neighbours = window.findChild<GridView*>(QStringLiteral("GridManuelKomsu"));
  // Row 1 of the parcel list is 7/2, and the window's value for that grid reports it.
  list->setCurrentRow(1);
  EXPECT_EQ(window.Value(settings::ctl::GridManuelParsel), QStringLiteral("7/2"));
  // Komşu Seç takes the picked area as a neighbour of 7/2, so the neighbour grid gains one row
  // named HAZİNE.
  window.findChild<QPushButton*>(settings::ctl::btnKomsuSec)->click();
  ASSERT_EQ(neighbours->rowCount(), 1);
  EXPECT_EQ(neighbours->cellText(0, 0), QStringLiteral("HAZİNE"));
  EXPECT_EQ(neighbours->cellText(0, 3), QStringLiteral("2"));
  // Moving back to 7/1, which has no neighbours, empties the neighbour grid.
  list->setCurrentRow(0);
  EXPECT_EQ(neighbours->rowCount(), 0);
  // Nothing along the way opened a dialog that the world did not expect.
  EXPECT_EQ(world.unexpected_dialogs, QStringList());
}

}  // namespace
}  // namespace parvex::ui::review
