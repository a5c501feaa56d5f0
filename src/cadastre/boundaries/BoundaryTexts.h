#pragma once

#include <QString>

/// The texts, tags and layer names of boundary extraction and checking, as the surveyor reads
/// them.
namespace parvex::cadastre::boundaries::text {

inline const QString kBoundaryLayer = QStringLiteral("SINIRLAR");
inline const QString kCheckLayer = QStringLiteral("PGSNR_HATA");
inline constexpr int kBoundaryLayerColour = 5;
inline constexpr int kCheckLayerColour = 10;

inline const QString kNeighbourTag = QStringLiteral("KOMSU");
inline const QString kParcelTag = QStringLiteral("YPARSEL");
inline const QString kNeighbourAreaNumber = QStringLiteral("N");
inline const QString kParcelCode = QStringLiteral("P");
inline const QString kNeighbourAreaCode = QStringLiteral("K");
inline const QString kDirectionSeparator = QStringLiteral("W");

inline const QString kExtractCaption = QStringLiteral(" Sınırlar Bulunuyor");
inline const QString kExtractStep = QStringLiteral("%1/%2 Sınırlar Bulunuyor..");
inline const QString kCheckCaption = QStringLiteral(" Sınırlar Kontrol Ediliyor..");
inline const QString kCheckStep = QStringLiteral("%1/%2 Sınırlar Kontrol Ediliyor..");
inline const QString kUncoveredEdge = QStringLiteral(" Nolu parselde sınır hatası");
inline const QString kNotAParcelName = QStringLiteral("'%1' bir parsel adı değil (ada/parsel)");

/// A parcel outline is numbered only when the project holds its row: a tag never claims a row
/// the project does not hold.
inline const QString kNoParcelRows = QStringLiteral(
    "Projede parsel kaydı yok: sınırlar bulunamadı. Önce Ada/Parsel Bilgilerini Yazın.");
/// No new-parcel layer is chosen: nothing is found, and what an earlier run drew stays.
inline const QString kNoParcelLayer =
    QStringLiteral("Yeni parsel tabakası seçilmemiş: sınırlar bulunmadı.");
inline const QString kParcelsWithoutRows =
    QStringLiteral("%1 parsel projede kayıtlı olmadığından sınırları bulunmadı: %2");
inline const QString kAndMore = QStringLiteral(" ve %1 parsel daha");

inline const QString kStarted = QStringLiteral("Başlangıç:");
inline const QString kFinished = QStringLiteral("Bitiş:");
inline const QString kDone = QStringLiteral("Sınırlar bulundu...");
inline const QString kBatchDone = QStringLiteral("Sınırlar bulundu");

}  // namespace parvex::cadastre::boundaries::text
