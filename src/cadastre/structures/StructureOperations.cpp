/*
 * Wraps each structure operation for two callers. The button form prepares the context, refuses
 * with a message when the layer set it needs selects no layer, runs the operation and closes with
 * a message. The batch-step form skips silently in that case and closes with a log line instead.
 * Steps never call EnsurePrepared, so the layer sets must already be prepared when they run. For
 * the unregistered ways, the closing text follows only a true result of WriteUnregisteredWays.
 */
#include "cadastre/structures/StructureOperations.h"

#include "cadastre/structures/StructureSupport.h"
#include "cadastre/structures/StructureTexts.h"
#include "cadastre/structures/WriteBuildings.h"
#include "cadastre/structures/WriteDuplicateAreas.h"
#include "cadastre/structures/WriteEasements.h"
#include "cadastre/structures/WriteUnregisteredWays.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = structures::text;
using structures::SelectsLayers;

void WriteBuildingsButton(settings::ModuleContext& context) {
  // Prepares first, because WriteBuildings requires prepared layer sets and the check below reads
  // one of them.
  context.EnsurePrepared();
  if (!SelectsLayers(context.sets.Yapi)) {
    context.Window().ShowMessage(text::kSelectBuildingLayers);
    return;
  }
  WriteBuildings(context);
  context.Window().ShowMessage(text::kBuildingsDone);
}

void BuildingsStep(settings::ModuleContext& context) {
  // With no building layer selected the step does nothing and shows nothing.
  if (!SelectsLayers(context.sets.Yapi)) return;
  WriteBuildings(context);
  context.Window().AddLog(text::kBuildingsBatchDone);
}

void WriteBuildingEncroachmentsButton(settings::ModuleContext& context) {
  context.EnsurePrepared();
  if (!SelectsLayers(context.sets.Yapi)) {
    context.Window().ShowMessage(text::kSelectBuildingLayers);
    return;
  }
  WriteBuildingEncroachments(context);
  context.Window().ShowMessage(text::kEncroachmentsDone);
}

void BuildingEncroachmentsStep(settings::ModuleContext& context) {
  // Checks the building layers too, because encroachments are searched for building by building.
  if (!SelectsLayers(context.sets.Yapi)) return;
  WriteBuildingEncroachments(context);
  context.Window().AddLog(text::kEncroachmentsBatchDone);
}

void WriteEasementsButton(settings::ModuleContext& context) {
  context.EnsurePrepared();
  if (!SelectsLayers(context.sets.Irtifak)) {
    context.Window().ShowMessage(text::kSelectEasementLayers);
    return;
  }
  WriteEasements(context);
  context.Window().ShowMessage(text::kEasementsDone);
}

void EasementsStep(settings::ModuleContext& context) {
  if (!SelectsLayers(context.sets.Irtifak)) return;
  WriteEasements(context);
  context.Window().AddLog(text::kEasementsBatchDone);
}

void WriteUnregisteredWaysButton(settings::ModuleContext& context) {
  context.EnsurePrepared();
  if (WriteUnregisteredWays(context)) context.Window().ShowMessage(text::kWaysDone);
}

void UnregisteredWaysStep(settings::ModuleContext& context) {
  // There is no layer check here, and nothing is logged when WriteUnregisteredWays returns false.
  if (WriteUnregisteredWays(context)) context.Window().AddLog(text::kWaysBatchDone);
}

// Runs the operation alone: there is no preparation, layer check or closing message here.
void WriteDuplicateAreasButton(settings::ModuleContext& context) { WriteDuplicateAreas(context); }

}  // namespace parvex::cadastre
