#include "cadastre/RunCheckedOperations.h"

#include <stdexcept>

#include "cadastre/OperationSupport.h"
#include "cadastre/parcels/WriteBlocks.h"
#include "cadastre/parcels/WriteBlocksAndParcels.h"
#include "host/INCEnumSet.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

static int CountOf(const std::shared_ptr<host::INCEnumSet>& set) { return set ? set->Count() : 0; }

static void BlocksAndParcelsStep(settings::ModuleContext& context) {
  if (context.Window().IsChecked(QStringLiteral("cbEskiParselEsle"))) {
    WriteBlocksFromOldAreas(context);
    return;
  }
  if (CountOf(context.sets.YeniAda) == 0 || CountOf(context.sets.YeniParsel) == 0) return;
  WriteBlocks(context);
  context.Window().AddLog(QStringLiteral("Ada/parsel bilgileri yazıldı"));
}

const std::vector<BatchStep>& BatchSteps() {
  static const std::vector<BatchStep> steps = {
      {QStringLiteral("cbAdaparsel"), QStringLiteral("adaparsel"), BlocksAndParcelsStep},
      {QStringLiteral("cbBina"), QStringLiteral("bina"), {}},
      {QStringLiteral("cbTecavuz"), QStringLiteral("tecavuz"), {}},
      {QStringLiteral("cbIrtifak"), QStringLiteral("irtifak"), {}},
      {QStringLiteral("cbTescilsiz"), QStringLiteral("tescilsiz"), {}},
      {QStringLiteral("cbSinirlar"), QStringLiteral("sinirlar"), {}},
      {QStringLiteral("cbTabakaSinir"), QStringLiteral("tabakasinir"), {}},
      {QStringLiteral("cbKomsu"), QStringLiteral("komsu"), {}},
  };
  return steps;
}

void RunCheckedOperations(settings::ModuleContext& context) {
  context.EnsurePrepared();
  settings::WindowState& window = context.Window();
  try {
    for (const BatchStep& step : BatchSteps()) {
      if (!window.IsChecked(step.check_box)) continue;
      if (!step.run) {
        throw std::runtime_error("the operation '" + step.name.toStdString() +
                                 "' is not available in this build");
      }
      step.run(context);
    }
  } catch (const std::exception& error) {
    window.ShowMessage(QStringLiteral("Hata Oluştu...") + ErrorMessage(error));
    return;
  }
  window.ShowMessage(QStringLiteral("İşaretli işlemler  Tamamlandı"));
}

}  // namespace parvex::cadastre
