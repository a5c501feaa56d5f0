/*
 * Holds the engine's refusal messages as inline constants, so every translation unit shares one
 * instance of each. Callers fill the %N placeholders with QString::arg, as in
 * kSetElementOutOfRange.arg(index).arg(Count()), and throw the result as a host::HostError. The
 * GEOS texts go through GeosContext::Fail instead, which appends the library's last message.
 */
#pragma once

#include <QString>

/// The Turkish texts of the drawing engine's refusals: what an operation shows after its own
/// message when a host call fails ("… Yazılamadı: " followed by one of these).
namespace parvex::drawing::text {

// Layers and objects of the document.
inline const QString kInvalidLayerIndex = QStringLiteral("Geçersiz tabaka numarası: %1");
// %1 takes a layer index and %2 a layer name, which the text shows in quotes.
inline const QString kLayerIndexTaken = QStringLiteral("%1 numaralı tabaka \"%2\" tabakasına ait");
inline const QString kNoLayerAtIndex = QStringLiteral("%1 numaralı tabaka yok");
// AddLayerTo raises this when the name is empty after trimming, so a name of only spaces is
// refused too.
inline const QString kLayerNeedsName = QStringLiteral("Tabakanın bir adı olmalı");
// LayerManager::DeleteLayer raises this for index 0 before any lookup, so layer 0 cannot be
// removed.
inline const QString kLayerZeroKept = QStringLiteral("0 tabakası silinemez");
inline const QString kInvalidObjectPosition = QStringLiteral("Geçersiz nesne numarası: %1");
// EntityHolder::View throws this with the position when the document has no object there.
inline const QString kNoObjectAt = QStringLiteral("%1 numaralı nesne yok");

// Object scans and object holders.
inline const QString kNoScanOpen = QStringLiteral("Açık nesne taraması yok");
inline const QString kScanDeliveredNothing =
    QStringLiteral("Nesne taraması henüz bir nesne vermedi");
inline const QString kNoScanToEnd = QStringLiteral("Bitirilecek açık nesne taraması yok");
inline const QString kEmptyHolderNotWritten = QStringLiteral("Boş nesne tutucusu yazılamaz");
inline const QString kEmptyHolderNotAdded = QStringLiteral("Boş nesne tutucusu eklenemez");
inline const QString kNoObjectToUpdate = QStringLiteral("Güncellenecek %1 numaralı nesne yok");
inline const QString kNoObjectToDelete = QStringLiteral("Silinecek %1 numaralı nesne yok");
inline const QString kForeignObject = QStringLiteral("Nesne bu çizimin programına ait değil");
inline const QString kForeignPickHolder =
    QStringLiteral("Seçim tutucusu bu çizimin programına ait değil");
// NeedVertices uses this for an unfilled holder. A filled holder with an empty path gets
// kObjectWithoutVertices instead, filled with the object's name.
inline const QString kEmptyHolder = QStringLiteral("Nesne tutucusu boş");
inline const QString kObjectWithoutVertices = QStringLiteral("\"%1\" nesnesinin köşe noktası yok");
// GetIntProperty raises this with the requested number for anything other than 0, 1 and 2.
inline const QString kUnknownIntProperty = QStringLiteral("Bilinmeyen tamsayı özelliği: %1");
inline const QString kNoDrawingToOpen = QStringLiteral("Açılacak çizim yok");

// Making objects.
inline const QString kCircleRadius =
    QStringLiteral("Dairenin yarıçapı sıfırdan büyük olmalı, %1 olamaz");
inline const QString kOnlyTextHasInsertionPoint =
    QStringLiteral("Yalnızca yazı nesnesinin yerleştirme noktası vardır");
inline const QString kDirectionNeedsTwoPoints =
    QStringLiteral("Bir doğrultu boyunca nokta için iki farklı nokta gerekir");

// Picks.
inline const QString kNoObjectAtPick = QStringLiteral("Seçilen %1 numaralı nesne yok");
inline const QString kPickedOutOfRange =
    QStringLiteral("Seçilen nesne %1 aralık dışında (%2 nesne seçildi)");
inline const QString kPickedObjectGone = QStringLiteral("Seçilen %1 numaralı nesne artık yok");
// QString::arg replaces every occurrence of the lowest-numbered placeholder, so the first argument
// fills both %1 and the second fills both %2.
inline const QString kPickNamesNoObject = QStringLiteral(
    "%1:%2 seçimi burada seçilebilecek bir nesne belirtmiyor (\"%1\" tabakasında "
    "istenen türlerden \"%2\" adında nesne yok)");

// Lists the host hands out.
inline const QString kSetElementOutOfRange =
    QStringLiteral("Küme öğesi %1 aralık dışında (kümede %2 öğe var)");
// Like kSetElementOutOfRange in EnumSet::Item, these take the requested position first and the
// count second.
inline const QString kVertexOutOfRange =
    QStringLiteral("Köşe noktası %1 aralık dışında (çoklu çizginin %2 köşe noktası var)");
inline const QString kRingOutOfRange = QStringLiteral("Halka %1 aralık dışında (%2 halka var)");
inline const QString kPieceOutOfRange = QStringLiteral("Parça %1 aralık dışında (%2 parça var)");
inline const QString kEmptyPolylineCentroid =
    QStringLiteral("Boş çoklu çizginin ağırlık merkezi yok");
inline const QString kEmptyPolylineRegion = QStringLiteral("Boş çoklu çizginin bölgesi yok");

// Polygon overlays; the geometry library's own reason follows after ": ".
inline const QString kNoCoordinateSequence = QStringLiteral("Koordinat dizisi oluşturulamadı");
// GeosContext::Fail adds the GEOS message only when one was recorded, so these texts can also
// appear alone.
inline const QString kNoRing = QStringLiteral("Halka oluşturulamadı");
inline const QString kNoPolygon = QStringLiteral("Poligon oluşturulamadı");
inline const QString kNoRepair = QStringLiteral("Kendini kesen dış sınır onarılamadı");
inline const QString kNoIntersection = QStringLiteral("Dış sınırlar kesiştirilemedi");
inline const QString kNoPolyline = QStringLiteral("Çoklu çizgi oluşturulamadı");
inline const QString kNoClip = QStringLiteral("Çoklu çizgi kırpılamadı");
inline const QString kNoJoin = QStringLiteral("Kırpılan parçalar birleştirilemedi");

}  // namespace parvex::drawing::text
