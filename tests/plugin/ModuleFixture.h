#pragma once

// Loads libParvexKad.so through its exports, as a host does, and attaches a drawing's host
// objects through the class table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "drawing/Document.h"
#include "drawing/DrawingSession.h"
#include "plugin/IParvexObj.h"
#include "plugin/coclasses/HostClasses.h"
#include "plugin/com/ClassTable.h"
#include "plugin/com/ComPtr.h"
#include "plugin/com/ErrorInfo.h"

namespace parvex::plugin::testing {

/// The module's exports, resolved once per test program.
struct ModuleExports {
  void* handle = nullptr;
  com::DllGetClassObjectFn get_class_object = nullptr;
  com::DllCanUnloadNowFn can_unload_now = nullptr;
  com::DllRegisterServerFn register_server = nullptr;
  com::DllRegisterServerFn unregister_server = nullptr;
};

inline const ModuleExports& Exports() {
  static const ModuleExports exports = [] {
    ModuleExports e;
    e.handle = dlopen(PARVEX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!e.handle) {
      ADD_FAILURE() << dlerror();
      return e;
    }
    e.get_class_object =
        reinterpret_cast<com::DllGetClassObjectFn>(dlsym(e.handle, "DllGetClassObject"));
    e.can_unload_now = reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(e.handle, "DllCanUnloadNow"));
    e.register_server =
        reinterpret_cast<com::DllRegisterServerFn>(dlsym(e.handle, "DllRegisterServer"));
    e.unregister_server =
        reinterpret_cast<com::DllRegisterServerFn>(dlsym(e.handle, "DllUnregisterServer"));
    return e;
  }();
  return exports;
}

/// A new ParvexObj through DllGetClassObject and the factory.
inline com::ComPtr<IParvexObj> NewParvexObj() {
  com::ComPtr<com::IClassFactory> factory;
  com::ComPtr<IParvexObj> object;
  if (!Exports().get_class_object) return object;
  EXPECT_EQ(
      Exports().get_class_object(&CLSID_ParvexObj, &com::IID_IClassFactory, factory.OutVoid()),
      com::S_OK);
  if (factory) {
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IParvexObj, object.OutVoid()), com::S_OK);
  }
  return object;
}

/// One QApplication (offscreen) for the whole program, and temporary configuration and project
/// folders.
class ModuleTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    static QTemporaryDir config;
    static QTemporaryDir projects;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("PARVEX_INSTANCE", "sqlite://" + QFile::encodeName(projects.path()));
    if (!QApplication::instance()) {
      static int argc = 1;
      static char name[] = "plugin_test";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }

 protected:
  void SetUp() override {
    ASSERT_NE(Exports().get_class_object, nullptr);
    session_ = drawing::DrawingSession::Open(std::make_shared<drawing::Document>());
    session_->Viewer().main_window_handle = [] { return 4242; };
    base_main_ = session_->Main().use_count();
    base_layers_ = session_->Layers().use_count();
    base_math_ = session_->Math().use_count();
    base_selection_ = session_->SelectionSet().use_count();
  }

  void TearDown() override {
    // The references are module-wide: leave none behind for the next test.
    if (auto object = NewParvexObj()) {
      object->SetHost(com::VARIANT_FALSE);
      object->SetLayer(com::VARIANT_FALSE);
      object->setSelect(com::VARIANT_FALSE);
    }
    registration_.reset();
  }

  /// Registers the host coclasses of the session; the ones named false stay unregistered.
  void Attach(bool main = true, bool layers = true, bool math = true, bool selection = true) {
    registration_.reset();
    auto s = session_;
    HostClassRegistration::Makers makers;
    if (main) makers.main = [s] { return s->Main(); };
    if (layers) makers.layer_manager = [s] { return s->Layers(); };
    if (math) makers.math = [s] { return s->Math(); };
    if (selection) makers.selection = [s] { return s->SelectionSet(); };
    registration_.emplace(std::move(makers));
  }

  // Whether the module holds the session's objects: one owner more than before the test.
  bool HoldsMain() const { return session_->Main().use_count() > base_main_; }
  bool HoldsLayers() const { return session_->Layers().use_count() > base_layers_; }
  bool HoldsMath() const { return session_->Math().use_count() > base_math_; }
  bool HoldsSelection() const { return session_->SelectionSet().use_count() > base_selection_; }

  /// Dismisses every modal box the window opens and records its text.
  void DismissBoxes() {
    dismiss_timer_ = std::make_unique<QTimer>();
    QObject::connect(dismiss_timer_.get(), &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) boxes_.push_back(box->text());
        modal->close();
      }
    });
    dismiss_timer_->start(20);
  }

  /// One ProcessMessages call with an event waiting, so that it does not block.
  static com::HRESULT Pump(IParvexObj& object) {
    QTimer::singleShot(0, [] {});
    return object.ProcessMessages();
  }

  std::shared_ptr<drawing::DrawingSession> session_;
  std::optional<HostClassRegistration> registration_;
  std::unique_ptr<QTimer> dismiss_timer_;
  QStringList boxes_;
  long base_main_ = 0;
  long base_layers_ = 0;
  long base_math_ = 0;
  long base_selection_ = 0;
};

}  // namespace parvex::plugin::testing
