// The application window handle that SetHost saves and restores per object.
#include <gtest/gtest.h>

#include "drawing/Document.h"
#include "drawing/DrawingSession.h"
#include "plugin/ModuleState.h"
#include "plugin/ParvexObj.h"
#include "plugin/coclasses/HostClasses.h"
#include "plugin/com/ComPtr.h"

using namespace parvex;
using namespace parvex::plugin;

namespace {

// The session's viewer reports host_handle_ and throws HostError when it is negative. Module()
// state is shared across tests, so the handle is reset to 0 in both SetUp and TearDown.
class ApplicationHandle : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = drawing::DrawingSession::Open(std::make_shared<drawing::Document>());
    session_->Viewer().main_window_handle = [this]() -> int {
      if (host_handle_ < 0) throw host::HostError(QStringLiteral("no main window"));
      return host_handle_;
    };
    auto s = session_;
    registration_.emplace(HostClassRegistration::Makers{[s] { return s->Main(); }, {}, {}, {}});
    Module().application_window_handle = 0;
  }
  void TearDown() override {
    Module().context.host.reset();
    Module().application_window_handle = 0;
  }
  static com::ComPtr<IParvexObj> NewObject() {
    return com::ComPtr<IParvexObj>::Adopt(new ParvexObj);
  }
  static int Handle() { return Module().application_window_handle; }

  std::shared_ptr<drawing::DrawingSession> session_;
  std::optional<HostClassRegistration> registration_;
  int host_handle_ = 4242;
};

// The handles behave like a stack. The first attach saves 0 and sets 4242. The second saves 4242
// and sets 5151; -1 counts as true, being VARIANT_TRUE's value. Detaching in reverse order
// restores 4242, then 0.
TEST_F(ApplicationHandle, EachObjectRestoresTheHandleItSaved) {
  auto first = NewObject();
  auto second = NewObject();
  ASSERT_EQ(first->SetHost(com::VARIANT_TRUE), com::S_OK);
  EXPECT_EQ(Handle(), 4242);
  host_handle_ = 5151;
  ASSERT_EQ(second->SetHost(-1), com::S_OK);
  EXPECT_EQ(Handle(), 5151);
  ASSERT_EQ(second->SetHost(com::VARIANT_FALSE), com::S_OK);
  EXPECT_EQ(Handle(), 4242);
  ASSERT_EQ(first->SetHost(com::VARIANT_FALSE), com::S_OK);
  EXPECT_EQ(Handle(), 0);
}

// With nothing saved, detaching writes 0 rather than keeping the earlier 77.
TEST_F(ApplicationHandle, DetachingWithoutAttachingSetsTheUnsavedHandleZero) {
  Module().application_window_handle = 77;
  auto object = NewObject();
  ASSERT_EQ(object->SetHost(com::VARIANT_FALSE), com::S_OK);
  EXPECT_EQ(Handle(), 0);
}

// When the viewer throws, SetHost returns E_UNEXPECTED and leaves the handle at 77, yet the module
// context still holds a host.
TEST_F(ApplicationHandle, StaysWhenTheHostCannotTellItsWindow) {
  Module().application_window_handle = 77;
  host_handle_ = -1;
  auto object = NewObject();
  EXPECT_EQ(object->SetHost(com::VARIANT_TRUE), com::E_UNEXPECTED);
  EXPECT_EQ(Handle(), 77);
  EXPECT_TRUE(Module().context.host);
}

// The handle saved at attach survives ReleaseAll, so detaching still restores 0.
TEST_F(ApplicationHandle, DetachingAfterTheWindowReleasedTheHostStillRestoresIt) {
  auto object = NewObject();
  ASSERT_EQ(object->SetHost(com::VARIANT_TRUE), com::S_OK);
  Module().context.ReleaseAll();  // what closing the window does
  ASSERT_EQ(object->SetHost(com::VARIANT_FALSE), com::S_OK);
  EXPECT_EQ(Handle(), 0);
}

}  // namespace
