/*
 * Builds QGIS style documents as XML text, and the SQL that stores them as a GeoPackage's default
 * layer styles. SymbolXml turns a Symbol kind and an "r,g,b" colour into one symbol element. It
 * uses Options for the layer's fixed settings and Properties for the data-defined ones. The public
 * builders wrap one or more symbols, or a labeling block, in a renderer and pass it to Document
 * for the outer qgis element. Each caller-supplied text that lands in an XML attribute goes
 * through Escaped, while XML fragments built here are inserted as they are. LayerStyleStatements
 * quotes each style with SqlLiteral and returns statements that must run in the order given.
 */
#include "styles/QgisStyles.h"

namespace parvex::styles {

namespace {

/// A data-defined property: a field's value or an expression.
struct Defined {
  // Property key as written into the XML, e.g. "fillColor"; a string literal, inserted through
  // QLatin1String.
  const char* name;
  // Field whose value drives the property; used only while expression is empty.
  QString field{};
  // When non-empty, written instead of field; with both empty, an empty field entry is written.
  QString expression{};
};

// HTML escaping turns &, <, > and double quotes into entities, so a value such as a field name
// with a quote stays well-formed inside value="...".
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Wraps the entries in a property-collection map. An empty vector still yields a collection with
// an empty properties map, which is what a symbol without a colour field gets.
QString Properties(const std::vector<Defined>& defined) {
  QString xml = QStringLiteral(
      "<Option type=\"Map\"><Option type=\"QString\" name=\"name\" value=\"\"/>"
      "<Option type=\"Map\" name=\"properties\">");
  for (const Defined& d : defined) {
    xml += QStringLiteral("<Option type=\"Map\" name=\"%1\">").arg(QLatin1String(d.name));
    xml += QStringLiteral("<Option type=\"bool\" name=\"active\" value=\"true\"/>");
    // Field entries get type 2 and expression entries type 3; e.g. {"size", {}, "2 *
    // abs(\"radius\")"} takes the expression branch.
    if (d.expression.isEmpty()) {
      xml += QStringLiteral("<Option type=\"QString\" name=\"field\" value=\"%1\"/>")
                 .arg(Escaped(d.field));
      xml += QStringLiteral("<Option type=\"int\" name=\"type\" value=\"2\"/>");
    } else {
      xml += QStringLiteral("<Option type=\"QString\" name=\"expression\" value=\"%1\"/>")
                 .arg(Escaped(d.expression));
      xml += QStringLiteral("<Option type=\"int\" name=\"type\" value=\"3\"/>");
    }
    xml += QStringLiteral("</Option>");
  }
  return xml + QStringLiteral(
                   "</Option><Option type=\"QString\" name=\"type\" value=\"collection\"/>"
                   "</Option>");
}

// A flat map of string options in the order given; values are escaped, names are literals written
// as they are.
QString Options(const std::vector<std::pair<const char*, QString>>& options) {
  QString xml = QStringLiteral("<Option type=\"Map\">");
  for (const auto& [name, value] : options) {
    xml += QStringLiteral("<Option type=\"QString\" name=\"%1\" value=\"%2\"/>")
               .arg(QLatin1String(name), Escaped(value));
  }
  return xml + QStringLiteral("</Option>");
}

/// The symbol named `name` (its index among the renderer's symbols) drawing `symbol` in `rgb`.
QString SymbolXml(const QString& name, Symbol symbol, const QString& rgb,
                  const QString& colour_field) {
  // Full opacity: "255,0,0" becomes "255,0,0,255". The fill of kFill instead gets alpha 90, so
  // with that input the area is "255,0,0,90" and its edge "255,0,0,255".
  const QString opaque = rgb + QStringLiteral(",255");
  std::vector<Defined> defined;
  // A colour field always drives the outline colour. The fill colour is added below only for kFill
  // and kMarker, so kOutline, kLine, kCross and kCircleAtRadius take only the outline from the
  // field.
  if (!colour_field.isEmpty()) defined.push_back({"outlineColor", colour_field});
  // Defaults for the point kinds (kCross, kMarker, kCircleAtRadius), which the switch leaves as
  // they are.
  const char* type = "marker";
  const char* layer_class = "SimpleMarker";
  QString options;
  switch (symbol) {
    case Symbol::kOutline:
    case Symbol::kFill:
      type = "fill";
      layer_class = "SimpleFill";
      // kOutline differs from kFill only in a fully transparent colour and a fill style of "no".
      options = Options(
          {{"color",
            symbol == Symbol::kFill ? rgb + QStringLiteral(",90") : QStringLiteral("0,0,0,0")},
           {"style", symbol == Symbol::kFill ? QStringLiteral("solid") : QStringLiteral("no")},
           {"outline_color", opaque},
           {"outline_style", QStringLiteral("solid")},
           {"outline_width", QStringLiteral("0.3")},
           {"outline_width_unit", QStringLiteral("MM")}});
      if (symbol == Symbol::kFill && !colour_field.isEmpty())
        defined.push_back({"fillColor", colour_field});
      break;
    case Symbol::kLine:
      type = "line";
      layer_class = "SimpleLine";
      options = Options({{"line_color", opaque},
                         {"line_style", QStringLiteral("solid")},
                         {"line_width", QStringLiteral("0.4")},
                         {"line_width_unit", QStringLiteral("MM")}});
      break;
    case Symbol::kCross:
    case Symbol::kMarker:
      // A cross takes its outline in the layer colour; a circle marker gets a black outline around
      // its coloured fill.
      options = Options(
          {{"name", symbol == Symbol::kCross ? QStringLiteral("cross") : QStringLiteral("circle")},
           {"color", opaque},
           {"outline_color", symbol == Symbol::kCross ? opaque : QStringLiteral("0,0,0,255")},
           {"outline_width", QStringLiteral("0.3")},
           {"outline_width_unit", QStringLiteral("MM")},
           {"size", QStringLiteral("2.5")},
           {"size_unit", QStringLiteral("MM")}});
      if (symbol == Symbol::kMarker && !colour_field.isEmpty())
        defined.push_back({"fillColor", colour_field});
      break;
    case Symbol::kCircleAtRadius:
      // A transparent disc sized in map units rather than millimetres, so its size on screen
      // follows the map scale.
      options = Options({{"name", QStringLiteral("circle")},
                         {"color", QStringLiteral("0,0,0,0")},
                         {"outline_color", opaque},
                         {"outline_style", QStringLiteral("solid")},
                         {"outline_width", QStringLiteral("0.3")},
                         {"outline_width_unit", QStringLiteral("MM")},
                         {"size", QStringLiteral("1")},
                         {"size_unit", QStringLiteral("MapUnit")}});
      // The size is a diameter taken from the radius field: radius 3 or -3 gives size 6 map units,
      // because abs drops the sign.
      defined.push_back({"size", {}, QStringLiteral("2 * abs(\"radius\")")});
      break;
  }
  // The name is how a renderer refers to the symbol: SingleSymbolStyle passes "0" and
  // CategorizedStyle the category's index.
  return QStringLiteral(
             "<symbol type=\"%1\" name=\"%2\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">"
             "<layer class=\"%3\" enabled=\"1\" locked=\"0\" pass=\"0\">%4"
             "<data_defined_properties>%5</data_defined_properties></layer></symbol>")
      .arg(QLatin1String(type), Escaped(name), QLatin1String(layer_class), options,
           Properties(defined));
}

// labelsEnabled is "1" exactly when a labeling fragment is given; renderer and labeling are
// inserted unescaped because they are already XML.
QString Document(const QString& renderer, const QString& labeling = {}) {
  return QStringLiteral(
             "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
             "<qgis version=\"3.22.0\" styleCategories=\"Symbology|Labeling\" "
             "labelsEnabled=\"%1\">%2%3</qgis>\n")
      .arg(labeling.isEmpty() ? QLatin1String("0") : QLatin1String("1"), renderer, labeling);
}

}  // namespace

// A single renderer holding one symbol named "0"; an empty colour_field leaves that symbol with no
// data-defined properties.
QString SingleSymbolStyle(Symbol symbol, const QString& rgb, const QString& colour_field) {
  return Document(QStringLiteral("<renderer-v2 type=\"singleSymbol\" symbollevels=\"0\" "
                                 "enableorderby=\"0\" forceraster=\"0\"><symbols>%1</symbols>"
                                 "<rotation/><sizescale/></renderer-v2>")
                      .arg(SymbolXml(QStringLiteral("0"), symbol, rgb, colour_field)));
}

QString CategorizedStyle(Symbol symbol, const QString& expression,
                         const std::vector<Category>& categories) {
  QString listed;
  QString symbols;
  // Category i points at the symbol named i, so both lists must be built in the same order; e.g.
  // the third category refers to symbol "2".
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const Category& c = categories[i];
    listed += QStringLiteral("<category render=\"true\" symbol=\"%1\" value=\"%2\" label=\"%3\"/>")
                  .arg(i)
                  .arg(Escaped(c.value), Escaped(c.label));
    // Categories pass no colour field, so each symbol keeps its fixed colour.
    symbols += SymbolXml(QString::number(i), symbol, c.rgb, {});
  }
  // The expression goes into attr escaped; a field name and a QGIS expression are written the same
  // way.
  return Document(QStringLiteral("<renderer-v2 type=\"categorizedSymbol\" attr=\"%1\" "
                                 "symbollevels=\"0\" enableorderby=\"0\" forceraster=\"0\">"
                                 "<categories>%2</categories><symbols>%3</symbols>"
                                 "<rotation/><sizescale/></renderer-v2>")
                      .arg(Escaped(expression), listed, symbols));
}

