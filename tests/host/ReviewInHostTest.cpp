// The review tabs of the module driven through the real desktop host: the module library loaded
// through its exports over a drawing on the host's canvas, the grids clicked with the mouse, the
// picks of "Komşu Seç" answered by clicks on the canvas.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "DrawingCanvas.h"
#include "HostTestSupport.h"
#include "HostWindow.h"
#include "ModuleWindowDriver.h"
#include "PluginLauncher.h"
#include "cadastre/review/ReviewTexts.h"
#include "data/DataTestSupport.h"
#include "drawing/AciColours.h"
#include "drawing/DrawingBuilder.h"

namespace parvex::desktop {

using drawing::AciColour;
using drawing::CanvasBackground;
namespace {

namespace txt = cadastre::review::text;
using testing::Click;
using testing::SendMouse;
using testing::UserScript;
namespace mw = testing::module_window;
using mw::ClickCell;
using mw::DoubleClickCell;
using mw::ShowTab;

/// Two parcels of block 101 on "PARSEL", a pasture north of them on "KOMSU", a road south of
/// them on "YOL", an old parcel's area inside 101/2. The project lists those parcels, one parcel
/// the drawing lacks and one without a layer, and one boundary row of 101/2; its stored roles name
/// "PARSEL" and "KOMSU".
class ReviewInHostTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (LocatePluginModule().isEmpty()) GTEST_SKIP() << "libParvexKad.so is not built";
    backend_ = std::make_unique<data::test::TestInstance>(GetParam());
    if (!backend_->Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
    ASSERT_TRUE(config_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    qputenv("PARVEX_INSTANCE", backend_->Get().Url().toUtf8());
    project_ = data::test::UniqueProjectName();
    backend_->Get().CreateProject(project_);
    {
      data::TDM dm(backend_->Get());
      dm.Connect(project_);
      QSqlQuery q(dm.ConParvex());
      for (const char* sql :
           {"INSERT INTO tblParsel (ID, ADANO, PARSELNO, TABAKA) VALUES (1, '101', '1', "
            "'PARSEL'), (2, '101', '2', 'PARSEL'), (3, '101', '9', 'PARSEL'), (4, '101', '3', '')",
            "INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) VALUES (2, "
            "'101/1', 1, 'B', 1)",
            "INSERT INTO tblListeLayer (YENIPARSEL, KOMSUALAN) VALUES ('PARSEL', 'KOMSU')"})
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }

    drawing::DrawingBuilder b;
    b.Layer("PARSEL", 1)
        .Outline("101/1", {{0, 0}, {0, 40}, {40, 40}, {40, 0}})
        .Outline("101/2", {{0, 40}, {0, 80}, {40, 80}, {40, 40}});
    b.Layer("KOMSU", 3).Outline("MERA", {{40, 0}, {40, 80}, {80, 80}, {80, 0}});
    b.Layer("YOL", 5).Outline("Y1", {{-20, 0}, {-20, 80}, {0, 80}, {0, 0}});
    // An old parcel's area inside 101/2: a click there meets both.
    b.Layer("ESKI_PARSEL_ALAN", 9).Outline("5/12", {{5, 45}, {5, 75}, {35, 75}, {35, 45}});
    window_.SetConfirmDiscard(false);
    window_.resize(1000, 700);
    window_.ShowDocument(b.Doc());
    window_.show();
    QApplication::processEvents();
  }

  void TearDown() override {
    qunsetenv("PARVEX_INSTANCE");
    if (!project_.isEmpty()) backend_->Get().DropProject(project_);
  }

  DrawingCanvas* Canvas() { return window_.Canvas(); }
  QPointF Screen(double x, double y) { return Canvas()->View().ToScreen(x, y); }

  void ChooseProject() { mw::ChooseProject(project_); }
  static QWidget* ModuleWindow() { return mw::Window(); }
  static QMessageBox* MessageBox() { return mw::MessageBox(); }
  static QTableView* Table(const char* grid) { return mw::Table(grid); }
  static int ColumnOf(const QTableView* table, const QString& caption) {
    const int column = mw::ColumnOf(table, caption);
    if (column < 0) ADD_FAILURE() << "no column " << caption.toStdString();
    return column;
  }
  static QString Cell(const QTableView* table, int row, const QString& caption) {
    ColumnOf(table, caption);
    return mw::Cell(table, row, caption);
  }
  static int RowOf(const QTableView* table, const QString& parcel) {
    const int row = mw::RowOf(table, parcel);
    if (row < 0) ADD_FAILURE() << "no row " << parcel.toStdString();
    return row;
  }
  static void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
  }
  /// A right click that does not move: the user ends a pick.
  void RightClick(const QPointF& at) {
    SendMouse(Canvas(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    SendMouse(Canvas(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
  }
  QImage Picture() {
    Canvas()->repaint();
    return Canvas()->grab().toImage();
  }
  /// Whether the mark's colour is drawn within a pixel of `at` (a line may fall on either side).
  bool Highlighted(const QPointF& at) {
    const QImage image = Picture();
    const QPoint centre = at.toPoint();
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (image.rect().contains(centre + QPoint(dx, dy)) &&
            image.pixelColor(centre + QPoint(dx, dy)) == AciColour(kZoomMark))
          return true;
    return false;
  }
  /// Whether the canvas is tinted at an empty spot.
  bool Tinted(const QPointF& at) {
    const QImage image = Picture();
    EXPECT_TRUE(image.rect().contains(at.toPoint()));
    return image.pixelColor(at.toPoint()) != CanvasBackground();
  }

  /// Dismisses the message box shown, remembering its text.
  std::function<void()> Dismiss() {
    return [this] {
      QMessageBox* box = MessageBox();
      messages_ << box->text();
      box->buttons().front()->click();
    };
  }
  std::function<bool()> MessageShown() {
    return [] { return MessageBox() != nullptr; };
  }
  std::function<bool()> Picking() {
    return [this] {
      return Canvas()->IsWaiting() && window_.Prompt().contains(txt::kPickNeighbour) &&
             MessageBox() == nullptr && Menu() == nullptr;
    };
  }
  /// The menu the host offers when a click meets several objects.
  static QMenu* Menu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  static QStringList MenuEntries() {
    QStringList entries;
    for (const QAction* action : Menu()->actions()) entries << action->text();
    return entries;
  }
  /// Clicks the menu's entry that reads `text`.
  static void ChooseInMenu(const QString& text) {
    QMenu* menu = Menu();
    for (QAction* action : menu->actions())
      if (action->text() == text) Click(menu, menu->actionGeometry(action).center());
  }
  static std::function<bool()> Always() {
    return [] { return true; };
  }

  /// Ends whatever waits and closes the module's window.
  void Abort() {
    while (QMessageBox* box = MessageBox()) box->reject();
    Canvas()->CancelInteraction();
    if (QWidget* module = ModuleWindow()) module->close();
  }

  QStringList Rows(const QString& sql) {
    data::TDM dm(backend_->Get());
    dm.Connect(project_);
    QSqlQuery q(dm.ConParvex());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList rows;
    while (q.next()) {
      QStringList columns;
      for (int i = 0; i < q.record().count(); ++i)
        columns << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
      rows << columns.join('|');
    }
    return rows;
  }

  /// The colour the module marks a parcel it zooms to in.
  static constexpr int kZoomMark = 4;

  QTemporaryDir config_;
  std::unique_ptr<data::test::TestInstance> backend_;
  QString project_;
  HostWindow window_;
  QStringList messages_;
};

TEST_P(ReviewInHostTest, ZoomCentresAndMarksTheParcelOfARow) {
  UserScript user([this] { Abort(); });
  ViewTransform before;
  user.Then(
      "the module's window is open", [] { return ModuleWindow() != nullptr; },
      [&] {
        ChooseProject();
        ShowTab("PageControl", "Kontrol");
        before = Canvas()->View();
        // A double click on a cell of the parcel grid.
        QTableView* parcels = Table("GridParselListe");
        DoubleClickCell(parcels, RowOf(parcels, "101/2"), ColumnOf(parcels, "Yüzölçüm"));
      });
  user.Then("the view shows 101/2", Always(), [&] {
    const ViewTransform& view = Canvas()->View();
    EXPECT_NEAR(view.centre_x, 20, 1e-9);
    EXPECT_NEAR(view.centre_y, 60, 1e-9);
    EXPECT_GT(view.scale, before.scale * 1.5);  // closer than the whole drawing
    const host::RegionBounds shown = view.VisibleBounds();
    EXPECT_TRUE(shown.min_x <= 0 && shown.max_x >= 40 && shown.min_y <= 40 && shown.max_y >= 80);
    EXPECT_EQ(Canvas()->MarkCount(), 1);
    EXPECT_TRUE(Highlighted(Screen(20, 80)));   // 101/2's east edge
    EXPECT_FALSE(Highlighted(Screen(40, 20)));  // 101/1's north edge
    EXPECT_TRUE(Tinted(Screen(20, 60)));        // inside 101/2
    EXPECT_FALSE(Tinted(Screen(20, 38)));       // inside 101/1
    // The button column of the parcel grid.
    QTableView* parcels = Table("GridParselListe");
    ClickCell(parcels, RowOf(parcels, "101/1"), 0);
  });
  user.Then("the view shows 101/1", Always(), [&] {
    EXPECT_NEAR(Canvas()->View().centre_y, 20, 1e-9);
    EXPECT_EQ(Canvas()->MarkCount(), 1);  // the mark of 101/2 is gone
    EXPECT_TRUE(Highlighted(Screen(40, 20)));
    EXPECT_FALSE(Highlighted(Screen(20, 80)));
    // A parcel the drawing lacks.
    before = Canvas()->View();
    QTableView* parcels = Table("GridParselListe");
    DoubleClickCell(parcels, RowOf(parcels, "101/9"), ColumnOf(parcels, "Parsel"));
  });
  user.Inside("a message says 101/9 is not in the drawing", MessageShown(), Dismiss());
  user.Then("the view stays", Always(), [&] {
    EXPECT_EQ(Canvas()->View(), before);
    QTableView* parcels = Table("GridParselListe");
    ClickCell(parcels, RowOf(parcels, "101/3"), 0);
  });
  user.Inside("a message says 101/3 has no layer", MessageShown(), Dismiss());
  user.Then("the boundary grid", Always(), [&] {
    ShowTab("PageKontrol", "Sınır Kontrolleri");
    QTableView* boundaries = Table("GridKomsuListe");
    ASSERT_EQ(boundaries->model()->rowCount(), 1);
    DoubleClickCell(boundaries, 0, ColumnOf(boundaries, "Komşu Adı"));
  });
  user.Then("the view shows 101/2 again", Always(), [&] {
    EXPECT_NEAR(Canvas()->View().centre_y, 60, 1e-9);
    EXPECT_EQ(Canvas()->MarkCount(), 1);
    // The button column of the parcel list on the tab "Manuel Komşu Belirle".
    ShowTab("PageControl", "Manuel Komşu Belirle");
    QTableView* list = Table("GridManuelParsel");
    ClickCell(list, RowOf(list, "101/1"), 0);
  });
  user.Then("the view shows 101/1 again", Always(), [&] {
    EXPECT_NEAR(Canvas()->View().centre_y, 20, 1e-9);
    // The list shows its button and both numbers whole, with their captions, in its 144 pixels.
    QTableView* list = Table("GridManuelParsel");
    const QHeaderView* header = list->horizontalHeader();
    for (const char* caption : {"Ada", "Parsel"}) {
      SCOPED_TRACE(caption);
      const int column = ColumnOf(list, caption);
      EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                list->viewport()->width());
      EXPECT_GT(header->sectionSize(column),
                header->fontMetrics().horizontalAdvance(QString::fromUtf8(caption)) + 8);
      EXPECT_FALSE(header->isSectionHidden(column));
    }
    ModuleWindow()->close();
  });
  user.Start();
  EXPECT_EQ(window_.RunModule(false), QString());
  EXPECT_EQ(user.Failure(), QString());
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(messages_, (QStringList{txt::kParcelNotInDrawing.arg("101/9", "PARSEL"),
                                    txt::kParcelWithoutLayer.arg("101/3")}));
}

TEST_P(ReviewInHostTest, KomsuSecTakesTheOutlinesTheUserClicks) {
  UserScript user([this] { Abort(); });
  user.Then(
      "the module's window is open", [] { return ModuleWindow() != nullptr; },
      [this] {
        ChooseProject();
        ShowTab("PageControl", "Manuel Komşu Belirle");
        QTableView* list = Table("GridManuelParsel");
        ClickCell(list, RowOf(list, "101/1"), ColumnOf(list, "Parsel"));
        Canvas()->ZoomToExtent();
        ModuleWindow()->findChild<QPushButton*>(QStringLiteral("btnKomsuSec"))->click();
      });
  user.Inside("the host asks for a neighbour", Picking(),
              [this] { Click(Canvas(), Screen(20, 60)); });  // inside 101/2 and the old area
  user.Inside(
      "the host offers both", [] { return Menu() != nullptr; },
      [] {
        EXPECT_EQ(MenuEntries(), (QStringList{"ESKI_PARSEL_ALAN: 5/12", "PARSEL: 101/2"}));
        Key(Menu(), Qt::Key_Escape);  // leaves the menu: the host still waits
      });
  user.Inside("the host still asks", Picking(), [this] { Click(Canvas(), Screen(20, 60)); });
  user.Inside(
      "the user chooses the parcel", [] { return Menu() != nullptr; },
      [] { ChooseInMenu("PARSEL: 101/2"); });
  user.Inside("and asks again", Picking(),
              [this] { Click(Canvas(), Screen(60, 40)); });  // inside the pasture
  user.Inside("and asks again", Picking(),
              [this] { Click(Canvas(), Screen(-10, 40)); });  // inside the road
  user.Inside("the road is refused", MessageShown(), Dismiss());
  user.Inside("the host asks once more", Picking(), [this] { RightClick(Screen(20, 20)); });
  user.Then(
      "the grid shows the two neighbours",
      [this] { return !Canvas()->IsWaiting() && MessageBox() == nullptr; },
      [this] {
        EXPECT_EQ(window_.Prompt(), QString());
        QTableView* grid = Table("GridManuelKomsu");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(Cell(grid, 0, "Komşu Ad") + ' ' + Cell(grid, 0, "Tip"), "101/2 1");
        EXPECT_EQ(Cell(grid, 1, "Komşu Ad") + ' ' + Cell(grid, 1, "Tip"), "MERA 2");
        // Once more: the user turns to 101/2 in the list while the host waits, picks the
        // pasture for it and ends by Esc where the keyboard is: the module's window.
        ModuleWindow()->findChild<QPushButton*>(QStringLiteral("btnKomsuSec"))->click();
      });
  user.Inside("the host asks for a neighbour", Picking(), [] {
    QTableView* list = Table("GridManuelParsel");
    ClickCell(list, RowOf(list, "101/2"), ColumnOf(list, "Parsel"));
  });
  user.Inside("the host still asks", Picking(), [this] { Click(Canvas(), Screen(60, 40)); });
  user.Inside("and asks again", Picking(), [] {
    Key(ModuleWindow()->findChild<QPushButton*>(QStringLiteral("btnKomsuSec")), Qt::Key_Escape);
  });
  user.Then(
      "the pick has ended", [this] { return !Canvas()->IsWaiting(); },
      [] {
        QTableView* grid = Table("GridManuelKomsu");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(Cell(grid, 1, "Komşu Ad"), "MERA");
        // Back to 101/1.
        QTableView* list = Table("GridManuelParsel");
        ClickCell(list, RowOf(list, "101/1"), ColumnOf(list, "Parsel"));
      });

  // The user completes the first new row in the grid; edits the table cannot hold are refused
  // with a message and the row stays as it was.
  struct Edit {
    const char* column;
    QVariant value;
    QString message;  // empty: stored
  };
  const QString long_name(501, QLatin1Char('x'));
  const Edit edits[] = {
      {"Komşu Ad", QStringLiteral("  "), txt::kEmptyNeighbourName},
      {"Sınır Tip", 99, txt::kUnknownBoundaryType.arg(99)},
      {"Yön", QStringLiteral("kuzey"), txt::kNotADirection.arg("kuzey")},
      {"Komşu Ad", long_name, txt::kTooLong.arg("Komşu Adı").arg(500).arg(501)},
      {"Tip", QStringLiteral("bir"), txt::kNotANumber.arg("bir")},
      {"Sınır Tip", 3, {}},
      {"Yön", QStringLiteral("KB"), {}},
  };
  QStringList expected_messages{txt::kWrongLayer};
  std::vector<bool> stored;
  for (const Edit& e : edits) {
    user.Then(e.column, Always(), [&, edit = &e] {
      QAbstractItemModel* model = Table("GridManuelKomsu")->model();
      stored.push_back(model->setData(
          model->index(0, ColumnOf(Table("GridManuelKomsu"), QString::fromUtf8(edit->column))),
          edit->value, Qt::EditRole));
    });
    if (!e.message.isEmpty()) {
      user.Inside("the edit is refused", MessageShown(), Dismiss());
      expected_messages << e.message;
    }
    user.Then("the row stays", Always(), [&, edit = &e] {
      QTableView* grid = Table("GridManuelKomsu");
      EXPECT_EQ(grid->model()->rowCount(), 2) << edit->column;
      EXPECT_EQ(Cell(grid, 0, "Komşu Ad"), "101/2") << edit->column;
    });
  }
  user.Then("the user closes the window", Always(), [] { ModuleWindow()->close(); });
  user.Start();
  EXPECT_EQ(window_.RunModule(false), QString());
  EXPECT_EQ(user.Failure(), QString());
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(messages_, expected_messages);
  EXPECT_EQ(stored, (std::vector<bool>{false, false, false, false, false, true, true}));
  EXPECT_EQ(
      Rows("SELECT PARSELID, KOMSUAD, TIP, SINIRTIP, YON FROM tblParselKomsu ORDER BY ID"),
      (QStringList{"2|101/1|1|1|B", "1|101/2|1|3|KB", "1|MERA|2|NULL|NULL", "2|MERA|2|NULL|NULL"}));
}

TEST_P(ReviewInHostTest, ClosingTheModuleWhileAPickWaitsOnlyEndsThePick) {
  UserScript user([this] { Abort(); });
  user.Then(
      "the module's window is open", [] { return ModuleWindow() != nullptr; },
      [this] {
        ChooseProject();
        ShowTab("PageControl", "Manuel Komşu Belirle");
        ModuleWindow()->findChild<QPushButton*>(QStringLiteral("btnKomsuSec"))->click();
      });
  user.Inside("the host asks for a neighbour", Picking(), [] { ModuleWindow()->close(); });
  user.Then(
      "the pick has ended and the window is still there", [this] { return !Canvas()->IsWaiting(); },
      [this] {
        EXPECT_NE(ModuleWindow(), nullptr);
        EXPECT_EQ(window_.Prompt(), QString());
        ModuleWindow()->close();
      });
  user.Start();
  EXPECT_EQ(window_.RunModule(false), QString());
  EXPECT_EQ(user.Failure(), QString());
  EXPECT_EQ(ModuleWindow(), nullptr);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselKomsu WHERE PARSELID = 1"), QStringList{"0"});
}

INSTANTIATE_TEST_SUITE_P(Backends, ReviewInHostTest, ::testing::Values("sqlite", "postgresql"),
                         data::test::BackendName);

}  // namespace
}  // namespace parvex::desktop
