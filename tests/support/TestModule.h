#pragma once

#include <memory>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "settings/ModuleContext.h"
#include "support/RecordingWindowState.h"

namespace parvex::testing {

/// The module context of a test: the four host objects of a drawing, a recording window and,
/// when given, a data module.
///
///   drawing::DrawingBuilder b;
///   b.Layer("BINA").Outline("101/1/1", {{0, 0}, {0, 5}, {5, 5}, {5, 0}});
///   TestModule module(b.Session(), &dm);
///   module.context.EnsurePrepared();
///   RunSomething(module.context);
///   EXPECT_EQ(module.window.messages, ...);
struct TestModule {
  explicit TestModule(std::shared_ptr<drawing::DrawingSession> drawing,
                      data::TDM* data_module = nullptr)
      : session(std::move(drawing)) {
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.dm = data_module;
    context.window = &window;
  }
  TestModule(const TestModule&) = delete;
  TestModule& operator=(const TestModule&) = delete;

  std::shared_ptr<drawing::DrawingSession> session;
  RecordingWindowState window;
  settings::ModuleContext context;
};

}  // namespace parvex::testing
