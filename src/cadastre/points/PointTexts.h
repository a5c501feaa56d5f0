#pragma once

#include <QString>

/// The texts the point operations show, as the surveyor reads them, and the tags they write.
namespace parvex::cadastre::points::text {

// Point registry.
inline const QString kWriting = QStringLiteral("NOKTA BİLGİLERİ YAZILIYOR LÜTFEN BEKLEYİNİZ...");
inline const QString kProgress = QStringLiteral("Nokta Bilgileri Yazılıyor..");
/// i + "/" + n + "_AdaParsel:" + outline name + this.
inline const QString kOutlineProgress = QStringLiteral(" Koordinat bilgileri yazılıyor");
inline const QString kOutlineProgressInfix = QStringLiteral("_AdaParsel:");
inline const QString kDone = QStringLiteral("Yeni Noktalar Yazıldı...");
inline const QString kFailure = QStringLiteral("Nokta işleminde hata oluştu..");
/// " DİKKAT: " + outline name + " PARSELİN " + vertex index + this.
inline const QString kMissingBefore = QStringLiteral(" DİKKAT: ");
inline const QString kMissingInfix = QStringLiteral(" PARSELİN ");
inline const QString kMissingAfter = QStringLiteral(" KÖŞESİNDE NOKTA BULUNAMADI..!!!");
inline const QString kNotAnInteger =
    QStringLiteral("'%1' nokta numarası tam sayı değil; noktanın adası adından çıkarılamadı");
inline const QString kNumberTooLong =
    QStringLiteral("nokta numarası %1 karakter; kayıtta en çok %2 karakter tutulur");
inline const QString kErrorLayer = QStringLiteral("NOKTA_HATA");
inline constexpr int kErrorLayerColour = 10;
inline constexpr double kMarkerRadius = 2.0;

inline const QString kCornerTag = QStringLiteral("PARSELNOKTA");
inline const QString kOsTag = QStringLiteral("OSNOKTA");
inline const QString kStTag = QStringLiteral("STNOKTA");
inline const QString kDetailTag = QStringLiteral("DETAYNOKTA");
inline const QString kControlTag = QStringLiteral("YKN");
inline const QString kOutsideBlocks = QStringLiteral("000");

// Position-error circles.
inline const QString kCirclesDone = QStringLiteral("Maksimum Konum Hatası Daireleri Atıldı...");
inline const QString kCirclesFailure = QStringLiteral("MK Daireleri Atılırken Hata Oluştu...");
/// The tag name of a circle, its value the name of the point at its centre.
inline const QString kCircleTag = QStringLiteral("MKDAIRE");

// Scale and settlement.
inline const QString kSelectPrompt = QStringLiteral("Eski Parsel Noktalarını Seçiniz.");
inline const QString kScaleFilled =
    QStringLiteral(" Eski parselin ölçek ve meskun bilgisi dolduruldu.");
inline const QString kScaleDone = QStringLiteral("Seçilen eski parsel noktalarına uygulandı.");
inline const QString kScaleFailure =
    QStringLiteral("Ölçek-Meskun Bilgileri Atanırken Hata Oluştu...");
inline const QString kBadScale =
    QStringLiteral("Ölçek '%1' bir tam sayı değil (ölçek paydası rakamlarla yazılır, ör. 5000)");
inline const QString kNoParcelField =
    QStringLiteral("'%1' noktasının adında '/' yok; eski ada/parsel okunamadı");
inline const QString kNoOldNeighbourhood = QStringLiteral("Eski mahalle seçilmemiş");
inline const QString kBadNeighbourhood = QStringLiteral("Eski mahalle kodu '%1' bir sayı değil");

// Old-parcel points.
inline const QString kOldLayersMissing =
    QStringLiteral("Eski Parsel Alan ve Eski Parsel Nokta Tabakaları Seçilmemiş!!!");
inline const QString kOldPointLayerIsArea = QStringLiteral(
    "Eski Parsel Nokta Tabakası Eski Parsel Alan Tabakalarından Biri Olamaz!!! Tabaka "
    "silinirse alanlar da silinir.");
/// Layer name + this.
inline const QString kOldPointsDone =
    QStringLiteral(" Tabakasına Eski Parsel Adında Eşleştirme Noktaları Üretilmiştir.");
inline const QString kOldPointsFailure = QStringLiteral("Hata Oluştu...");
inline const QString kNoSuchLayer = QStringLiteral("'%1' adında tabaka yok");

// Inside/outside areas.
inline const QString kInnerLayer = QStringLiteral("TCV_ICALAN");
inline const QString kOuterLayer = QStringLiteral("TCV_DISALAN");
inline const QString kAreasProgress = QStringLiteral("İç-Dış Alanlar Yazılıyor...");
inline const QString kAreasStatus = QStringLiteral("iç/dış alan Bilgileri Yazılıyor...");
inline const QString kAreasDone = QStringLiteral("İÇ-DIŞ ALANLAR YAZILDI");
inline const QString kAreaFailurePrefix = QStringLiteral("PARSELNO:");
inline const QString kAreaFailureInfix = QStringLiteral("__Hata Oluştu!!!...");
inline const QString kAreasFailure = QStringLiteral("Hata Oluştu!!!...");
inline const QString kNoParcelNumber = QStringLiteral("adında parsel numarası yok");
/// An area is written to the row of its parcel; these say when there was none to write to.
inline const QString kNoAreas = QStringLiteral(
    "TCV_ICALAN ve TCV_DISALAN tabakalarında parsel adlı alan yok: iç/dış alan yazılmadı.");
inline const QString kNoAreaRows = QStringLiteral(
    "İç/dış alanların hiçbirinin parseli projede kayıtlı değil: iç/dış alan yazılmadı.");
inline const QString kAreasWithoutRows =
    QStringLiteral("%1 iç/dış alanın parseli projede kayıtlı olmadığından yazılmadı: %2");
inline const QString kAreasAndMore = QStringLiteral(" ve %1 alan daha");

// Scale and settlement, when nothing was filled.
inline const QString kNoOldPointLayer =
    QStringLiteral("Eski parsel nokta tabakası seçilmemiş: ölçek ve meskun bilgisi yazılmadı.");
inline const QString kNoOldPointsPicked = QStringLiteral(
    "Seçilenler arasında eski parsel noktası yok: ölçek ve meskun bilgisi yazılmadı.");
inline const QString kNoScaleRows = QStringLiteral(
    "Seçilen noktaların hiçbirinin eski parseli projede kayıtlı değil: ölçek ve meskun bilgisi "
    "yazılmadı.");
/// Point name + this: its old parcel is matched with no parcel row of the project.
inline const QString kNoOldParcelRow = QStringLiteral(
    " Eski parseli projedeki hiçbir parselle eşleşmemiş: ölçek ve meskun bilgisi yazılmadı.");

}  // namespace parvex::cadastre::points::text
