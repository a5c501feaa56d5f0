#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// Draws where the areas of the duplicate-area layer overlap new parcels on a renewed
/// "PGMUKERRER_ALN" and records each overlap with both areas and whether the whole parcel lies
/// in the duplicate area; shows nothing when it ends normally.
/// \throws any failure (its registry line shows it as "Mükerrer Alan Bilgisi Yazılamadı.").
void WriteDuplicateAreas(settings::ModuleContext& context);

}  // namespace parvex::cadastre
