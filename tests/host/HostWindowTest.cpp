/*
 * Drives a shown HostWindow over a small Sample drawing. It checks file opening and saving, report
 * writing, canvas colours, and the host interface's interactive calls: picking, window selection,
 * marking, zooming and progress. Calls such as PickObject and PromptSelect block until input, so
 * each test queues its clicks or keys with QTimer::singleShot(0) before the call. The timer can
 * only fire inside the event loop those calls run while waiting. All tests share one window per
 * fixture, its canvas view and the host from window.Session()->Main().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "DrawingCanvas.h"
#include "HostTestSupport.h"
#include "HostWindow.h"
#include "LayerPanel.h"
#include "ObjectInfoPanel.h"
#include "ProgressDisplay.h"
#include "data/Instance.h"
#include "drawing/AciColours.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "drawing/formats/DrawingFile.h"
#include "host/CadSObj.h"
#include "host/CadSelectionSet.h"
#include "host/ICadObj.h"
#include "host/PickHolder.h"
#include "host/Selection.h"

namespace parvex::desktop {

using drawing::AciColour;
using drawing::CanvasBackground;
namespace {

using drawing::DrawingBuilder;
using testing::Click;
using testing::Drag;

/// Two parcels side by side, a point in the first and a road line, on coloured layers.
struct Sample {
  // Positions come from Last(), the drawing position of the object just added.
  DrawingBuilder b;
  int parcel1, parcel2, point, road;
  Sample() {
    b.Layer("PARSEL", 1);
    // Parcel 1 spans 0..40 on both coordinates, and parcel 2 continues it from 40 to 80 along the
    // second, sharing the edge at 40. The road at first coordinate 50 runs the full 0..80 outside
    // both. N7 at (10, 10) lies inside parcel 1.
    parcel1 = b.Outline("101/1", {{0, 0}, {0, 40}, {40, 40}, {40, 0}}).Tag("YPARSEL", "1").Last();
    parcel2 = b.Outline("101/2", {{0, 40}, {0, 80}, {40, 80}, {40, 40}}).Last();
    point = b.Layer("NOKTA", 2).Point("N7", 10, 10).Last();
    road = b.Layer("YOL", 3).Line("yol", {50, 0}, {50, 80}).Last();
  }
};

/// A shown window over the sample, fitted to it.
struct WindowFixture : ::testing::Test {
  Sample sample;
  HostWindow window;
  void SetUp() override {
    window.SetConfirmDiscard(false);
    window.resize(900, 600);
    window.ShowDocument(sample.b.Doc());
    window.show();
    // Lets the resize and show take effect, so ZoomToExtent fits the drawing to the canvas's real
    // size.
    QApplication::processEvents();
    window.Canvas()->ZoomToExtent();
  }
  DrawingCanvas* Canvas() { return window.Canvas(); }
  // Depends on the current view, so a screen point must be recomputed after any pan or zoom (see
  // 841).
  QPointF Screen(double x, double y) { return Canvas()->View().ToScreen(x, y); }
  host::CadSObj& Host() { return *window.Session()->Main(); }
  QImage Picture() {
    // Forces a synchronous paint so the grab reflects the latest view, layer and mark changes.
    Canvas()->repaint();
    return Canvas()->grab().toImage();
  }
};

/// Whether a pixel within one of `at` has the colour (lines may fall on either side of a
/// fractional coordinate).
bool NearColour(const QImage& image, const QPointF& at, const QColor& colour) {
  // Checks the 3 × 3 block around the rounded point.
  const QPoint centre = at.toPoint();
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (image.pixelColor(centre + QPoint(dx, dy)) == colour) return true;
    }
  }
  return false;
}

QStringList Column(QTreeWidget* tree, int column) {
  QStringList texts;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) texts << tree->topLevelItem(i)->text(column);
  return texts;
}

TEST_F(WindowFixture, OpeningADrawingFillsTheLayerPanel) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sample.gpkg");
  drawing::SaveDrawing(*sample.b.Doc(), path);

  ASSERT_EQ(window.OpenDrawing(path, false), QString());
  QTreeWidget* tree = window.Layers()->Tree();
  // The default layer "0" comes first with no objects and colour 7, then the layers in creation
  // order with their object counts and colours.
  EXPECT_EQ(Column(tree, LayerPanel::kNameColumn), QStringList({"0", "PARSEL", "NOKTA", "YOL"}));
  EXPECT_EQ(Column(tree, LayerPanel::kObjectsColumn), QStringList({"0", "2", "1", "1"}));
  EXPECT_EQ(Column(tree, LayerPanel::kColourColumn), QStringList({"7", "1", "2", "3"}));
  EXPECT_EQ(tree->topLevelItem(1)->checkState(LayerPanel::kVisibleColumn), Qt::Checked);
  EXPECT_EQ(window.CurrentPath(), QFileInfo(path).absoluteFilePath());
  EXPECT_FALSE(window.IsModified());
}

TEST_F(WindowFixture, RaporWritesTheReportOfTheOpenDrawingOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Points the instance store at the temporary folder, so the project and its database are created
  // there.
  qputenv("PARVEX_INSTANCE", (QStringLiteral("sqlite://") + dir.path()).toUtf8());
  const auto instance = data::Instance::Resolve();
  instance.CreateProject(QStringLiteral("PVX_RAPOR"));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rapor"));
    db.setDatabaseName(instance.SqliteFile(QStringLiteral("PVX_RAPOR")));
    ASSERT_TRUE(db.open());
    QSqlQuery(QStringLiteral("INSERT INTO tblParsel (ADANO, PARSELNO, YUZOLCUM) VALUES "
                             "('101', '1', 1600), ('101', '2', 1600)"),
              db);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("rapor"));

  QStringList entries;
  for (QAction* action : window.menuBar()->actions()) entries << action->text();
  EXPECT_TRUE(entries.contains(QStringLiteral("Rapor")));

  const QString out = dir.filePath(QStringLiteral("rapor"));
  EXPECT_EQ(window.WriteReport(QStringLiteral("PVX_RAPOR"), out), QString());
  for (const char* file : {"index.html", "ada_0001.html", "bulgular.gpkg", "bulgular.csv",
                           "rapor.pdf", "cizim.gpkg", "proje.qgz"}) {
    EXPECT_TRUE(QFileInfo(QDir(out).filePath(QString::fromLatin1(file))).size() > 0) << file;
  }
  // A second report into the same folder is refused with a message containing "zaten var".
  EXPECT_TRUE(
      window.WriteReport(QStringLiteral("PVX_RAPOR"), out).contains(QStringLiteral("zaten var")));
  qunsetenv("PARVEX_INSTANCE");
}

TEST_F(WindowFixture, AFileThatCannotBeReadKeepsTheDrawingShown) {
  QTemporaryDir dir;
  const QString bad = dir.filePath("broken.geojson");
  QFile file(bad);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{ not json");
  file.close();
  const auto before = window.Document();

  // The three cases are unreadable content, a missing file and an unrecognised extension. Each
  // error names the file, and the shown document stays the same object.
  for (const QString& path : {bad, dir.filePath("missing.gpkg"), dir.filePath("drawing.txt")}) {
    const QString error = window.OpenDrawing(path, false);
    EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
    EXPECT_EQ(window.Document(), before);
  }
}

TEST_F(WindowFixture, AFailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sample.geojson");
  ASSERT_EQ(window.SaveDrawing(path, false), QString());
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray before = saved.readAll();
  saved.close();

  sample.b.Point("N8", 5, 5);
  EXPECT_TRUE(window.IsModified());
  // A folder of the same name in the way makes the replacement fail.
  const QString blocked = dir.filePath("blocked.geojson");
  // A folder already holds the target name, so the save cannot replace it. The window stays
  // modified and the first file keeps its bytes.
  QDir().mkpath(blocked + "/inner");
  EXPECT_NE(window.SaveDrawing(blocked, false), QString());
  EXPECT_TRUE(window.IsModified());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before);
}

TEST_F(WindowFixture, LayerColoursAndHiddenLayersOnTheCanvas) {
  const QPointF edge = Screen(20, 0);  // the west edge of parcel 1
  const QPointF road = Screen(50, 40);
  QImage picture = Picture();
  // Each layer draws in its ACI colour, and the road's colour must not appear on the parcel edge.
  EXPECT_TRUE(NearColour(picture, edge, AciColour(1)));
  EXPECT_TRUE(NearColour(picture, road, AciColour(3)));
  EXPECT_FALSE(NearColour(picture, edge, AciColour(3)));

  Canvas()->SetLayerVisible(sample.b.Doc()->FindLayer("YOL"), false);
  picture = Picture();
  EXPECT_FALSE(NearColour(picture, road, AciColour(3)));
  EXPECT_TRUE(NearColour(picture, edge, AciColour(1)));
  // A hidden layer is neither drawn nor hit by ObjectAt.
  EXPECT_EQ(Canvas()->ObjectAt(road), std::nullopt);
}

TEST_F(WindowFixture, AClickShowsTheObject) {
  Click(Canvas(), Screen(30, 20));
  // A click inside parcel 1 fills the info panel with its position, name, tag, layer and kind, and
  // selects it.
  EXPECT_EQ(window.ObjectInfo()->Field("position"), QString::number(sample.parcel1));
  EXPECT_EQ(window.ObjectInfo()->Field("name"), "101/1");
  EXPECT_EQ(window.ObjectInfo()->Field("tag_name"), "YPARSEL");
  EXPECT_EQ(window.ObjectInfo()->Field("tag_value"), "1");
  EXPECT_TRUE(window.ObjectInfo()->Field("layer").contains("PARSEL"));
  EXPECT_TRUE(window.ObjectInfo()->Field("kind").contains("closed outline"));
  EXPECT_EQ(Canvas()->Selection(), std::vector<int>{sample.parcel1});

  Click(Canvas(), Screen(10, 10));
  // The point wins over the parcel around it.
  EXPECT_EQ(window.ObjectInfo()->Field("name"), "N7");

  // A click on empty space clears both the panel and the selection.
  Click(Canvas(), Screen(-100, -100));
  EXPECT_EQ(window.ObjectInfo()->Field("position"), QString());
  EXPECT_TRUE(Canvas()->Selection().empty());
}

TEST_F(WindowFixture, PickWaitsForAClickOnAnObjectOfTheWantedKind) {
  QString prompt_while_waiting;
  QTimer::singleShot(0, Canvas(), [&] {
    prompt_while_waiting = window.Prompt();
    // Neither the point nor empty space matches the line kind, so the pick keeps waiting until the
    // road is clicked.
    Click(Canvas(), Screen(10, 10));    // the point inside parcel 1: neither is a line
    Click(Canvas(), Screen(-50, -50));  // nothing there
    EXPECT_TRUE(Canvas()->IsWaiting());
    Click(Canvas(), Screen(50, 40));  // the road
  });
  auto holder = Host().CreatePickHolder();
  ASSERT_TRUE(Host().PickObject("Yolu seçiniz", 0, {host::kLineKind}, *holder));
  EXPECT_TRUE(prompt_while_waiting.contains("Yolu seçiniz"));
  // The prompt shows only while the pick waits.
  EXPECT_EQ(window.Prompt(), QString());
  EXPECT_EQ(holder->GetPickedPosition(0), sample.road);

  // Outlines wanted: a click on the point picks the parcel around it.
  QTimer::singleShot(0, Canvas(), [&] { Click(Canvas(), Screen(10, 10)); });
  ASSERT_TRUE(Host().PickObject("Parseli seçiniz", 0, {host::kPolylineKind}, *holder));
  EXPECT_EQ(holder->GetPickedPosition(0), sample.parcel1);
}

TEST_F(WindowFixture, EscOrARightClickCancelsAPickARightDragPans) {
  QWidget elsewhere;  // another window of the program that has the keyboard
  const auto esc = [](QWidget* to) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
  };
  const auto right = [this](const QPointF& from, const QPointF& to) {
    testing::SendMouse(Canvas(), QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    testing::SendMouse(Canvas(), QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
    testing::SendMouse(Canvas(), QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    bool cancelled;
  };
  // Esc anywhere in the program and a right click without movement cancel. A right drag pans the
  // view and leaves the pick waiting.
  const Case cases[] = {
      {"Esc on the canvas", [&] { esc(Canvas()); }, true},
      {"Esc in another window", [&] { esc(&elsewhere); }, true},
      {"a right click", [&] { right(Screen(30, 20), Screen(30, 20)); }, true},
      {"a right drag", [&] { right(Screen(30, 20), Screen(30, 20) + QPointF(40, 0)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ViewTransform before = Canvas()->View();
    bool still_waiting = false;
    QTimer::singleShot(0, Canvas(), [&] {
      c.act();
      still_waiting = Canvas()->IsWaiting();
      // When the pick is still waiting after the action, a click on parcel 1 completes it. Screen
      // is recomputed here because the drag may have moved the view.
      if (still_waiting) Click(Canvas(), Screen(30, 20));  // parcel 1, wherever the view is now
    });
    auto holder = Host().CreatePickHolder();
    EXPECT_EQ(Host().PickObject("Parseli seçiniz", 0, {}, *holder), !c.cancelled);
    EXPECT_EQ(still_waiting, !c.cancelled);
    EXPECT_FALSE(Canvas()->IsWaiting());
    EXPECT_EQ(window.Prompt(), QString());
    // Only the drag moved the view.
    EXPECT_EQ(Canvas()->View() == before, c.cancelled);
    // Restores the fitted view so the next case starts from the same picture.
    Canvas()->ZoomToExtent();
  }
}

TEST_F(WindowFixture, WindowSelectionReturnsTheObjectsInsideTheBand) {
  auto selection = Host().CreateSelection();
  QTimer::singleShot(0, Canvas(),
                     [&] { Drag(Canvas(), Screen(45, -5), Screen(-5, 45)); });  // parcel 1 + point
  ASSERT_TRUE(selection->PromptSelect("Seçiniz", {}));
  ASSERT_EQ(selection->Count(), 2);
  // Items come back in drawing order, and the session's selection set holds the same two.
  EXPECT_EQ(selection->GetItemPosition(0), sample.parcel1);
  EXPECT_EQ(selection->GetItemPosition(1), sample.point);
  EXPECT_EQ(window.Session()->SelectionSet()->Count(), 2);

  QTimer::singleShot(0, Canvas(), [&] { Drag(Canvas(), Screen(55, -5), Screen(-5, 85)); });
  // The band covers everything, and the kind filter keeps only the point and the road.
  ASSERT_TRUE(selection->PromptSelect("Seçiniz", {host::kPointKind, host::kLineKind}));
  ASSERT_EQ(selection->Count(), 2);
  EXPECT_EQ(selection->GetItemPosition(0), sample.point);
  EXPECT_EQ(selection->GetItemPosition(1), sample.road);

  QTimer::singleShot(0, Canvas(), [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Canvas(), &press);
  });
  // Esc returns false and leaves the selection empty.
  EXPECT_FALSE(selection->PromptSelect("Seçiniz", {}));
  EXPECT_EQ(selection->Count(), 0);
}

TEST_F(WindowFixture, MarkAndZoomChangeTheView) {
  auto holder = Host().CreateObjectHolder();
  // The first outline in a polyline-only scan is parcel 1.
  Host().BeginObjectScan(nullptr, {}, {host::kPolylineKind});
  ASSERT_TRUE(Host().NextScanObject(*holder));  // parcel 1
  Host().EndObjectScan();

  // With Y first, this region is parcel 2: Y from 40 to 80, X from 0 to 40.
  auto region = Host().CreateRegion(40, 0, 80, 40);  // parcel 2, given Y first
  Host().ZoomToRegion(*region, 0);
  const host::RegionBounds shown = Canvas()->View().VisibleBounds();
  EXPECT_LE(shown.min_x, 0);
  EXPECT_GE(shown.max_x, 40);
  EXPECT_LE(shown.min_y, 40);
  EXPECT_GE(shown.max_y, 80);
  // Being shorter than 80 shows the view zoomed closer than the whole drawing. Its centre is the
  // middle of 40..80.
  EXPECT_LT(shown.max_y - shown.min_y, 80);  // closer than the whole drawing
  EXPECT_NEAR(Canvas()->View().centre_y, 60, 1e-9);

  const QPointF shared_edge = Screen(20, 40);  // parcel 1's east edge
  EXPECT_TRUE(NearColour(Picture(), shared_edge, AciColour(1)));
  EXPECT_FALSE(NearColour(Picture(), shared_edge, AciColour(6)));
  // Marking with colour 6 draws parcel 1's edge in that colour.
  Host().MarkObject(*holder, 6);
  EXPECT_EQ(Canvas()->MarkCount(), 1);
  EXPECT_TRUE(NearColour(Picture(), shared_edge, AciColour(6)));
  // The area marked last is tinted inside; one marked before keeps only its broad lines.
  const auto background = [this](double x, double y) {
    const QImage picture = Picture();
    EXPECT_TRUE(picture.rect().contains(Screen(x, y).toPoint()));
    return picture.pixelColor(Screen(x, y).toPoint()) == CanvasBackground();
  };
  // Parcel 1 is the latest mark, so its inside is tinted.
  EXPECT_FALSE(background(30, 38));  // inside parcel 1, beside parcel 2 in view
  auto second = Host().CreateObjectHolder();
  Host().BeginObjectScan(nullptr, {}, {host::kPolylineKind});
  Host().NextScanObject(*second);
  ASSERT_TRUE(Host().NextScanObject(*second));  // parcel 2
  Host().EndObjectScan();
  Host().MarkObject(*second, 6);
  // After parcel 2 is marked, parcel 1's inside returns to the background while parcel 2's is
  // tinted.
  EXPECT_TRUE(background(30, 38));
  EXPECT_FALSE(background(30, 60));  // inside parcel 2
  // StartCheck clears every mark and its colour from the canvas.
  Host().StartCheck();
  EXPECT_EQ(Canvas()->MarkCount(), 0);
  EXPECT_FALSE(NearColour(Picture(), shared_edge, AciColour(6)));
}

TEST_F(WindowFixture, ProgressShowsInTheStatusBar) {
  // Starts the status-bar progress, which then follows each position and caption update.
  Host().BeginProgress(10, 0, 0, "Parseller yazılıyor");
  EXPECT_TRUE(window.Progress()->IsActive());
  EXPECT_EQ(window.Progress()->Caption(), "Parseller yazılıyor");
  Host().SetProgressPosition(4);
  EXPECT_EQ(window.Progress()->Position(), 4);
  Host().SetProgress(7, "Adalar yazılıyor");
  EXPECT_EQ(window.Progress()->Position(), 7);
  EXPECT_EQ(window.Progress()->Caption(), "Adalar yazılıyor");
  Host().EndProgress();
  EXPECT_FALSE(window.Progress()->IsActive());
  // Ending progress both deactivates and hides the display.
  EXPECT_FALSE(window.Progress()->isVisible());
}

TEST_F(WindowFixture, ChangesThroughTheHostReachThePanels) {
  // A layer added through the host appears last in the panel with 0 objects after RefreshView, and
  // it marks the drawing modified.
  const int layer = Host().AddLayer("SINIRLAR", 5);
  Host().RefreshView();
  QTreeWidget* tree = window.Layers()->Tree();
  EXPECT_EQ(Column(tree, LayerPanel::kNameColumn).last(), "SINIRLAR");
  EXPECT_EQ(window.Layers()->RowOf(layer)->text(LayerPanel::kObjectsColumn), "0");
  EXPECT_TRUE(window.IsModified());
  EXPECT_NE(Host().GetMainWindowHandle(), 0);
}

}  // namespace
}  // namespace parvex::desktop
