#pragma once

#include <QString>
#include <QVariant>

/// Numbers as labels show them: with the decimal separator of the user's regional settings
/// (a comma under Turkish settings) and without thousands separators. Stored and parsed numbers
/// never go through these.
namespace parvex::cadastre::labels {

/// Two decimals ("1234.5" → "1234,50" under Turkish settings); empty for NULL.
QString FixedTwoDecimals(const QVariant& value);
/// The shortest text that gives the number back (up to 15 significant digits); empty for NULL.
QString NumberAsText(const QVariant& value);

}  // namespace parvex::cadastre::labels
