/*
 * Tests the host's plugin menu and its running of the module library. Each test builds a
 * one-parcel drawing in a fresh HostWindow; the suite points settings and the project store at
 * temporary folders once, before any test. RunModule returns only after the module's window
 * closes, so one test uses a timer to look at the host while that window is open and then close
 * it. Each run is checked for its returned error text, the reference count of the session's main
 * object, whether the host classes can still be created and whether the plugin action is enabled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include "HostWindow.h"
#include "PluginLauncher.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "plugin/coclasses/HostClasses.h"
#include "plugin/com/ClassTable.h"
#include "plugin/com/ComTypes.h"

namespace parvex::desktop {
namespace {

/// Projects and settings of the module go to temporary folders.
class PluginMenuTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // Static so the folders, and with them the paths put into the environment, last past every
    // test of the suite.
    static QTemporaryDir config;
    static QTemporaryDir projects;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("PARVEX_INSTANCE", "sqlite://" + QFile::encodeName(projects.path()));
  }

 protected:
  void SetUp() override {
    drawing::DrawingBuilder b;
    b.Layer("PARSEL", 3).Outline("101/1", {{0, 0}, {0, 40}, {40, 40}, {40, 0}});
    window.SetConfirmDiscard(false);
    window.ShowDocument(b.Doc());
    window.show();
  }
  // The last test points PARVEX_PLUGIN at files of its own; removing it keeps those paths out of
  // the tests that follow.
  void TearDown() override { qunsetenv("PARVEX_PLUGIN"); }

  /// Whether the host coclasses can still be created by class id.
  static bool HostClassesRegistered() {
    void* out = nullptr;
    const com::HRESULT hr =
        com::CreateInstance(plugin::CLSID_CoCadSObj, nullptr, plugin::IID_CadSObj, &out);
    // An instance that was created is released at once, so the check itself holds no object of the
    // host.
    if (out) static_cast<com::IUnknown*>(out)->Release();
    // Only "class not registered" counts as absent; any other failure still means the class is
    // known.
    return hr != com::REGDB_E_CLASSNOTREG;
  }

  HostWindow window;
};

TEST_F(PluginMenuTest, ThePluginMenuNamesTheModule) {
  QMenu* menu = nullptr;
  for (QAction* action : window.menuBar()->actions()) {
    if (action->text() == "Eklentiler") menu = action->menu();
  }
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front(), window.PluginAction());
  EXPECT_EQ(window.PluginAction()->text(), "Parvex Kadastro Güncelleme");
}

TEST_F(PluginMenuTest, RunsTheModuleUntilItsWindowCloses) {
  if (LocatePluginModule().isEmpty()) GTEST_SKIP() << "libParvexKad.so is not built";
  const long held_before = window.Session()->Main().use_count();
  long held_while_open = 0;
  bool module_window_seen = false;
  bool classes_registered_while_open = false;
  bool host_menu_locked = false;
  int ticks = 0;

  // Once the module's window is up, look at the host's state and close the window as a user
  // would; dialogs the module may show on the way are dismissed.
  QTimer closer;
  closer.setInterval(100);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // At an interval of 100 ms, more than 100 ticks is about ten seconds without the window
    // closing.
    if (++ticks > 100) {
      ADD_FAILURE() << "the module's window did not close";
      closer.stop();
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget == &window || !widget->isVisible()) continue;
      // Dialogs the module shows are rejected and do not count as its window.
      if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->reject();
        continue;
      }
      // The host is looked at once, at the first visible top-level widget other than the host that
      // is not a dialog, before that widget is closed.
      if (!module_window_seen) {
        module_window_seen = true;
        held_while_open = window.Session()->Main().use_count();
        classes_registered_while_open = HostClassesRegistered();
        host_menu_locked = !window.PluginAction()->isEnabled();
      }
      widget->close();
    }
  });
  closer.start();
  // Blocks while the module runs; the timer above keeps firing inside it.
  const QString error = window.RunModule(false);
  closer.stop();

  EXPECT_EQ(error, QString());
  EXPECT_TRUE(module_window_seen);
  EXPECT_GT(held_while_open, held_before) << "the module holds the host main object";
  EXPECT_TRUE(classes_registered_while_open);
  EXPECT_TRUE(host_menu_locked);
  // Detached: the module holds nothing of the drawing, the classes are gone, the menu is back.
  EXPECT_EQ(window.Session()->Main().use_count(), held_before);
  EXPECT_FALSE(HostClassesRegistered());
  EXPECT_TRUE(window.PluginAction()->isEnabled());
  EXPECT_FALSE(window.IsModuleRunning());
}

TEST_F(PluginMenuTest, AModuleThatCannotBeLoadedIsReported) {
  QTemporaryDir dir;
  const QString not_a_library = dir.filePath("libParvexKad.so");
  QFile file(not_a_library);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Text in a file with the library's name, so loading it fails.
  file.write("not a library");
  file.close();

  qputenv("PARVEX_PLUGIN", QFile::encodeName(not_a_library));
  // The error text has to name the file that failed, and afterwards no host class stays registered
  // and the menu entry stays enabled.
  QString error = window.RunModule(false);
  EXPECT_TRUE(error.contains(not_a_library)) << error.toStdString();
  EXPECT_FALSE(HostClassesRegistered());
  EXPECT_TRUE(window.PluginAction()->isEnabled());

  qputenv("PARVEX_PLUGIN", QFile::encodeName(dir.filePath("missing.so")));
  error = window.RunModule(false);
  EXPECT_TRUE(error.contains("missing.so")) << error.toStdString();
}

}  // namespace
}  // namespace parvex::desktop
