#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// "Bilgileri Oku": records the structures (muhdesat) drawn as texts in the new parcels with
/// `spMuhdesatYaz` (its registry line then shows "Muhdesat Bilgileri Parsellere İşlendi.").
///
/// Every quality text (layer of "Nitelik", read only when its box is checked) marks one
/// structure and gives one call, for the new parcel whose outline contains the text's point
/// (the first such parcel in drawing order; a text in no parcel gives none). The owner,
/// identity number, year and locality of the call are the texts on the layers of the checked
/// boxes "Malik", "Tc Kimlik", "Yıl" and "Mevkii" whose points lie inside that parcel, the last
/// delivered of each kind winning; a kind without text stays empty (the year NULL). The new
/// neighbourhood id comes from "Yeni Mahalle Adı", or with "Mahalle Bilgisini Grafikten Al"
/// checked from the new-neighbourhood outline that contains the quality text (the previous id
/// stays when none does).
///
/// Errors: a structure whose parcel name has no "/" or whose year is not a whole number is set
/// aside (a log line names its quality text's layer, name and drawing position with the
/// reason, counted as a failure) and the others are recorded. Any other failure (a missing
/// neighbourhood id, a database or host error) ends the run and is thrown; its registry line
/// shows it as "Muhdesat Bilgileri Okunurken Hata Oluştu..." + the error's message and keeps
/// the calls made before it. \pre the layer sets are prepared.
void ReadStructureTexts(settings::ModuleContext& context);

}  // namespace parvex::cadastre
