#include "cadastre/OperationRegistry.h"

#include "cadastre/boundaries/CheckBoundaries.h"
#include "cadastre/neighbours/BoundaryTypes.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "cadastre/labels/ReadStructureTexts.h"
#include "cadastre/labels/WriteLabels.h"
#include "cadastre/labels/WriteOwnerAttributes.h"
#include "cadastre/parcels/WriteBlocksAndParcels.h"
#include "cadastre/structures/StructureOperations.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/review/SelectNeighbours.h"
#include "settings/Controls.h"

namespace parvex::cadastre {

using namespace settings::ctl;

const std::vector<Operation>& Operations() {
  // One line per operation: name, buttons, batch box, button handler, batch step, controls read.
  static const std::vector<Operation> operations = {
      {QStringLiteral("adaparsel"), {BtnAdaparselYaz}, cbAdaparsel, WriteBlocksAndParcels,
       BlocksAndParcelsStep, {cbEskiParselEsle, cxMahGeo, cxEmahAdi, cxYmahAdi}},
      {QStringLiteral("sinirlar"), {cxBtnSinirBul}, cbSinirlar, FindBoundaries, BoundariesStep, {}},
      {QStringLiteral("tabakasinir"), {cxBtnTabakaSinir}, cbTabakaSinir, BoundaryTypesButton,
       BoundaryTypesStep, {cbTabakaSinir}},
      {QStringLiteral("komsu"), {BtnKomsuYaz}, cbKomsu, WriteNeighbours, NeighboursStep,
       {cxMahGeo, cxYmahAdi}},
      {QStringLiteral("teksinir"), {btnTekSinir}, {}, AssignSingleBoundaries, {}, {}},
      {QStringLiteral("bina"), {btnBinaYaz}, cbBina, WriteBuildingsButton, BuildingsStep, {cxMahGeo, cxYmahAdi}},
      {QStringLiteral("tecavuz"), {cxButton1}, cbTecavuz, WriteBuildingEncroachmentsButton, BuildingEncroachmentsStep, {cxMahGeo, cxYmahAdi}},
      {QStringLiteral("irtifak"), {BtnIrtifakYaz}, cbIrtifak, WriteEasementsButton, EasementsStep, {cxMahGeo, cxYmahAdi}},
      {QStringLiteral("tescilsiz"), {btnTescilsizYaz}, cbTescilsiz, WriteUnregisteredWaysButton, UnregisteredWaysStep, {cxMahGeo, cxYmahAdi}},
      {QStringLiteral("mukerrer"), {cxButton8}, {}, WriteDuplicateAreasButton, {}, {cxMahGeo, cxYmahAdi}},
      {QStringLiteral("noktalar"), {BtnNoktaYaz}, {}, WritePointsButton, {}, {}},
      {QStringLiteral("mkdaire"), {cxButton6}, {}, DrawPositionErrorCircles, {}, {cxCbMirkullan}},
      {QStringLiteral("olcekmeskun"), {cxButton2}, {}, AssignScaleAndSettlement, {},
       {editOlcek, cbMeskun, cxMahGeo, cxEmahAdi}},
      {QStringLiteral("eskinokta"), {cxButton5}, {}, GenerateOldParcelPoints, {}, {}},
      {QStringLiteral("icdisalan"), {cxbtIcDis}, {}, ReadInsideOutsideAreasButton, {},
       {cxCbIcDisyeni, cxMahGeo, cxEmahAdi}},
      {QStringLiteral("etiket"), {btnEtiket}, {}, WriteLabels, {}, {cbEtiket, cxMalikLCase}},
      {QStringLiteral("malik"), {BtnMalikYaz}, {}, WriteOwnerAttributesButton, {}, {cxMalikLCase, cxEmahAdi}},
      {QStringLiteral("muhdesat"), {cxButton3}, {}, ReadStructureTexts, {}, {cbMuhNitelik, cbMuhMalik, cbTcKimlik, cbMuhYil, cbMuhMevki, cxMahGeo, cxYmahAdi}},
      {QStringLiteral("komsusec"), {btnKomsuSec}, {}, review::SelectNeighbours, {}, {GridManuelParsel}},
  };
  return operations;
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
  static const QStringList kBoxes = {cbAdaparsel, cbBina,     cbTecavuz,     cbIrtifak,
                                     cbTescilsiz, cbSinirlar, cbTabakaSinir, cbKomsu};
  std::vector<BatchSlot> result;
  for (const QString& box : kBoxes) {
    const Operation* found = nullptr;
    for (const Operation& operation : Operations()) {
      if (operation.batch_box == box) found = &operation;
    }
    result.push_back({box, found});
  }
  return result;
}

}  // namespace parvex::cadastre
