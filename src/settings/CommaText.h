#pragma once

#include <QString>
#include <QStringList>

/// \file
/// The comma-list text form in which stored role values pass on their way back into the role
/// controls.
namespace parvex::settings {

/// Splits a comma list: items end at every comma and at every run of blanks or control
/// characters (codes 1 to 32); leading blanks are skipped; an item that begins with a double
/// quote runs to the closing quote and keeps its blanks and commas (a doubled quote inside
/// stands for one quote). Two commas in a row give an empty item, and so does a comma at the
/// very end. A NUL character ends the text.
QStringList SplitCommaText(const QString& text);

/// Joins items with commas, putting in double quotes (inner quotes doubled) every item that
/// holds a comma, a double quote, a blank or a control character. A single empty item becomes
/// `""`; no items give an empty text.
QString JoinCommaText(const QStringList& items);

/// `JoinCommaText(SplitCommaText(text))`. A value with a blank inside comes back split there:
/// "Yeni Ada;X" becomes "Yeni,Ada;X".
QString NormaliseCommaText(const QString& text);

}  // namespace parvex::settings
