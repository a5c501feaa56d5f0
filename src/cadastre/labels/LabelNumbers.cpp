/*
 * Formats numbers for labels by printing them with a dot and then putting the system locale's
 * decimal separator in its place; a NULL value gives an empty text.
 */
#include "cadastre/labels/LabelNumbers.h"

#include <QLocale>

namespace parvex::cadastre::labels {

static QString WithRegionalSeparator(QString number) {
  const QString separator = QLocale::system().decimalPoint();
  // QString::number prints a dot and no group separators whatever the locale, so swapping the dot
  // is enough.
  if (separator != QLatin1String(".")) number.replace(QLatin1Char('.'), separator);
  return number;
}

QString FixedTwoDecimals(const QVariant& value) {
  if (value.isNull()) return {};
  return WithRegionalSeparator(QString::number(value.toDouble(), 'f', 2));
}

QString NumberAsText(const QVariant& value) {
  if (value.isNull()) return {};
  return WithRegionalSeparator(QString::number(value.toDouble(), 'g', 15));
}

}  // namespace parvex::cadastre::labels
