#pragma once

#include <QString>

/// The Turkish texts of the polygon operations' refusals, shown after an operation's own message.
namespace parvex::geometry::text {

inline const QString kCoordinateOutOfRange =
    QStringLiteral("%1 koordinatı poligon işlemlerinin sınırları dışında");
inline const QString kIntersectionFailed = QStringLiteral("Poligon kesişimi hesaplanamadı");
/// The polygon library's reason follows.
inline const QString kIntersectionFailedBecause =
    QStringLiteral("Poligon kesişimi hesaplanamadı: %1");
inline const QString kOffsetNotANumber = QStringLiteral("Öteleme mesafesi %1 sonlu bir sayı değil");
/// The polygon library's reason follows.
inline const QString kOffsetFailed = QStringLiteral("Poligon ötelemesi hesaplanamadı: %1");

}  // namespace parvex::geometry::text
