#pragma once

#include <QString>
#include <memory>

#include "QuietWindow.h"
#include "data/Instance.h"
#include "settings/ModuleContext.h"

namespace parvex::data {
class TDM;
}
namespace parvex::drawing {
class DrawingSession;
}

namespace parvex::bench {

/// The sample renewal project of `blocks` blocks (about 20 parcels each) as a new project of
/// `instance` with its drawing open: what a benchmark of an operation on the sample sets up
/// before it measures. The project is dropped when this ends.
class SampleBench {
 public:
  SampleBench(const data::Instance& instance, int blocks);
  ~SampleBench();
  SampleBench(const SampleBench&) = delete;
  SampleBench& operator=(const SampleBench&) = delete;

  /// Opens the project as the window opens it: a data module, the module context over the
  /// drawing and a quiet window.
  void Open();
  /// Writes the blocks and parcels (the batch step "Ada/Parsel"); false when the run failed.
  bool WriteBlocksAndParcels();
  /// Rows of a project table (a name of the statement "CountProjectRows").
  int CountRows(const QString& table);

  int Parcels() const { return parcels_; }
  settings::ModuleContext& Context() { return context_; }
  QuietWindow& Window() { return window_; }
  data::TDM& DM() { return *dm_; }

 private:
  data::Instance instance_;
  QString project_;
  int parcels_ = 0;
  std::shared_ptr<drawing::DrawingSession> session_;
  std::unique_ptr<data::TDM> dm_;
  QuietWindow window_;
  settings::ModuleContext context_;
};

}  // namespace parvex::bench
