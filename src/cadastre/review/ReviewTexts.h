#pragma once

#include <QString>

/// The texts of the review tabs "Kontrol" and "Manuel Komşu Belirle", as the surveyor reads them.
namespace parvex::cadastre::review::text {

// Zoom to parcel.
inline const QString kParcelNotInDrawing =
    QStringLiteral("%1 parseli çizimde %2 tabakasında bulunamadı.");
inline const QString kParcelWithoutLayer =
    QStringLiteral("%1 parselinin tabakası bilinmiyor; çizimde gösterilemiyor.");

// "Komşu Seç".
inline const QString kPickNeighbour = QStringLiteral("Komşu Alanı Seçiniz");
inline const QString kWrongLayer =
    QStringLiteral("Seçilen obje Parsel veya Komşu tabakalarında olmalı!!!");
inline const QString kChooseParcelFirst =
    QStringLiteral("Komşu eklenecek parsel yok: önce parsel listesinden bir parsel seçiniz.");
inline const QString kParcelNotListed = QStringLiteral("%1 parseli parsel listesinde yok.");
/// A parcel named without its neighbourhood while the list holds that name in several.
inline const QString kParcelInSeveralNeighbourhoods = QStringLiteral(
    "%1 parseli listede birden çok mahallede var; mahalle adıyla yazınız (mahalle/ada/parsel).");
inline const QString kPickedWithoutName =
    QStringLiteral("Seçilen objenin adı yok; komşu olarak yazılmadı.");
inline const QString kFailure = QStringLiteral("Hata Oluştu...");

// Edits in the review grids.
inline const QString kEmptyNeighbourName = QStringLiteral("Komşu adı boş olamaz.");
inline const QString kUnknownBoundaryType =
    QStringLiteral("%1 diye bir sınır tipi yok; listeden bir sınır tipi seçiniz.");
inline const QString kNotADirection =
    QStringLiteral("\"%1\" bir yön değil; K, D, G, B, KB, KD, GD, GB veya Yok yazınız.");
inline const QString kNotANumber = QStringLiteral("\"%1\" bir tam sayı değil.");
inline const QString kTooLong = QStringLiteral("%1 en çok %2 karakter olabilir (%3 yazıldı).");
inline const QString kConflict = QStringLiteral(
    "Bu satır siz düzenlerken başka bir yerde değiştirilmiş ya da silinmiş; değişikliğiniz "
    "kaydedilmedi. Listeyi yenileyip yeniden deneyiniz.");
inline const QString kNotSaved = QStringLiteral("Değişiklik kaydedilemedi: %1");

}  // namespace parvex::cadastre::review::text
