#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// Writes four texts from the old land-register records beside every old-parcel label point:
/// the point's name in brackets at the point, the representative owner ("KISI" + " Müşt." for
/// shared ownership) 1.5 text heights below it, the quality 3 and the area 5 heights below it,
/// on the layers "EPARSEL_AD", "PARSEL_MALIK", "PARSEL_NITELIK" and "TAPU_ALAN" (each made when
/// the drawing lacks it). Each text is tagged "MALIKNITELIK" with its point's name; the tagged
/// texts of an earlier run are removed first, other labels on those layers stay. The record is the
/// first of `qrMalik` whose "ada/parsel" equals the point's name ("0/" + name for a name without
/// "/"). Text height: "Malik Yazı Boyu" as stored. With "İlk Harfler Büyük" checked owner and
/// quality are title-cased.
///
/// Errors: a point without a record → the message " HATA:Parsel Bilgisi Tapuda Bulunamadı:" +
/// the key, and the scan goes on; anything else ends the run and is thrown (its registry line
/// shows "Tapu Malik/nitelik Bilgisi Yazılamadı..." + the error's message).
void WriteOwnerAttributes(settings::ModuleContext& context);

}  // namespace parvex::cadastre