QString TextLabelStyle(const QString& rgb) {
  // Label settings read per feature. Height 1.4 gives size 2 (1.4 / 0.7). Angle 30 gives rotation
  // -30, and a null angle gives 0. Justification "c" or "C" gives quadrant 4, anything else 5. The
  // colour comes from the field rgb, not from an expression.
  const QString defined = Properties({
      {"Size", {}, QStringLiteral("abs(\"height\") / 0.7")},
      {"LabelRotation", {}, QStringLiteral("-coalesce(\"angle\", 0)")},
      {"Color", QStringLiteral("rgb")},
      {"OffsetQuad",
       {},
       QStringLiteral("CASE WHEN upper(\"justification\") = 'C' THEN 4 ELSE 5 END")},
  });
  // Fixed settings that the data-defined ones above override per feature; the rgb argument only
  // supplies the fixed text colour, with alpha 255 appended.
  const QString labeling =
      QStringLiteral(
          "<labeling type=\"simple\"><settings calloutType=\"simple\">"
          "<text-style fieldName=\"text\" isExpression=\"0\" fontSize=\"2.5\" "
          "fontSizeUnit=\"MapUnit\" textColor=\"%1,255\" textOpacity=\"1\" "
          "multilineHeight=\"1\" allowHtml=\"0\">"
          "<text-buffer bufferDraw=\"0\"/><background shapeDraw=\"0\"/>"
          "<shadow shadowDraw=\"0\"/></text-style>"
          "<text-format wrapChar=\"\" multilineAlign=\"0\" placeDirectionSymbol=\"0\" "
          "addDirectionSymbol=\"0\"/>"
          "<placement placement=\"1\" quadOffset=\"5\" offsetType=\"0\" dist=\"0\" "
          "xOffset=\"0\" yOffset=\"0\" rotationAngle=\"0\" priority=\"5\"/>"
          "<rendering obstacle=\"0\" displayAll=\"1\" upsidedownLabels=\"2\" "
          "scaleVisibility=\"0\" fontLimitPixelSize=\"0\" limitNumLabels=\"0\" "
          "labelPerPart=\"0\" mergeLines=\"0\" drawLabels=\"1\"/>"
          "<dd_properties>%2</dd_properties></settings></labeling>")
          .arg(rgb, defined);
  // The features themselves get no symbol, so only their labels show.
  return Document(QStringLiteral("<renderer-v2 type=\"nullSymbol\"/>"), labeling);
}

