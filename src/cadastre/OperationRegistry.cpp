/*
 * Builds the module's operation table once, from four groups joined in a fixed order, and answers
 * lookups on it. The order of the joined table is the batch order and breaks ties between buttons
 * in a column. Each entry pairs a work function with the guard and texts that RunOperation
 * applies. Lookups go by command-line name, by button or by batch box, or they sort one column by
 * rank. RunButton and RunBatchStep copy the entry's texts and add its caption, so the runner can
 * name the running operation.
 */
#include "cadastre/OperationRegistry.h"

#include <algorithm>
#include <iterator>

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

namespace {

/// The batch steps that write the blocks and parcels, then the structures.
std::vector<Operation> ParcelAndStructureSteps() {
  // Every step here has a batch box. "adaparsel" stores WriteBlocksAndParcels as OperationWork
  // with no adapter, so it picks its own Outcome and is given the RunMode. The three structure
  // steps list a role set and a refusal, so their button refuses with a message when the set
  // selects no layer, and their batch step is skipped without a line. "tescilsiz" sets no roles,
  // so it is never refused. Through WhenDone it gets a closing line only when its work returns
  // true. All five commit their writes in groups (Writes::Kept).
  return {
      {.name = QStringLiteral("adaparsel"),
       .button = BtnAdaparselYaz,
       .caption = QStringLiteral("Ada/Parsel Bilgilerini Yaz"),
       .place = {ButtonArea::LeftColumn},
       .batch_box = cbAdaparsel,
       .work = WriteBlocksAndParcels,
       .guard = {},
       .texts = {.done = parcels_text::kDone, .batch_done = parcels_text::kBatchDone},
       .reads = {cbEskiParselEsle, cxMahGeo, cxEmahAdi, cxYmahAdi}},
      {.name = QStringLiteral("bina"),
       .button = btnBinaYaz,
       .caption = QStringLiteral("Bina Bilgilerini Yaz"),
       .place = {ButtonArea::LeftColumn},
       .batch_box = cbBina,
       .work = Always(WriteBuildings),
       .guard = {.roles = {&LayerSets::Yapi},
                 .refusal = structures_text::kSelectBuildingLayers,
                 .writes = Writes::Kept},
       .texts = {.done = structures_text::kBuildingsDone,
                 .batch_done = structures_text::kBuildingsBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("tecavuz"),
       .button = cxButton1,
       .caption = QStringLiteral("Bina Tecavüzlerini Yaz"),
       .place = {ButtonArea::LeftColumn},
       .batch_box = cbTecavuz,
       .work = Always(WriteBuildingEncroachments),
       .guard = {.roles = {&LayerSets::Yapi},
                 .refusal = structures_text::kSelectBuildingLayers,
                 .writes = Writes::Kept},
       .texts = {.done = structures_text::kEncroachmentsDone,
                 .batch_done = structures_text::kEncroachmentsBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("irtifak"),
       .button = BtnIrtifakYaz,
       .caption = QStringLiteral("İrtifak Bilgilerini Yaz"),
       .place = {ButtonArea::LeftColumn},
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
       .button = btnTescilsizYaz,
       .caption = QStringLiteral("Yol/Dere/Ark Yaz"),
       .place = {ButtonArea::LeftColumn},
       .batch_box = cbTescilsiz,
       .work = WhenDone(WriteUnregisteredWays),
       .guard = {.writes = Writes::Kept},
       .texts = {.done = structures_text::kWaysDone, .batch_done = structures_text::kWaysBatchDone},
       .reads = {cxMahGeo, cxYmahAdi}},
  };
}

/// The batch steps of boundaries and neighbours, then the single boundaries of the review.
std::vector<Operation> BoundaryAndNeighbourOperations() {
  // "sinirlar" clears the log and frames the button run with started and finished lines, each
  // stamped with the time of day. "tabakasinir" prepares its own sets and has only a batch line,
  // so its button ends without a closing message. "komsu" asks its question before it starts and
  // shows the busy cursor. "teksinir" has no batch box and no texts, so it runs only from its own
  // tab and ends silently.
  return {
      {.name = QStringLiteral("sinirlar"),
       .button = cxBtnSinirBul,
       .caption = QStringLiteral("Sınırları Bul"),
       .place = {ButtonArea::RightColumn},
       .batch_box = cbSinirlar,
       .work = Always(ExtractAndCheckBoundaries),
       .guard = {.clears_log = true},
       .texts = {.done = boundaries_text::kDone,
                 .batch_done = boundaries_text::kBatchDone,
                 .started = boundaries_text::kStarted,
                 .finished = boundaries_text::kFinished},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("tabakasinir"),
       .button = cxBtnTabakaSinir,
       .caption = QStringLiteral("Tabakadan Sınır Belirle"),
       .place = {ButtonArea::RightColumn},
       .batch_box = cbTabakaSinir,
       .work = WhenDone(AssignBoundaryTypesFromLayers),
       .guard = {.prepare = Prepare::Own},
       .texts = {.batch_done = neighbours_text::kTypesBatchDone},
       .reads = {cbTabakaSinir}},
      {.name = QStringLiteral("komsu"),
       .button = BtnKomsuYaz,
       .caption = QStringLiteral("Komşuları Yaz"),
       .place = {ButtonArea::RightColumn},
       .batch_box = cbKomsu,
       .work = WriteNeighbours,
       .guard = {.question = neighbours_text::kNeighboursQuestion,
                 .clears_log = true,
                 .busy_cursor = true},
       .texts = {.batch_done = neighbours_text::kBatchParcelNeighboursWritten},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("teksinir"),
       .button = btnTekSinir,
       .caption = QStringLiteral("Tek Sınır Belirle"),
       .place = {ButtonArea::OwnTab},
       .work = Always(AssignSingleBoundaries),
       .guard = {.prepare = Prepare::Own}},
  };
}

/// Duplicate areas, then the points and what is drawn or read at them.
std::vector<Operation> DuplicateAreaAndPointOperations() {
  // None of these has a batch box, so each runs only from its button or by name. "mukerrer" and
  // the entries with a failure prefix show their own failure message and end without a closing
  // line, instead of passing the error on. "noktalar" uses Prepare::Always, so the layer sets are
  // rebuilt on every click. "eskinokta" has rank 1, so in the right column it stands below every
  // rank-0 button.
  return {
      {.name = QStringLiteral("mukerrer"),
       .button = cxButton8,
       .caption = QStringLiteral("Mükerrer Yaz"),
       .place = {ButtonArea::LeftColumn},
       .work = Always(WriteDuplicateAreas),
       .guard = {.writes = Writes::Kept, .failure = {structures_text::kDuplicatesFailure}},
       .reads = {cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("noktalar"),
       .button = BtnNoktaYaz,
       .caption = QStringLiteral("Noktaları Yaz"),
       .place = {ButtonArea::RightColumn},
       .work = Always(WritePoints),
       .guard = {.prepare = Prepare::Always}},
      {.name = QStringLiteral("mkdaire"),
       .button = cxButton6,
       .caption = QStringLiteral("MK İçin Daire At"),
       .place = {ButtonArea::OwnTab},
       .work = Always(DrawPositionErrorCircles),
       .guard = {.failure = {points::text::kCirclesFailure}},
       .texts = {.done = points::text::kCirclesDone},
       .reads = {cxCbMirkullan}},
      {.name = QStringLiteral("olcekmeskun"),
       .button = cxButton2,
       .caption = QStringLiteral("Seçilen Noktalara Ata"),
       .place = {ButtonArea::OwnTab},
       .work = Always(AssignScaleAndSettlement),
       .guard = {.failure = {points::text::kScaleFailure}},
       .texts = {.done = points::text::kScaleDone},
       .reads = {editOlcek, cbMeskun, cxMahGeo, cxEmahAdi}},
      {.name = QStringLiteral("eskinokta"),
       .button = cxButton5,
       .caption = QStringLiteral("Eski Parsellere Nokta At"),
       .place = {ButtonArea::RightColumn, 1},  // below the label row
       .work = Always(GenerateOldParcelPoints),
       .guard = {.prepare = Prepare::Own}},
      {.name = QStringLiteral("icdisalan"),
       .button = cxbtIcDis,
       .caption = QStringLiteral("İç/Dış Alan Oku"),
       .place = {ButtonArea::LeftColumn},
       .work = Always(ReadInsideOutsideAreas),
       .guard = {.failure = {points::text::kAreasFailure}},
       .texts = {.done = points::text::kAreasDone},
       .reads = {cxCbIcDisyeni, cxMahGeo, cxEmahAdi, cxYmahAdi}},
  };
}

/// The labels, the owners and the structure texts, then the manual neighbours.
std::vector<Operation> LabelAndReviewOperations() {
  // "etiket" combines Prepare::Own with a failure prefix: its own preparation runs inside the
  // work, so a failure while preparing is also shown with the prefix. "komsusec" keeps the default
  // guard: the sets are built only if not yet prepared, writes go out as made, and with no failure
  // prefix any error goes on to the caller.
  return {
      {.name = QStringLiteral("etiket"),
       .button = btnEtiket,
       .caption = QStringLiteral("Etiket"),
       .place = {ButtonArea::RightColumn},
       .work = Always(WriteLabels),
       .guard = {.prepare = Prepare::Own, .failure = {labels::text::kLabelsFailure}},
       .texts = {.done = labels::text::kLabelsDone},
       .reads = {cbEtiket, cxMalikLCase, cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("malik"),
       .button = BtnMalikYaz,
       .caption = QStringLiteral("Malik/Nitelik Yaz"),
       .place = {ButtonArea::OwnTab},
       .work = Always(WriteOwnerAttributes),
       .guard = {.failure = {labels::text::kOwnersFailure}},
       .texts = {.done = labels::text::kOwnersDone},
       .reads = {cxMalikLCase, cxMahGeo, cxEmahAdi}},
      {.name = QStringLiteral("muhdesat"),
       .button = cxButton3,
       .caption = QStringLiteral("Bilgileri Oku"),
       .place = {ButtonArea::OwnTab},
       .work = Always(ReadStructureTexts),
       .guard = {.writes = Writes::Kept, .failure = {labels::text::kStructuresFailure}},
       .texts = {.done = labels::text::kStructuresDone},
       .reads = {cbMuhNitelik, cbMuhMalik, cbTcKimlik, cbMuhYil, cbMuhMevki, cxMahGeo, cxYmahAdi}},
      {.name = QStringLiteral("komsusec"),
       .button = btnKomsuSec,
       .caption = QStringLiteral("Komşu Seç"),
       .place = {ButtonArea::OwnTab},
       .work = Always(review::SelectNeighbours),
       .reads = {GridManuelParsel}},
  };
}

}  // namespace

// The table is built on the first call, inside a function-local static, which C++ initialises once
// even when several threads call. Later calls return the same vector, so pointers handed out by
// the Find functions and BatchSlots stay valid.
const std::vector<Operation>& Operations() {
  // One entry per operation; the batch steps stand in batch order.
  static const std::vector<Operation> operations = [] {
    std::vector<Operation> table;
    // The groups are plain function pointers, called in the order listed. Their concatenation sets
    // both the batch order and the registry order used to break rank ties.
    for (std::vector<Operation> (*group)() :
         {ParcelAndStructureSteps, BoundaryAndNeighbourOperations, DuplicateAreaAndPointOperations,
          LabelAndReviewOperations}) {
      // Each group's vector is a temporary, so its entries are moved to the back of the table, not
      // copied.
      std::ranges::move(group(), std::back_inserter(table));
    }
    return table;
  }();
  return operations;
}

void Operation::RunButton(settings::ModuleContext& context) const {
  // Registry entries set no caption inside texts, so the copy takes the button caption. The runner
  // stores it as the running caption, which NothingToWorkOn reports.
  OperationTexts named = texts;
  named.caption = caption;
  RunOperation(work, guard, named, context, RunMode::Button);
}

// This differs from RunButton only in the mode, which picks the batch path: no log clearing, no
// question and no closing message, only the batch line.
void Operation::RunBatchStep(settings::ModuleContext& context) const {
  OperationTexts named = texts;
  named.caption = caption;
  RunOperation(work, guard, named, context, RunMode::Batch);
}

const Operation* FindOperation(const QString& name) {
  // This is a linear search over the table. The first entry with the name wins, and null comes
  // back when none matches.
  for (const Operation& operation : Operations()) {
    if (operation.name == name) return &operation;
  }
  return nullptr;
}

const Operation* FindOperationByButton(const QString& button) {
  // Buttons are matched by control name, first match first, as FindOperation matches names.
  for (const Operation& operation : Operations()) {
    if (operation.button == button) return &operation;
  }
  return nullptr;
}

std::vector<BatchSlot> BatchSlots() {
  std::vector<BatchSlot> result;
  for (const Operation& operation : Operations()) {
    // Entries with an empty batch_box are not batch steps. The result keeps registry order, which
    // is the order the batch runs them in.
    if (!operation.batch_box.isEmpty()) result.push_back({operation.batch_box, &operation});
  }
  return result;
}

QStringList BatchBoxes() {
  QStringList boxes;
  // Boxes come from BatchSlots, so this list and the slots always have the same order.
  for (const BatchSlot& slot : BatchSlots()) boxes << slot.box;
  return boxes;
}

std::vector<const Operation*> ColumnOperations(ButtonArea column) {
  std::vector<const Operation*> operations;
  for (const Operation& operation : Operations()) {
    if (operation.place.area == column) operations.push_back(&operation);
  }
  // The sort is stable and keyed on rank alone, so equal ranks keep registry order. Example for
  // the right column: sinirlar, tabakasinir, komsu, noktalar and etiket (all rank 0) keep their
  // order, and eskinokta (rank 1) moves to the end.
  std::ranges::stable_sort(operations, {},
                           [](const Operation* operation) { return operation->place.rank; });
  return operations;
}

}  // namespace parvex::cadastre
