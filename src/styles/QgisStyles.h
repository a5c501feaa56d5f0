#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

/// \file
/// Styles a GIS applies to the GeoPackages we write: QGIS style documents (QML) and the
/// `layer_styles` table QGIS reads a GeoPackage's default styles from. Colours are "r,g,b".
namespace parvex::styles {

/// How the features of a layer are drawn.
enum class Symbol {
  kOutline,  ///< the edge of an area, no fill
  kFill,     ///< an area filled half-transparent, its edge in full colour
  kLine,
  kCross,           ///< a point as a cross of fixed size on the page
  kMarker,          ///< a point as a filled circle of fixed size on the page
  kCircleAtRadius,  ///< a circle around the point, as wide as twice its field `radius`
};

/// One value of a categorized style and its colour.
struct Category {
  QString value;
  QString label;
  QString rgb;
};

/// Every feature as `symbol` in `rgb`; with `colour_field`, in the colour that field holds.
QString SingleSymbolStyle(Symbol symbol, const QString& rgb, const QString& colour_field = {});

/// Every feature as `symbol` in the colour of the category its `expression` gives (a field
/// name or a QGIS expression); values of no category are not drawn.
QString CategorizedStyle(Symbol symbol, const QString& expression,
                         const std::vector<Category>& categories);

/// Points drawn as nothing but the labels of their field `text`, at their own `height` (of the
/// capitals, in map units), `angle` (degrees counter-clockwise) and `justification` ("C" centred
/// on the point, otherwise beginning there), in the colour of their field `rgb`.
QString TextLabelStyle(const QString& rgb);

/// The SQL that gives each table its default style (table, QML): creates `layer_styles` as
/// QGIS makes it and registers it in `gpkg_contents` when the file has none yet. Run in order on
/// the GeoPackage.
QStringList LayerStyleStatements(const std::vector<std::pair<QString, QString>>& styles);

/// A text as an SQL literal.
QString SqlLiteral(const QString& text);

}  // namespace parvex::styles
