/*
 * Sets up and tears down a throwaway sample project for benchmarks. The constructor creates and
 * fills a uniquely named project and opens its drawing. Open wires a fresh data module, the
 * drawing session and the quiet window into the module context. WriteBlocksAndParcels, CountRows
 * and DM use that data module, so Open must come first.
 */
#include "SampleBench.h"

#include <QUuid>

#include "SampleProject.h"
#include "cadastre/RunCheckedOperations.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "settings/OpenProject.h"

namespace parvex::bench {

SampleBench::SampleBench(const data::Instance& instance, int blocks) : instance_(instance) {
  // A random suffix keeps projects of separate runs on one server apart.
  project_ = QStringLiteral("PVX_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
  cli::SampleOptions options;
  options.blocks = blocks;
  cli::Sample sample = cli::MakeSample(options);
  parcels_ = sample.parcels;
  instance_.CreateProject(project_);
  {
    data::TDM fill(instance_);
    fill.Connect(project_);
    cli::FillSampleProject(fill, sample, options.seed);
  }
  session_ =
      drawing::DrawingSession::Open(std::make_shared<drawing::Document>(std::move(sample.drawing)));
}

SampleBench::~SampleBench() {
  // The context points at the data module, so it is released before the module is destroyed.
  context_.ReleaseAll();
  dm_.reset();
  // A failed drop is swallowed because a destructor must not throw.
  try {
    instance_.DropProject(project_);
  } catch (...) {
  }
}

void SampleBench::Open() {
  // Releasing first lets Open be called again, replacing the earlier data module.
  context_.ReleaseAll();
  dm_ = std::make_unique<data::TDM>(instance_);
  context_.host = session_->Main();
  context_.layers = session_->Layers();
  context_.math = session_->Math();
  context_.selection = session_->SelectionSet();
  context_.dm = dm_.get();
  context_.window = &window_;
  settings::OpenProject(context_, project_);
}

bool SampleBench::WriteBlocksAndParcels() {
  window_.SetChecked(QStringLiteral("cbAdaparsel"), true);
  cadastre::RunCheckedOperations(context_);
  // Unchecking afterwards keeps later batch runs from repeating this step.
  window_.SetChecked(QStringLiteral("cbAdaparsel"), false);
  return window_.Failures() == 0 &&
         window_.last_message == QStringLiteral("İşaretli işlemler  Tamamlandı");
}

// Returns -1 when the statement lists no row for the table.
int SampleBench::CountRows(const QString& table) {
  data::Dataset& count = dm_->qrSorgu();
  count.Close();
  count.Open(QStringLiteral("CountProjectRows"));
  int rows = -1;
  for (count.First(); !count.Eof(); count.Next()) {
    if (count.FieldText(QStringLiteral("TABLO")) == table) {
      rows = count.FieldText(QStringLiteral("ADET")).toInt();
    }
  }
  count.Close();
  return rows;
}

}  // namespace parvex::bench
