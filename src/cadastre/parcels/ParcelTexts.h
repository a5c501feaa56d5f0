/*
 * Holds the fixed Turkish texts that block and parcel writing shows in the status line, progress
 * display, log and message boxes, plus the tag names stamped on written outlines. Failure texts
 * are built by concatenation: a prefix or name, then one of the failure suffixes, then the error
 * message. Their leading and trailing spaces therefore matter.
 */
#pragma once

#include <QString>

/// The texts blocks and parcels writing shows, as the surveyor reads them.
namespace parvex::cadastre::parcels::text {

inline const QString kDone = QStringLiteral("ada/parsel bilgileri yazıldı...");
inline const QString kBatchDone = QStringLiteral("Ada/parsel bilgileri yazıldı");
// `kNotAParcelBefore` + outline name + `kNotAParcelAfter` make up the log line for an outline
// whose name is not a parcel number.
inline const QString kNotAParcelBefore = QStringLiteral("---");
/// What was missing when nothing could be written.
inline const QString kNoBlockOrParcelLayer =
    QStringLiteral("Yeni ada ya da yeni parsel tabakası seçilmemiş: hiçbir ada/parsel yazılmadı.");
inline const QString kNoBlocks =
    QStringLiteral("Yeni ada tabakalarında ada sınırı bulunamadı: hiçbir ada/parsel yazılmadı.");
inline const QString kNoParcels = QStringLiteral(
    "Adaların içinde yeni parsel tabakalarında parsel sınırı bulunamadı: hiçbir parsel "
    "yazılmadı.");
inline const QString kNotAParcelAfter = QStringLiteral("--- Bu alan Parsel Değil!!!");
inline const QString kParcelFailurePrefix = QStringLiteral("PARSELNO:");
inline const QString kObjectFailure = QStringLiteral("__Hata Oluştu!!!...");
inline const QString kBlockFailure = QStringLiteral(" Ada da Hata Oluştu!!!...");
inline const QString kFailure = QStringLiteral("Hata Oluştu!!!...");
inline const QString kLabelInBlockRoute = QStringLiteral(" Eski YeniPARSELNO:");
inline const QString kLabelInAreaRoute = QStringLiteral(" Eski PARSELNO:");
inline const QString kWritingParcels = QStringLiteral("Parsel Bilgileri Yazılıyor...");
inline const QString kWritingBlocks = QStringLiteral("Ada Bilgileri Yazılıyor...");
inline const QString kBlocksWritten = QStringLiteral("Ada Bilgileri Yazıldı!!!");
inline const QString kBlockProgress = QStringLiteral("Ada/Parsel Bilgileri Yazılıyor..");
inline const QString kMatchingProgress = QStringLiteral(" Eski Parsel Bilgileri Eşleştiriliyor");
// Two placeholders, filled in order by `QString::arg`.
inline const QString kMatchingStep = QStringLiteral("%1/%2 Parseller Eşleştiriliyor..");
inline const QString kArranging = QStringLiteral("Bilgiler Düzenleniyor Lütfen Bekleyiniz...");

// %1 takes the block count and %2 the parcel count, in that order.
inline const QString kWithoutNeighbourhood = QStringLiteral(
    "%1 ada ve %2 parsel mahalle bilgisi olmadan yazıldı (mahalle alanı dışında ya "
    "da mahalle seçilmemiş)");

// Tag names that `StampTag` writes on parcel and block outlines, together with their sequence
// numbers.
inline const QString kParcelTag = QStringLiteral("YPARSEL");
inline const QString kBlockTag = QStringLiteral("YADA");

}  // namespace parvex::cadastre::parcels::text
