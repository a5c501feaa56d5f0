#include "cadastre/OperationRegistry.h"

#include "cadastre/boundaries/BoundaryTexts.h"
#include "cadastre/boundaries/CheckBoundaries.h"
#include "cadastre/labels/LabelTexts.h"
#include "cadastre/labels/ReadStructureTexts.h"
#include "cadastre/labels/WriteLabels.h"
#include "cadastre/labels/WriteOwnerAttributes.h"
#include "cadastre/neighbours/BoundaryTypes.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "cadastre/parcels/ParcelTexts.h"
#include "cadastre/parcels/WriteBlocksAndParcels.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/points/PointTexts.h"
#include "cadastre/review/SelectNeighbours.h"
#include "cadastre/structures/StructureTexts.h"
#include "cadastre/structures/WriteBuildings.h"
#include "cadastre/structures/WriteDuplicateAreas.h"
#include "cadastre/structures/WriteEasements.h"
#include "cadastre/structures/WriteUnregisteredWays.h"
#include "settings/Controls.h"

namespace parvex::cadastre {

using namespace settings::ctl;
using settings::LayerSets;
namespace parcels_text = parcels::text;
namespace boundaries_text = boundaries::text;
namespace neighbours_text = neighbours::text;
namespace structures_text = structures::text;

const std::vector<Operation>& Operations() {
  // One entry per operation; the batch steps stand in batch order.
  static const std::vector<Operation> operations = {
      {.name = QStringLiteral("adaparsel"),
       .buttons = {BtnAdaparselYaz},
       .batch_box = cbAdaparsel,
       .work = WriteBlocksAndParcels,
       .guard = {},
       .texts = {.done = parcels_text::kDone, .batch_done = parcels_text::kBatchDone},
       .reads = {cbEskiParselEsle, cxMahGeo, cxEmahAdi, cxYmahAdi}},
      {.name = QStringLiteral("bina"),
       .buttons = {btnBinaYaz},
       .batch_box = cbBina,
       .work = Always(WriteBuildings),
       .guard = {.roles = {&LayerSets::Yapi},
                 .refusal = structures_text::kSelectBuildingLayers,
                 .writes = Writes::Kept},
       .texts = {.done = structures_text::kBuildingsDone,
                 .batch_done = structures_text::kBuildingsBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("tecavuz"),
       .buttons = {cxButton1},
       .batch_box = cbTecavuz,
       .work = Always(WriteBuildingEncroachments),
       .guard = {.roles = {&LayerSets::Yapi},
                 .refusal = structures_text::kSelectBuildingLayers,
                 .writes = Writes::Kept},
       .texts = {.done = structures_text::kEncroachmentsDone,
                 .batch_done = structures_text::kEncroachmentsBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("irtifak"),
       .buttons = {BtnIrtifakYaz},
       .batch_box = cbIrtifak,
       .work = Always(WriteEasements),
       .guard = {.roles = {&LayerSets::Irtifak},
                 .refusal = structures_text::kSelectEasementLayers,
                 .writes = Writes::Kept,
                 .failure = {structures_text::kEasementsFailure}},
       .texts = {.done = structures_text::kEasementsDone,
                 .batch_done = structures_text::kEasementsBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("tescilsiz"),
       .buttons = {btnTescilsizYaz},
       .batch_box = cbTescilsiz,
       .work = WhenDone(WriteUnregisteredWays),
       .guard = {.writes = Writes::Kept},
       .texts = {.done = structures_text::kWaysDone, .batch_done = structures_text::kWaysBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("sinirlar"),
       .buttons = {cxBtnSinirBul},
       .batch_box = cbSinirlar,
       .work = Always(ExtractAndCheckBoundaries),
       .guard = {.clears_log = true},
       .texts = {.done = boundaries_text::kDone,
                 .batch_done = boundaries_text::kBatchDone,
                 .started = boundaries_text::kStarted,
                 .finished = boundaries_text::kFinished},
       .reads = {}},
      {.name = QStringLiteral("tabakasinir"),
       .buttons = {cxBtnTabakaSinir},
       .batch_box = cbTabakaSinir,
       .work = WhenDone(AssignBoundaryTypesFromLayers),
       .guard = {.prepare = Prepare::Own},
       .texts = {.batch_done = neighbours_text::kTypesBatchDone},
       .reads = {cbTabakaSinir}},
      {.name = QStringLiteral("komsu"),
       .buttons = {BtnKomsuYaz},
       .batch_box = cbKomsu,
       .work = WriteNeighbours,
       .guard = {.question = neighbours_text::kNeighboursQuestion,
                 .clears_log = true,
                 .busy_cursor = true},
       .texts = {.batch_done = neighbours_text::kBatchParcelNeighboursWritten},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("teksinir"),
       .buttons = {btnTekSinir},
       .work = Always(AssignSingleBoundaries),
       .guard = {.prepare = Prepare::Own}},
      {.name = QStringLiteral("mukerrer"),
       .buttons = {cxButton8},
       .work = Always(WriteDuplicateAreas),
       .guard = {.writes = Writes::Kept, .failure = {structures_text::kDuplicatesFailure}},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("noktalar"),
       .buttons = {BtnNoktaYaz},
       .work = Always(WritePoints),
       .guard = {.prepare = Prepare::Always}},
      {.name = QStringLiteral("mkdaire"),
       .buttons = {cxButton6},
       .work = Always(DrawPositionErrorCircles),
       .guard = {.failure = {points::text::kCirclesFailure}},
       .texts = {.done = points::text::kCirclesDone},
       .reads = {cxCbMirkullan}},
      {.name = QStringLiteral("olcekmeskun"),
       .buttons = {cxButton2},
       .work = Always(AssignScaleAndSettlement),
       .guard = {.failure = {points::text::kScaleFailure}},
       .texts = {.done = points::text::kScaleDone},
       .reads = {editOlcek, cbMeskun, cxMahGeo, cxEmahAdi}},
      {.name = QStringLiteral("eskinokta"),
       .buttons = {cxButton5},
       .work = Always(GenerateOldParcelPoints),
       .guard = {.prepare = Prepare::Own}},
      {.name = QStringLiteral("icdisalan"),
       .buttons = {cxbtIcDis},
       .work = Always(ReadInsideOutsideAreas),
       .guard = {.failure = {points::text::kAreasFailure}},
       .texts = {.done = points::text::kAreasDone},
       .reads = {cxCbIcDisyeni, cxMahGeo, cxEmahAdi}},
      {.name = QStringLiteral("etiket"),
       .buttons = {btnEtiket},
       .work = Always(WriteLabels),
       .guard = {.prepare = Prepare::Own, .failure = {labels::text::kLabelsFailure}},
       .texts = {.done = labels::text::kLabelsDone},
       .reads = {cbEtiket, cxMalikLCase}},
      {.name = QStringLiteral("malik"),
       .buttons = {BtnMalikYaz},
       .work = Always(WriteOwnerAttributes),
       .guard = {.failure = {labels::text::kOwnersFailure}},
       .texts = {.done = labels::text::kOwnersDone},
       .reads = {cxMalikLCase, cxEmahAdi}},
      {.name = QStringLiteral("muhdesat"),
       .buttons = {cxButton3},
       .work = Always(ReadStructureTexts),
       .guard = {.writes = Writes::Kept, .failure = {labels::text::kStructuresFailure}},
       .texts = {.done = labels::text::kStructuresDone},
       .reads = {cbMuhNitelik, cbMuhMalik, cbTcKimlik, cbMuhYil, cbMuhMevki, cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("komsusec"),
       .buttons = {btnKomsuSec},
       .work = Always(review::SelectNeighbours),
       .reads = {GridManuelParsel}},
  };
  return operations;
}

void Operation::RunButton(settings::ModuleContext& context) const {
  RunOperation(work, guard, texts, context, RunMode::Button);
}

void Operation::RunBatchStep(settings::ModuleContext& context) const {
  RunOperation(work, guard, texts, context, RunMode::Batch);
}

const Operation* FindOperation(const QString& name) {
  for (const Operation& operation : Operations()) {
    if (operation.name == name) return &operation;
  }
  return nullptr;
}

const Operation* FindOperationByButton(const QString& button) {
  for (const Operation& operation : Operations()) {
    if (operation.buttons.contains(button)) return &operation;
  }
  return nullptr;
}

std::vector<BatchSlot> BatchSlots() {
  std::vector<BatchSlot> result;
  for (const Operation& operation : Operations()) {
    if (!operation.batch_box.isEmpty()) result.push_back({operation.batch_box, &operation});
  }
  return result;
}

}  // namespace parvex::cadastre
