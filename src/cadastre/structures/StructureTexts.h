/*
 * Holds the fixed Turkish texts of the structure operations, grouped by operation. They cover
 * button messages, batch log lines, progress captions, failure suffixes, row tags and the names of
 * drawn layers and objects. Each is an inline constant, so every including file shares one
 * definition. Texts holding %1 or %2 are filled by the callers with QString::arg.
 */
#pragma once

#include <QString>

/// The texts the structure operations show, as the surveyor reads them.
namespace parvex::cadastre::structures::text {

// Buildings.
inline const QString kSelectBuildingLayers = QStringLiteral("Bina Tabakalarını Seçiniz...");
// The form ending in "..." is what the button shows as a message; the plain form below goes to the
// log from the batch step.
inline const QString kBuildingsDone = QStringLiteral("Bina bilgileri yazıldı...");
inline const QString kBuildingsBatchDone = QStringLiteral("Bina bilgileri yazıldı");
inline const QString kBuildingsProgress = QStringLiteral("Bina Bilgileri Yazılıyor..");
inline const QString kBuildingFailure = QStringLiteral(": Bina Bilgisi Yazılamadı.");
// Appended directly to the building's name in the log line, so it opens with a space.
inline const QString kBuildingOutside = QStringLiteral(" Bina Parselin DIŞINDA....");
// Tag each written building row is marked with through CallThenTag.
inline const QString kBuildingTag = QStringLiteral("BINA");
/// A building is written with the parcel it stands in: without parcel rows it would have none.
inline const QString kNoParcelRowsForBuildings = QStringLiteral(
    "Projede parsel kaydı yok: bina bilgileri yazılmadı. Önce Ada/Parsel Bilgilerini Yazın.");

// Building encroachments.
inline const QString kEncroachmentsDone =
    QStringLiteral("Bina Tecavüz bilgileri yazıldı.BINA_TECAVUZ Tabakasına Eklendi...");
inline const QString kEncroachmentsBatchDone =
    QStringLiteral("Bina Tecavüz bilgileri yazıldı.BINA_TECAVUZ Tabakasına Eklendi");
inline const QString kEncroachmentsProgress = QStringLiteral("Bina Tecavüz Bilgileri Yazılıyor..");
// Filled with the building's index and the building count: the 3rd of 40 shows "3/40 Tecavüzler
// Bulunuyor..".
inline const QString kEncroachmentStep = QStringLiteral("%1/%2 Tecavüzler Bulunuyor..");
inline const QString kEncroachmentFailure = QStringLiteral(": Tecavüz Bilgisi Yazılamadı.");
// Layer the encroachment polygons are drawn on; it is renewed at each run, so an earlier run's
// drawings are not repeated.
inline const QString kEncroachmentLayer = QStringLiteral("BINA_TECAVUZ");
// Stands between the counter and the building name in each polygon's name: the second encroachment
// of "12/34/5" is named "2T12/34/5".
inline const QString kEncroachmentInfix = QStringLiteral("T");

// Easements.
inline const QString kSelectEasementLayers = QStringLiteral("İrtifak Tabakalarını Seçiniz...");
inline const QString kEasementsDone = QStringLiteral("İrtifak bilgileri yazıldı...");
inline const QString kEasementsBatchDone = QStringLiteral("İrtifak bilgileri yazıldı");
inline const QString kEasementsProgress = QStringLiteral("İrtifak Bilgileri Yazılıyor..");
inline const QString kEasementPieceProgress = QStringLiteral("  İrtifak Bilgileri Yazılıyor..");
inline const QString kEasementFailure = QStringLiteral("__Irtifak Bilgileri Yazılamadı.");
inline const QString kEasementsFailure = QStringLiteral("Irtifak Bilgileri Yazılamadı.");
inline const QString kEasementLayer = QStringLiteral("PGIRTIFAK_ALN");
inline const QString kEasementPiecePrefix = QStringLiteral("IR_");
inline const QString kEasementSuffix = QStringLiteral("/I");
inline const QString kEasementTag = QStringLiteral("IRTIFAK");

// Unregistered roads, streams and channels.
inline const QString kSelectWayLayers =
    QStringLiteral(" Tescilsiz Yol/dere/ark tabakalarından en az birini seçiniz.");
// Shown only when WriteUnregisteredWays returns true.
inline const QString kWaysDone = QStringLiteral("Tescilsiz Yol/Dere/Ark bilgileri yazıldı...");
inline const QString kWaysBatchDone = QStringLiteral("Tescilsiz yol/dere/ark bilgileri yazıldı");
inline const QString kWaysProgress = QStringLiteral("Tescilsiz Yol/Dere/Ark Bilgileri Yazılıyor..");
inline const QString kWayFailure = QStringLiteral(": Tescilsiz Yol/dere/ark Bilgisi Yazılamadı.");
inline const QString kWayTag = QStringLiteral("TESCILSIZ");
inline const QString kRoad = QStringLiteral("Yol");
inline const QString kStream = QStringLiteral("Dere");
inline const QString kChannel = QStringLiteral("Ark");

// Duplicate areas.
inline const QString kDuplicatesFailure = QStringLiteral("Mükerrer Alan Bilgisi Yazılamadı.");
inline const QString kDuplicateLayer = QStringLiteral("PGMUKERRER_ALN");
inline const QString kDuplicatePrefix = QStringLiteral("MKR");

// Names that cannot be read.
inline const QString kNotABuildingName =
    QStringLiteral("ad \"ada/parsel/bina no\" biçiminde değil (%1 alan)");
// Here %1 takes the whole name, while the building-name text above takes the field count;
// RequireBlockParcel and ParseBuildingName fill them.
inline const QString kNotAParcelName = QStringLiteral("'%1' adı \"ada/parsel\" biçiminde değil");

}  // namespace parvex::cadastre::structures::text
