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

}  // namespace parvex::cadastre::set_aside::text
