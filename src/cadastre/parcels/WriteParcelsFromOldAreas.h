#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// Writes every old-parcel area outline named "ada/parsel" as a parcel with `spParselYaz`,
/// matched with the old parcel whose label point lies inside it, and stamps it "YPARSEL" with
/// its `ParcelSequence` number (counted from 1 in every run).
///
/// The neighbourhood ids start from the two neighbourhood boxes; with "Mahalle Bilgisini
/// Grafikten Al" checked, the old-neighbourhood outline found for a label point sets both, and
/// a found value stays for the following areas. Sheet numbers are taken as the host delivers
/// them: every sheet met by the area's region, or with `PAFTAAGIRLIKMERKEZI` every sheet met by
/// the point region at the centroid.
///
/// Runs inside its own progress display, closed in every case.
void WriteParcelsFromOldAreas(settings::ModuleContext& context);

}  // namespace parvex::cadastre
