/*
 * Implements `parvex drawing` with four subcommands: info summarises a drawing's layers, object
 * kinds and extent; check lists faulty outlines; convert writes a drawing in another format;
 * import adds the features of a GIS file to a drawing. DrawingCommand takes the first positional
 * as the subcommand and refuses options that belong to other subcommands, then loads files through
 * the drawing formats library. Summarise feeds both PrintText and PrintJson, while FindingLines
 * and PrintCheckJson render what CheckOutlines finds. A drawing::FileError becomes one line on
 * standard error with status 1; a bad command line becomes a UsageError.
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <limits>

#include "CliCommand.h"
#include "drawing/formats/DrawingCheck.h"
#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/FeatureImport.h"

namespace parvex::cli {

namespace {

using drawing::Document;
using drawing::ObjectData;

/// Object counts of one layer, by what the object is.
struct KindCounts {
  // The enum values index `counts` and kColumnNames; kColumns is the number of columns, not a
  // column.
  enum Column { kPoint, kLine, kCircle, kText, kPolyline, kOutline, kSheet, kColumns };
  std::array<int, kColumns> counts{};
  int Total() const {
    int total = 0;
    for (int count : counts) total += count;
    return total;
  }
};

// The names must follow the order of KindCounts::Column, because PrintText and PrintJson pair them
// with counts by index.
constexpr std::array<const char*, KindCounts::kColumns> kColumnNames = {
    "points", "lines", "circles", "texts", "polylines", "outlines", "sheets"};

int ColumnOf(const ObjectData& object) {
  switch (object.kind) {
    case host::kPointKind:
      return KindCounts::kPoint;
    case host::kLineKind:
      return KindCounts::kLine;
    case host::kCircleKind:
      return KindCounts::kCircle;
    case host::kTextKind:
      return KindCounts::kText;
    case host::kSheetKind:
      return KindCounts::kSheet;
    default:
      // Any other kind is counted by shape: a closed one as an outline, an open one as a polyline.
      return object.IsClosed() ? KindCounts::kOutline : KindCounts::kPolyline;
  }
}

/// The rectangle that holds every vertex (a circle with its radius), in drawing coordinates.
struct Extent {
  // The bounds start inverted, with minima at +infinity and maxima at -infinity. The first Add
  // therefore sets all four, and IsEmpty stays true until then.
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();
  bool IsEmpty() const { return min_x > max_x; }
  // The margin widens the box on every side. Example: vertex (10, 20) with margin 5 gives X 5..15
  // and Y 15..25.
  void Add(const drawing::Vertex& v, double margin = 0) {
    min_x = std::min(min_x, v.x - margin);
    min_y = std::min(min_y, v.y - margin);
    max_x = std::max(max_x, v.x + margin);
    max_y = std::max(max_y, v.y + margin);
  }
};

struct Summary {
  // Pairs of layer index and counts, in index order, only for layers that exist; removed layer
  // slots get no row.
  std::vector<std::pair<int, KindCounts>> layers;  // existing layers by index
  Extent extent;
  int objects = 0;
};

Summary Summarise(const Document& document) {
  Summary summary;
  // Maps each layer index to its row in summary.layers, or to -1 when LayerAt gives no layer
  // there.
  std::vector<int> row_of_layer(document.Layers().size(), -1);
  for (int i = 0; i < static_cast<int>(document.Layers().size()); ++i) {
    if (!document.LayerAt(i)) continue;
    row_of_layer[i] = static_cast<int>(summary.layers.size());
    summary.layers.emplace_back(i, KindCounts{});
  }
  // Empty object slots are skipped and not counted.
  for (const auto& slot : document.Objects()) {
    if (!slot) continue;
    ++summary.objects;
    // An object whose layer index is out of range, or names a removed layer, still counts in the
    // total and the extent, but in no layer row.
    if (slot->layer >= 0 && slot->layer < static_cast<int>(row_of_layer.size()) &&
        row_of_layer[slot->layer] >= 0) {
      ++summary.layers[row_of_layer[slot->layer]].second.counts[ColumnOf(*slot)];
    }
    // A circle's path is widened by its radius, taken as absolute so that a negative radius cannot
    // shrink the box.
    const double margin = slot->kind == host::kCircleKind ? std::abs(slot->radius) : 0.0;
    for (const auto& v : slot->path) summary.extent.Add(v, margin);
    // The rings in `outers` widen the extent with no margin.
    for (const auto& ring : slot->outers) {
      for (const auto& v : ring) summary.extent.Add(v);
    }
  }
  return summary;
}

// Three decimals are used in text output only; the JSON output keeps full doubles.
QString Coordinate(double value) { return QString::number(value, 'f', 3); }

void PrintText(const QString& path, const Document& document, const Summary& summary,
               QTextStream& out) {
  out << "file: " << path << "\n";
  out << "objects: " << summary.objects << "\n";
  if (summary.extent.IsEmpty()) {
    out << "extent: none\n";
  } else {
    // X is labelled northing and Y easting, as in the table of FindingLines.
    out << "extent: X (northing) " << Coordinate(summary.extent.min_x) << " .. "
        << Coordinate(summary.extent.max_x) << ", Y (easting) " << Coordinate(summary.extent.min_y)
        << " .. " << Coordinate(summary.extent.max_y) << "\n";
  }
  QStringList header{QStringLiteral("index"), QStringLiteral("name"), QStringLiteral("colour")};
  for (const char* name : kColumnNames) header << QString::fromLatin1(name);
  header << QStringLiteral("total");
  // The header is the first row, so it takes part in the column widths.
  std::vector<QStringList> rows{header};
  for (const auto& [index, counts] : summary.layers) {
    const drawing::LayerData* layer = document.LayerAt(index);
    // LayerAt is non-null here, since Summarise kept only the indices where it gave a layer.
    QStringList row{QString::number(index), layer->name, QString::number(layer->colour)};
    for (int count : counts.counts) row << QString::number(count);
    row << QString::number(counts.Total());
    rows.push_back(row);
  }
  // Each column is as wide as its widest cell, header included.
  std::vector<qsizetype> widths(header.size(), 0);
  for (const auto& row : rows) {
    for (qsizetype c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  // Columns are separated by two spaces. Trailing spaces are trimmed from each line, so a short
  // cell in the last column leaves no padding.
  for (const auto& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      if (c > 0) line += QStringLiteral("  ");
      // Only the name column (1) is left-justified; the numbers line up on the right.
      line += c == 1 ? row[c].leftJustified(widths[c]) : row[c].rightJustified(widths[c]);
    }
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    out << line << "\n";
  }
}

void PrintJson(const QString& path, const Document& document, const Summary& summary,
               QTextStream& out) {
  QJsonArray layers;
  for (const auto& [index, counts] : summary.layers) {
    const drawing::LayerData* layer = document.LayerAt(index);
    QJsonObject by_kind;
    for (int c = 0; c < KindCounts::kColumns; ++c)
      by_kind.insert(QLatin1String(kColumnNames[c]), counts.counts[c]);
    by_kind.insert(QLatin1String("total"), counts.Total());
    layers.append(QJsonObject{{QLatin1String("index"), index},
                              {QLatin1String("name"), layer->name},
                              {QLatin1String("colour"), layer->colour},
                              {QLatin1String("objects"), by_kind}});
  }
  // The top-level "objects" is a count, while each layer's "objects" is an object of counts by
  // kind.
  QJsonObject root{{QLatin1String("file"), path},
                   {QLatin1String("objects"), summary.objects},
                   {QLatin1String("layers"), layers}};
  // A drawing with no geometry gives "extent": null rather than infinite bounds, which JSON
  // numbers cannot hold.
  if (summary.extent.IsEmpty()) {
    root.insert(QLatin1String("extent"), QJsonValue::Null);
  } else {
    root.insert(QLatin1String("extent"),
                QJsonObject{{QLatin1String("min_x"), summary.extent.min_x},
                            {QLatin1String("min_y"), summary.extent.min_y},
                            {QLatin1String("max_x"), summary.extent.max_x},
                            {QLatin1String("max_y"), summary.extent.max_y}});
  }
  out << QJsonDocument(root).toJson(QJsonDocument::Indented);
}

/// The faults of a drawing's outlines as aligned text lines, without a trailing newline.
QStringList FindingLines(const std::vector<drawing::OutlineFinding>& findings) {
  std::vector<QStringList> rows{{QStringLiteral("layer"), QStringLiteral("position"),
                                 QStringLiteral("name"), QStringLiteral("problem"),
                                 QStringLiteral("X (northing)"), QStringLiteral("Y (easting)"),
                                 QStringLiteral("detail")}};
  for (const auto& finding : findings) {
    // An empty name is shown as "-" so that the column stays visible in the aligned text.
    rows.push_back({finding.layer, QString::number(finding.position),
                    finding.name.isEmpty() ? QStringLiteral("-") : finding.name,
                    drawing::FaultName(finding.fault), Coordinate(finding.where.x),
                    Coordinate(finding.where.y), finding.detail});
  }
  std::vector<qsizetype> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (qsizetype c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  QStringList lines;
  // Detail is the last column and is left-justified, so each line's padding is trimmed before the
  // line is kept.
  for (const auto& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      if (c > 0) line += QStringLiteral("  ");
      // Position (1) and the coordinates (4 and 5) are right-justified so their digits line up;
      // the text columns are left-justified.
      line += (c == 1 || c == 4 || c == 5) ? row[c].rightJustified(widths[c])
                                           : row[c].leftJustified(widths[c]);
    }
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    lines << line;
  }
  return lines;
}

void PrintCheckJson(const QString& path, const std::vector<drawing::OutlineFinding>& findings,
                    QTextStream& out) {
  QJsonArray list;
  for (const auto& finding : findings) {
    // Unlike in the text table, an empty name stays an empty string here.
    list.append(QJsonObject{{QLatin1String("layer"), finding.layer},
                            {QLatin1String("position"), finding.position},
                            {QLatin1String("name"), finding.name},
                            {QLatin1String("problem"), drawing::FaultName(finding.fault)},
                            {QLatin1String("x"), finding.where.x},
                            {QLatin1String("y"), finding.where.y},
                            {QLatin1String("detail"), finding.detail}});
  }
  out << QJsonDocument(
             QJsonObject{{QLatin1String("file"), path}, {QLatin1String("findings"), list}})
             .toJson(QJsonDocument::Indented);
}

/// `drawing import IN OUT`: the features of a GIS file as objects of one layer of OUT.
int ImportCommand(const CommandArguments& arguments, const QStringList& files) {
  // These options belong to the other subcommands of the shared syntax. They are refused with the
  // same message the parser gives for an unknown option.
  for (const char* foreign : {"json", "crs", "layers", "neighbourhoods"}) {
    if (arguments.IsSet(foreign))
      throw UsageError(QStringLiteral("unknown option '--%1'").arg(QLatin1String(foreign)));
  }
  // `files` holds the positionals that follow the subcommand.
  if (files.size() != 2)
    throw UsageError(QStringLiteral("'import' takes a GIS file and a drawing file"));
  drawing::ImportRequest request;
  request.layer = arguments.Required("layer");
  request.name_template = arguments.Required("name");
  request.source_layer = arguments.Value("source");
  try {
    // The template is checked before any file is touched. Its FileError is turned into a
    // UsageError, so the usage is shown and the status is 2 rather than 1.
    drawing::NameTemplateFields(request.name_template);
  } catch (const drawing::FileError& e) {
    throw UsageError(e.Message());
  }
  const bool append = arguments.IsSet("append");
  QTextStream out(stdout);
  QTextStream err(stderr);
  try {
    const QString& target = files[1];
    drawing::CheckSaveTarget(target);  // before the input is read, not after
    const bool exists = QFileInfo::exists(target);
    // Without --append, an existing target is never overwritten.
    if (exists && !append) {
      err << "parvex: '" << target << "' exists; --append adds the objects to it\n";
      return 1;
    }
    // With --append the objects join the loaded drawing; otherwise they fill an empty Document.
    Document document = exists ? drawing::LoadDrawing(target) : Document();
    const drawing::ImportResult result = drawing::ImportFeatures(document, files[0], request);
    for (const QString& warning : result.warnings)
      err << "warning: " << files[0] << ": " << warning << "\n";
    // When no feature was added, the drawing is not saved, so an existing file stays as it was and
    // the status is 1.
    if (result.added == 0) {
      err << "parvex: nothing imported from '" << files[0] << "'";
      if (result.left_out > 0) err << " (" << result.left_out << " features left out)";
      err << "; '" << target << "' is unchanged\n";
      return 1;
    }
    // A backup is asked for only when an existing file is replaced; the message below names it as
    // TARGET.bak.
    drawing::SaveDrawing(document, target, {.keep_backup = exists});
    out << "imported " << result.added << " objects from " << files[0] << " onto layer '"
        << request.layer << "' of " << target;
    if (result.left_out > 0) out << " (" << result.left_out << " features left out)";
    if (exists) out << ", appended (the previous file is kept as " << target << ".bak)";
    out << "\n";
    return 0;
  } catch (const drawing::FileError& error) {
    err << "parvex: " << error.Message() << "\n";
    return 1;
  }
}

}  // namespace

// One syntax serves every subcommand. Options a subcommand does not take are rejected by hand in
// DrawingCommand and ImportCommand.
extern const CommandSyntax kDrawingSyntax{
    "parvex drawing info FILE [--json]   layers, object counts by kind and extent of a drawing\n"
    "parvex drawing check FILE [--json] [--layers A,B,...]\n"
    "                                    self-intersecting, unclosed, degenerate and\n"
    "                                    duplicate-vertex outlines and objects without geometry\n"
    "                                    by layer, position and name (exit 1 when any); on the\n"
    "                                    --layers (those of parcels and buildings) also\n"
    "                                    open polylines and names carried twice in one\n"
    "                                    neighbourhood: the outline of --neighbourhoods LAYER\n"
    "                                    (default YENI_MAHALLE when the drawing has it) that\n"
    "                                    holds them\n"
    "parvex drawing convert IN OUT [--crs EPSG:N]\n"
    "                                    convert a drawing; the formats follow the extensions\n"
    "                                    (.gpkg, .geojson or .json, .dxf, .shp); --crs declares\n"
    "                                    the coordinate reference system of the coordinates\n"
    "parvex drawing import IN OUT --layer LAYER --name TEMPLATE [--source NAME] [--append]\n"
    "                                    the features of a GIS file (any format GDAL reads) as\n"
    "                                    objects of LAYER in the drawing OUT, named by TEMPLATE\n"
    "                                    with fields in braces (\"{ADA}/{PARSEL}\"); --source\n"
    "                                    names the file's layer when it has several; --append\n"
    "                                    adds to an existing OUT (kept as OUT.bak)",
    {Switch("json"), Valued("crs", "a system such as EPSG:5254"),
     Valued("layers", "layer names separated by commas"), Valued("layer", "a layer name"),
     Valued("neighbourhoods", "the layer of the neighbourhood outlines"),
     Valued("name", "a name template such as {ADA}/{PARSEL}"),
     Valued("source", "a layer of the GIS file"), Switch("append")}};

int DrawingCommand(const CommandArguments& arguments) {
  QTextStream out(stdout);
  QStringList files = arguments.Positionals();
  // The first positional is the subcommand; `files` keeps the rest.
  if (files.isEmpty()) throw UsageError(QStringLiteral("missing subcommand"));
  const QString subcommand = files.takeFirst();
  // import is handed off before the checks below, which would refuse its own options.
  if (subcommand == QLatin1String("import")) return ImportCommand(arguments, files);
  for (const char* foreign : {"layer", "name", "source", "append"}) {
    if (arguments.IsSet(foreign))
      throw UsageError(QStringLiteral("unknown option '--%1'").arg(QLatin1String(foreign)));
  }
  const bool convert = subcommand == QLatin1String("convert");
  if (!convert && subcommand != QLatin1String("info") && subcommand != QLatin1String("check"))
    throw UsageError(QStringLiteral("unknown subcommand '%1'").arg(subcommand));
  // --json goes with info and check, --crs with convert, --layers and --neighbourhoods with
  // check.
  const bool check = subcommand == QLatin1String("check");
  // The list depends on the subcommand. info refuses crs, layers and neighbourhoods; check refuses
  // crs, three times over; convert refuses json, layers and neighbourhoods.
  for (const char* foreign :
       {convert ? "json" : "crs", check ? "crs" : "layers", check ? "crs" : "neighbourhoods"}) {
    if (arguments.IsSet(foreign))
      throw UsageError(QStringLiteral("unknown option '--%1'").arg(QLatin1String(foreign)));
  }
  if (convert && files.size() != 2)
    throw UsageError(QStringLiteral("'convert' takes an input and an output file"));
  if (!convert && files.size() != 1)
    throw UsageError(QStringLiteral("'%1' takes one drawing file").arg(subcommand));
  QString crs;
  // The system is read before the try. A bad one therefore becomes a UsageError (status 2) and not
  // a FileError (status 1).
  if (arguments.IsSet("crs")) {
    try {
      crs = drawing::EpsgCrs(arguments.Value("crs"));
    } catch (const drawing::FileError& e) {
      throw UsageError(e.Message());
    }
  }
  try {
    if (convert) {
      // The input's format is looked up from its path before the output target is checked; the
      // result is not kept.
      drawing::FormatOfPath(files[0]);
      drawing::CheckSaveTarget(files[1]);  // before the input is read, not after
      Document document = drawing::LoadDrawing(files[0]);
      // A given --crs is set on the loaded document before it is saved.
      if (!crs.isEmpty()) document.SetCrs(crs);
      drawing::SaveDrawing(document, files[1]);
      out << "converted " << files[0] << " to " << files[1] << " (" << document.ObjectCount()
          << " objects";
      // Only an EPSG system is named in the summary line.
      if (document.Crs().startsWith(QLatin1String("EPSG:"))) out << ", " << document.Crs();
      out << ")\n";
      return 0;
    }
    const bool json = arguments.IsSet("json");
    const Document document = drawing::LoadDrawing(files.first());
    if (subcommand == QLatin1String("check")) {
      QStringList role_layers;
      if (arguments.IsSet("layers"))
        role_layers = arguments.Value("layers").split(QLatin1Char(','), Qt::SkipEmptyParts);
      const QString neighbourhoods = arguments.IsSet("neighbourhoods")
                                         ? arguments.Value("neighbourhoods")
                                         : QStringLiteral("YENI_MAHALLE");
      // Only a layer named with --neighbourhoods must exist. The default YENI_MAHALLE is passed on
      // even when the drawing lacks it.
      if (arguments.IsSet("neighbourhoods") && document.FindLayer(neighbourhoods) < 0)
        throw UsageError(QStringLiteral("the drawing has no layer '%1'").arg(neighbourhoods));
      const auto findings = drawing::CheckOutlines(document, role_layers, neighbourhoods);
      if (json) {
        PrintCheckJson(files.first(), findings, out);
      } else if (findings.empty()) {
        out << "file: " << files.first() << "\nno faulty outlines\n";
      } else {
        out << "file: " << files.first() << "\n";
        for (const QString& line : FindingLines(findings)) out << line << "\n";
      }
      // Status 1 signals findings in both text and JSON output.
      return findings.empty() ? 0 : 1;
    }
    const Summary summary = Summarise(document);
    if (json) {
      PrintJson(files.first(), document, summary, out);
    } else {
      PrintText(files.first(), document, summary, out);
    }
    return 0;
  } catch (const drawing::FileError& error) {
    // Load errors of info and check, and any FileError of convert, end here with status 1.
    QTextStream(stderr) << "parvex: " << error.Message() << "\n";
    return 1;
  }
}

}  // namespace parvex::cli
