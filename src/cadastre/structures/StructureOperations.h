#pragma once

namespace parvex::settings {
struct ModuleContext;
}

/// \file
/// What the structure buttons and batch steps do around their operations: the guard, the
/// preconditions and the closing message or log line.
namespace parvex::cadastre {

/// "Bina Bilgilerini Yaz" and the batch step `cbBina`.
void WriteBuildingsButton(settings::ModuleContext& context);
void BuildingsStep(settings::ModuleContext& context);

/// "Bina Tecavüzlerini Yaz" and the batch step `cbTecavuz`.
void WriteBuildingEncroachmentsButton(settings::ModuleContext& context);
void BuildingEncroachmentsStep(settings::ModuleContext& context);

/// "İrtifak Bilgilerini Yaz" and the batch step `cbIrtifak`.
void WriteEasementsButton(settings::ModuleContext& context);
void EasementsStep(settings::ModuleContext& context);

/// "Yol/Dere/Ark Yaz" and the batch step `cbTescilsiz`.
void WriteUnregisteredWaysButton(settings::ModuleContext& context);
void UnregisteredWaysStep(settings::ModuleContext& context);

/// "Mükerrer Yaz".
void WriteDuplicateAreasButton(settings::ModuleContext& context);

}  // namespace parvex::cadastre