// Doubles each single quote and wraps the text in single quotes: it's becomes 'it''s', and an
// empty text becomes ''.
QString SqlLiteral(const QString& text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList LayerStyleStatements(const std::vector<std::pair<QString, QString>>& styles) {
  // The first statement must run before the inserts. Both are guarded (IF NOT EXISTS, WHERE NOT
  // EXISTS), so on a file that already has the table neither a second table nor a second
  // gpkg_contents row is added.
  QStringList statements{
      QStringLiteral(
          "CREATE TABLE IF NOT EXISTS layer_styles (id INTEGER PRIMARY KEY AUTOINCREMENT, "
          "f_table_catalog TEXT(256), f_table_schema TEXT(256), f_table_name TEXT(256), "
          "f_geometry_column TEXT(256), styleName TEXT(30), styleQML TEXT, styleSLD TEXT, "
          "useAsDefault BOOLEAN, description TEXT, owner TEXT(30), ui TEXT(30), "
          "update_time DATETIME DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))"),
      QStringLiteral("INSERT INTO gpkg_contents (table_name, data_type, identifier, description, "
                     "last_change) SELECT 'layer_styles', 'attributes', 'layer_styles', "
                     "'QGIS katman stilleri', strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE NOT "
                     "EXISTS (SELECT 1 FROM gpkg_contents WHERE table_name = 'layer_styles')")};
  // One row per pair, with the table name as both f_table_name and styleName, geometry column
  // 'geom' and useAsDefault 1. Nothing here removes rows already stored for the same table, so
  // repeated runs add more rows.
  for (const auto& [table, qml] : styles) {
    statements << QStringLiteral(
                      "INSERT INTO layer_styles (f_table_catalog, f_table_schema, f_table_name, "
                      "f_geometry_column, styleName, styleQML, styleSLD, useAsDefault, "
                      "description, owner) VALUES ('', '', %1, 'geom', %1, %2, '', 1, 'Parvex', "
                      "'')")
                      .arg(SqlLiteral(table), SqlLiteral(qml));
  }
  return statements;
}

}  // namespace parvex::styles
