#pragma once

#include <QString>

/// The texts that name an object an operation sets aside, as the surveyor reads them.
namespace parvex::cadastre::set_aside::text {

/// Layer, name and drawing position of a named object.
inline const QString kNamedObject =
    QStringLiteral("%1 tabakasındaki '%2' adlı nesne (çizim konumu %3)");
/// Layer and drawing position of an object without a name.
inline const QString kUnnamedObject =
    QStringLiteral("%1 tabakasındaki adsız nesne (çizim konumu %2)");
/// Between the object and the reason it was set aside.
inline const QString kSetAside = QStringLiteral(" atlandı: ");

/// Why an outline of a block, parcel or building bounds no single area, or shares its name.
inline const QString kOpen = QStringLiteral("sınırı kapalı değil");
inline const QString kTooFewVertices = QStringLiteral("sınırında üçten az farklı köşe var");
inline const QString kNoArea = QStringLiteral("sınırı bir alan çevrelemiyor");
inline const QString kSelfIntersecting = QStringLiteral("sınırı kendini kesiyor");
inline const QString kSeveralParts = QStringLiteral("birden çok parçadan oluşuyor");
inline const QString kDuplicateName =
    QStringLiteral("aynı ad aynı mahallede %1 nesnede var (konumlar: %2)");

}  // namespace parvex::cadastre::set_aside::text
