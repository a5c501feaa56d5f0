// `parvex review`: the two grids of the tab "Kontrol" written to files, for people who review a
// project outside the window (a spreadsheet or a GIS).

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "CliCommand.h"
#include "SaveOver.h"
#include "cadastre/Neighbourhoods.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "cadastre/neighbours/WriteNeighbours.h"
#include "cadastre/review/ParcelListRows.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/PathGeometry.h"
#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/OgrSupport.h"
#include "settings/ProjectCrs.h"
#include "styles/QgisStyles.h"

namespace parvex::cli {
namespace {

// What a column holds: its value in the CSV (as the grid shows it) and its type in the
// GeoPackage.
enum class Cell { Text, Check, BoundaryType, Integer, Real };

struct Column {
  const char* caption;  // UTF-8, as the grid's header shows it (the GeoPackage's alias)
  const char* field;
  const char* name;  // the GeoPackage's column
  Cell cell = Cell::Text;
  bool gpkg_only = false;  // a key the grid does not show
};

// The bound columns of the two grids, left to right (the zoom button column holds no data).
const std::vector<Column>& ParcelColumns() {
  static const std::vector<Column> columns{
      {"Kontrol", "ONAY", "kontrol", Cell::Check},
      {"Tutanak", "TUTANAK", "tutanak"},
      {"Ada", "ADANO", "ada"},
      {"Parsel", "PARSELNO", "parsel"},
      {"Yüzölçüm", "YUZOLCUM", "yuzolcum", Cell::Real},
      {"Pafta", "PAFTANO", "pafta"},
      {"Nitelik", "NITELIK", "nitelik"},
      {"Tabaka", "TABAKA", "tabaka"},
      {"Mahalle", "MahalleKoyAdi", "mahalle"},
      {"Eski Ada", "EAda", "eski_ada"},
      {"Eski Parsel", "EParsel", "eski_parsel"},
      {"Eski Pafta", "EPaftaNo", "eski_pafta"},
      {"Eski Yüzölçüm", "EYuzolcum", "eski_yuzolcum", Cell::Real},
      {"Eski Nitelik", "ENitelik", "eski_nitelik"},
      {"Mahalle Kodu", "MAHID", "mahalle_kodu", Cell::Text, true},
  };
  return columns;
}

const std::vector<Column>& BoundaryColumns() {
  static const std::vector<Column> columns{
      {"Tabaka", "TABAKA", "tabaka"},
      {"Ada", "ADANO", "ada"},
      {"Parsel", "PARSELNO", "parsel"},
      {"Komşu Adı", "KOMSUAD", "komsu_adi"},
      {"Sınır Tanım", "SINIRTIP", "sinir_tanim", Cell::BoundaryType},
      {"Yönü", "YON", "yonu"},
      {"Komşu Tipi", "TIP", "komsu_tipi", Cell::Integer},
      {"Komşu No", "KOMSUID", "komsu_id", Cell::Integer, true},
      {"Mahalle Kodu", "MAHID", "mahalle_kodu", Cell::Text, true},
  };
  return columns;
}

// The grids' layers in the GeoPackage: name, the grid's caption.
constexpr const char* kParcelLayer = "parsel_bilgileri";
constexpr const char* kBoundaryLayer = "sinir_kontrolleri";
// The boundary layer's key to the drawing: the positions of the row's boundary pieces.
constexpr const char* kPiecesColumn = "parca_pos";

struct Grid {
  const std::vector<Column>* columns;
  std::vector<std::vector<QVariant>> rows;  // a null value for none
};

QString CsvField(const QString& text) {
  if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r')) {
    return text;
  }
  return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// A cell's value: a check as a boolean, a boundary type by its name (a type the list does not
// know by its number, no type as none), numbers as numbers, an empty text as none.
QVariant CellValue(const QVariant& value, Cell cell, const QHash<qlonglong, QString>& types) {
  if (cell == Cell::Check) return value.toBool();
  if (value.isNull()) return {};
  switch (cell) {
    case Cell::BoundaryType: {
      const qlonglong type = value.toLongLong();
      if (type == 0) return {};
      const auto it = types.constFind(type);
      return it != types.constEnd() ? it.value() : QString::number(type);
    }
    case Cell::Integer:
      return value.toLongLong();
    case Cell::Real:
      return value.toDouble();
    default: {
      const QString text = value.toString();
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
  }
}

// Numbers are written the same way whatever the user's locale, so that the file reads alike on
// every machine.
QString CsvText(const QVariant& value, Cell cell) {
  if (value.isNull()) return {};
  switch (cell) {
    case Cell::Check:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Cell::Integer:
      return QString::number(value.toLongLong());
    case Cell::Real:
      return QString::number(value.toDouble(), 'g', 15);
    default:
      return value.toString();
  }
}

Grid ReadGrid(data::Dataset& rows, const std::vector<Column>& columns,
              const QHash<qlonglong, QString>& types) {
  std::vector<int> fields;
  for (const Column& column : columns) {
    const int field = rows.FieldIndex(QString::fromLatin1(column.field));
    if (field < 0) {
      throw data::DataError(
          QStringLiteral("%1 has no field %2").arg(rows.Name(), QString::fromLatin1(column.field)));
    }
    fields.push_back(field);
  }
  Grid grid{&columns, {}};
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::vector<QVariant> row;
    for (std::size_t i = 0; i < columns.size(); ++i)
      row.push_back(CellValue(rows.FieldValue(fields[i]), columns[i].cell, types));
    grid.rows.push_back(std::move(row));
  }
  return grid;
}

// The grid as its own export writes it: the captions, then each row's cells.
QByteArray GridCsv(const Grid& grid) {
  QStringList lines;
  QStringList fields;
  for (const Column& column : *grid.columns) {
    if (!column.gpkg_only) fields << CsvField(QString::fromUtf8(column.caption));
  }
  lines << fields.join(u';');
  for (const auto& row : grid.rows) {
    fields.clear();
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Column& column = (*grid.columns)[i];
      if (!column.gpkg_only) fields << CsvField(CsvText(row[i], column.cell));
    }
    lines << fields.join(u';');
  }
  return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The closed outlines of a drawing by name ("ada/parsel"), each with the neighbourhood whose
// outline (on the project's new-neighbourhood layer) holds its centroid.
class ParcelOutlines {
 public:
  ParcelOutlines(const drawing::Document& document, const QString& neighbourhood_layer) {
    const int layer = neighbourhood_layer.isEmpty() ? -1 : document.FindLayer(neighbourhood_layer);
    std::vector<const drawing::ObjectData*> neighbourhoods;
    for (const auto& object : document.Objects()) {
      if (object && object->layer == layer && object->kind == 7 && object->IsClosed() &&
          !object->path.empty())
        neighbourhoods.push_back(&*object);
    }
    with_neighbourhoods_ = !neighbourhoods.empty();
    for (const auto& object : document.Objects()) {
      if (!object || object->kind != 7 || !object->IsClosed() || object->layer == layer ||
          object->path.empty())
        continue;
      QString id;
      const drawing::Vertex centroid = drawing::RingCentroid(object->path);
      for (const drawing::ObjectData* outline : neighbourhoods) {
        if (drawing::PointInRing(outline->path, centroid))
          id = cadastre::NeighbourhoodKey(outline->tag_value);
      }
      by_name_[object->name].push_back({&*object, id});
    }
  }

  // The outline of the parcel `name` of the neighbourhood `id`: one in that neighbourhood or in
  // none (any, when the drawing or the row has no neighbourhood), the one tagged by the parcel
  // writing first; null for none.
  const drawing::ObjectData* Find(const QString& id, const QString& name) const {
    const QString wanted = cadastre::NeighbourhoodKey(id);
    const drawing::ObjectData* found = nullptr;
    for (const auto& [object, neighbourhood] : by_name_.value(name)) {
      if (with_neighbourhoods_ && !wanted.isEmpty() && !neighbourhood.isEmpty() &&
          neighbourhood != wanted)
        continue;
      if (!found || (found->tag_name != QLatin1String("YPARSEL") &&
                     object->tag_name == QLatin1String("YPARSEL")))
        found = object;
    }
    return found;
  }

 private:
  QHash<QString, std::vector<std::pair<const drawing::ObjectData*, QString>>> by_name_;
  bool with_neighbourhoods_ = false;
};

// The boundary pieces of "SINIRLAR" (positions) between two sides: a piece owned by a parcel
// (its tag name, the parcel's "YPARSEL" number) and named with the code of the other side ("P" +
// that parcel's number, "K" + the neighbour area's tag value) lies between them, seen from either
// parcel. The numbers keep apart the parcels of the same name in different neighbourhoods.
struct BoundaryPieces {
  // By a parcel's number + U+001F + the other side's name as the rows of "Sınır Kontrolleri"
  // name it ("ada/parsel", a neighbour area's name).
  QHash<QString, std::vector<int>> by_name;
  // By a parcel's number + U+001F + the other parcel's number.
  QHash<QString, std::vector<int>> by_number;
};

BoundaryPieces PiecesBySides(const drawing::Document& document) {
  QHash<QString, QString> parcel_of_number;
  QHash<QString, QString> side_of_code;
  for (const auto& object : document.Objects()) {
    if (!object || object->kind != 7 || !object->IsClosed() || object->tag_value.isEmpty())
      continue;
    if (object->tag_name == QLatin1String("YPARSEL")) {
      parcel_of_number.insert(object->tag_value, object->name);
      side_of_code.insert(QLatin1Char('P') + object->tag_value, object->name);
    } else {
      side_of_code.insert(QLatin1Char('K') + object->tag_value, object->name);
    }
  }
  BoundaryPieces pieces;
  const int boundary_layer = document.FindLayer(cadastre::neighbours::text::kBoundaryLayer);
  if (boundary_layer < 0) return pieces;
  const auto& objects = document.Objects();
  for (int pos = 0; pos < static_cast<int>(objects.size()); ++pos) {
    const auto& object = objects[pos];
    if (!object || object->layer != boundary_layer) continue;
    const QString owner = parcel_of_number.value(object->tag_name);
    const cadastre::PieceName parsed = cadastre::ParsePieceName(object->name);
    const QString other = side_of_code.value(parsed.code);
    if (owner.isEmpty() || other.isEmpty()) continue;
    pieces.by_name[object->tag_name + QChar(0x1f) + other].push_back(pos);
    if (parsed.area) continue;
    const QString other_number = parsed.code.mid(1);
    pieces.by_name[other_number + QChar(0x1f) + owner].push_back(pos);
    pieces.by_number[object->tag_name + QChar(0x1f) + other_number].push_back(pos);
    pieces.by_number[other_number + QChar(0x1f) + object->tag_name].push_back(pos);
  }
  return pieces;
}

// Sets a feature's fields from a row, typed as the columns say; a value of none stays NULL.
void SetRow(OGRFeature& feature, const std::vector<Column>& columns,
            const std::vector<QVariant>& row) {
  for (std::size_t c = 0; c < row.size(); ++c) {
    const int i = static_cast<int>(c);
    const QVariant& value = row[c];
    if (value.isNull()) {
      feature.SetFieldNull(i);
      continue;
    }
    switch (columns[c].cell) {
      case Cell::Check:
        feature.SetField(i, value.toBool() ? 1 : 0);
        break;
      case Cell::Integer:
        feature.SetField(i, static_cast<GIntBig>(value.toLongLong()));
        break;
      case Cell::Real:
        feature.SetField(i, value.toDouble());
        break;
      default:
        feature.SetField(i, value.toString().toUtf8().constData());
    }
  }
}

OGRFieldType TypeOf(Cell cell) {
  switch (cell) {
    case Cell::Check:
      return OFTInteger;
    case Cell::Integer:
      return OFTInteger64;
    case Cell::Real:
      return OFTReal;
    default:
      return OFTString;
  }
}

// Both grids as layers of a GeoPackage (see the README: names, types, NULLs); with a drawing,
// the parcels with their outlines and the boundary rows with their pieces' lines, in the
// system `crs` (a parcel without an outline keeps its row, without geometry, and is named on
// standard error). `neighbourhood_ids` gives the id of each neighbourhood by its name, for the
// neighbours named "mahalle/ada/parsel".
void WriteGeoPackage(const QString& path, const Grid& parcels, const Grid& boundaries,
                     const drawing::Document* document, const QString& neighbourhood_layer,
                     const QHash<QString, QString>& neighbourhood_ids, const QString& crs,
                     QTextStream& err) {
  namespace formats = drawing::formats;
  formats::EnsureGdalRegistered();
  formats::GdalErrorScope errors;
  const QFileInfo info(path);
  QTemporaryDir temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral("-XXXXXX"));
  if (!temporary.isValid()) throw data::DataError(QStringLiteral("cannot write ") + path);
  const QString partial = temporary.filePath(info.fileName());
  {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr dataset(
        driver ? driver->Create(partial.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr)
               : nullptr);
    const auto fail = [&] {
      throw data::DataError(errors.Explain(QStringLiteral("cannot write ") + path));
    };
    if (!dataset) fail();
    std::unique_ptr<OGRSpatialReference> reference;
    try {
      reference = formats::SpatialReferenceOf(crs);
    } catch (const formats::Problem& problem) {
      throw data::DataError(QStringLiteral("cannot write %1: %2").arg(path, problem.Reason()));
    }
    const std::optional<ParcelOutlines> outlines =
        document ? std::optional<ParcelOutlines>(std::in_place, *document, neighbourhood_layer)
                 : std::nullopt;
    const BoundaryPieces pieces = document ? PiecesBySides(*document) : BoundaryPieces();
    struct Layer {
      const char* name;
      const char* caption;
      const Grid* grid;
      OGRwkbGeometryType shape;
    };
    const Layer layers[] = {{kParcelLayer, "Parsel Bilgileri", &parcels, wkbMultiPolygon},
                            {kBoundaryLayer, "Sınır Kontrolleri", &boundaries, wkbMultiLineString}};
    for (const Layer& grid_layer : layers) {
      const std::vector<Column>& columns = *grid_layer.grid->columns;
      const bool boundary = grid_layer.grid == &boundaries;
      formats::StringList options;
      options.Add(QStringLiteral("IDENTIFIER"), QString::fromUtf8(grid_layer.caption));
      OGRLayer* layer = dataset->CreateLayer(grid_layer.name, document ? reference.get() : nullptr,
                                             document ? grid_layer.shape : wkbNone, options.Get());
      if (!layer) fail();
      for (const Column& column : columns) {
        OGRFieldDefn field(column.name, TypeOf(column.cell));
        if (column.cell == Cell::Check) field.SetSubType(OFSTBoolean);
        field.SetAlternativeName(column.caption);
        if (layer->CreateField(&field) != OGRERR_NONE) fail();
      }
      if (boundary) {
        OGRFieldDefn field(kPiecesColumn, OFTString);
        field.SetAlternativeName("Sınır Parçaları");
        if (layer->CreateField(&field) != OGRERR_NONE) fail();
      }
      if (dataset->StartTransaction() != OGRERR_NONE) fail();
      const auto index = [&](const char* name) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
          if (qstrcmp(columns[c].name, name) == 0) return static_cast<int>(c);
        }
        return -1;
      };
      const int block = index("ada");
      const int parcel = index("parsel");
      const int neighbour = index("komsu_adi");
      const int old_block = index("eski_ada");
      const int old_parcel = index("eski_parsel");
      const int neighbourhood = index("mahalle_kodu");
      for (const auto& row : grid_layer.grid->rows) {
        OGRFeature feature(layer->GetLayerDefn());
        SetRow(feature, columns, row);
        // The grid shows block 0 for a parcel without a land-register record.
        if (old_block >= 0 && row[old_parcel].isNull()) feature.SetFieldNull(old_block);
        const QString key = row[block].toString() + u'/' + row[parcel].toString();
        // The row's own parcel: block numbers repeat between neighbourhoods.
        const drawing::ObjectData* outline =
            document ? outlines->Find(row[neighbourhood].toString(), key) : nullptr;
        if (document && !boundary) {
          if (!outline) {
            err << "parvex review: parcel " << key << " has no outline in the drawing\n";
          } else if (auto geometry = formats::GeometryOf(*outline)) {
            feature.SetGeometryDirectly(
                OGRGeometryFactory::forceToMultiPolygon(geometry.release()));
          }
        }
        if (document && boundary) {
          std::vector<int> found;
          if (outline && outline->tag_name == QLatin1String("YPARSEL")) {
            const QString own = outline->tag_value + QChar(0x1f);
            const QString neighbour_name = row[neighbour].toString();
            // A neighbour named "mahalle/ada/parsel" is the parcel of that neighbourhood.
            const cadastre::review::NamedParcel named =
                cadastre::review::SplitParcelName(neighbour_name);
            const auto id = neighbourhood_ids.constFind(named.neighbourhood);
            const drawing::ObjectData* other =
                named.with_neighbourhood && id != neighbourhood_ids.cend()
                    ? outlines->Find(*id, named.parcel)
                    : nullptr;
            found = other && other->tag_name == QLatin1String("YPARSEL")
                        ? pieces.by_number.value(own + other->tag_value)
                        : pieces.by_name.value(own + neighbour_name);
          }
          QStringList positions;
          auto lines = std::make_unique<OGRMultiLineString>();
          for (int pos : found) {
            positions << QString::number(pos);
            if (auto line = formats::GeometryOf(*document->ObjectAt(pos))) {
              lines->addGeometryDirectly(OGRGeometryFactory::forceToLineString(line.release()));
            }
          }
          if (!positions.isEmpty()) {
            feature.SetField(static_cast<int>(columns.size()),
                             positions.join(u',').toUtf8().constData());
          }
          if (!lines->IsEmpty()) feature.SetGeometryDirectly(lines.release());
        }
        if (layer->CreateFeature(&feature) != OGRERR_NONE) fail();
      }
      if (dataset->CommitTransaction() != OGRERR_NONE) fail();
    }
    // QGIS opens the parcels coloured by their check state, the boundaries by whether they
    // have a type.
    if (document) {
      const std::vector<std::pair<QString, QString>> styled = {
          {QString::fromLatin1(kParcelLayer),
           styles::CategorizedStyle(
               styles::Symbol::kFill,
               QStringLiteral("CASE WHEN \"kontrol\" THEN 'evet' ELSE 'hayir' END"),
               {{QStringLiteral("evet"), QStringLiteral("Kontrol edildi"),
                 QStringLiteral("77,175,74")},
                {QStringLiteral("hayir"), QStringLiteral("Kontrol edilmedi"),
                 QStringLiteral("255,127,0")}})},
          {QString::fromLatin1(kBoundaryLayer),
           styles::CategorizedStyle(
               styles::Symbol::kLine,
               QStringLiteral("CASE WHEN \"sinir_tanim\" IS NULL THEN 'yok' ELSE 'var' END"),
               {{QStringLiteral("var"), QStringLiteral("Sınır tipi tanımlı"),
                 QStringLiteral("55,126,184")},
                {QStringLiteral("yok"), QStringLiteral("Sınır tipi tanımsız"),
                 QStringLiteral("228,26,28")}})}};
      for (const QString& statement : styles::LayerStyleStatements(styled)) {
        CPLErrorReset();
        dataset->ExecuteSQL(statement.toUtf8().constData(), nullptr, nullptr);
        if (CPLGetLastErrorType() == CE_Failure) fail();
      }
    }
  }
  // Replaces an earlier file only now that the new one is complete, keeping it as FILE.bak.
  try {
    KeepBackup(path);
  } catch (const std::runtime_error& e) {
    throw data::DataError(
        QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(e.what())));
  }
  if (std::rename(partial.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) {
    throw data::DataError(QStringLiteral("cannot write ") + path);
  }
}

// Writes all or nothing: a failed write leaves an earlier file of that name as it was; a file
// saved over is kept as FILE.bak (`why` says why that failed).
bool WriteFile(const QString& path, const QByteArray& content, QString& why) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
  try {
    KeepBackup(SavedFile(path));
  } catch (const std::runtime_error& e) {
    why = QString::fromUtf8(e.what());
    return false;
  }
  return file.commit();
}

}  // namespace

extern const CommandSyntax kReviewSyntax{
    "  review --project NAME [--instance URL] --out FILE.csv|FILE.gpkg [--drawing FILE]\n"
    "         [--crs EPSG:N]\n"
    "      writes the grid \"Parsel Bilgileri\" to FILE.csv and the grid \"Sınır Kontrolleri\"\n"
    "      to FILE_sinir.csv (same columns and captions as the window, UTF-8, \";\" between\n"
    "      fields), or both as layers of FILE.gpkg, the parcels with their outlines and the\n"
    "      boundaries with their pieces' lines from the drawing when one is given, in the system\n"
    "      of --crs, else the drawing's, else the project's",
    {Valued("project"), kInstanceOption, Valued("out"), Valued("drawing"),
     Valued("crs", "a system such as EPSG:5254")},
    0,
    "unknown argument %1"};

int ReviewCommand(const CommandArguments& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QString project = arguments.Required("project");
  const QString target = arguments.Required("out");
  const QString url = InstanceUrl(arguments);
  const QString drawing_path = arguments.Value("drawing");
  // A folder is named as such, before its missing extension is.
  if (const QString problem = FolderProblem(target); !problem.isEmpty()) {
    err << "parvex review: --out: " << problem << "\n";
    return 2;
  }
  const QFileInfo info(target);
  const bool gpkg = info.suffix().compare(QLatin1String("gpkg"), Qt::CaseInsensitive) == 0;
  if (!gpkg && info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0) {
    throw UsageError(QStringLiteral("--out must name a .csv or .gpkg file: %1").arg(target));
  }
  if (!gpkg && !drawing_path.isEmpty()) {
    throw UsageError(QStringLiteral("--drawing goes with a .gpkg output"));
  }
  if (drawing_path.isEmpty() && arguments.IsSet("crs")) {
    throw UsageError(
        QStringLiteral("--crs goes with --drawing (the layers without it have no "
                       "geometry)"));
  }
  QString asked_crs;
  if (arguments.IsSet("crs")) {
    try {
      asked_crs = drawing::ProjectedEpsgCrs(arguments.Value("crs"));
    } catch (const drawing::FileError& e) {
      throw UsageError(e.Message());
    }
  }
  std::unique_ptr<drawing::Document> document;
  if (!drawing_path.isEmpty()) {
    try {
      document = std::make_unique<drawing::Document>(drawing::LoadDrawing(drawing_path));
    } catch (const drawing::FileError& e) {
      err << "parvex review: " << e.Message() << "\n";
      return 1;
    }
  }
  const QString boundary_path =
      info.dir().filePath(info.completeBaseName() + QStringLiteral("_sinir.") + info.suffix());
  // Refused before any work, as `parvex run` refuses its --out.
  const QStringList written =
      gpkg ? QStringList{target} : QStringList{SavedFile(target), SavedFile(boundary_path)};
  for (const QString& file : written) {
    if (const QString problem = FolderProblem(file); !problem.isEmpty()) {
      err << "parvex review: --out: " << problem << "\n";
      return 2;
    }
  }
  if (const QString problem = BackupProblem(written); !problem.isEmpty()) {
    err << "parvex review: --out: " << problem << "\n";
    return 2;
  }

  Grid parcels;
  Grid boundaries;
  QString crs;
  QString neighbourhood_layer;
  QHash<QString, QString> neighbourhood_ids;
  try {
    const data::Instance instance = data::Instance::Resolve(url);
    data::TDM dm(instance);
    dm.Connect(project);
    data::Dataset& types = dm.tblListeSinirTip();
    types.Open();
    QHash<qlonglong, QString> type_names;
    const int id = types.FieldIndex(QStringLiteral("ID"));
    const int name = types.FieldIndex(QStringLiteral("SINIRTIP"));
    for (types.First(); !types.Eof(); types.Next())
      type_names.insert(types.FieldValue(id).toLongLong(), types.FieldValue(name).toString());
    data::Dataset& parcel_rows = dm.qrParselListe();
    if (!parcel_rows.Active()) parcel_rows.Open();
    parcels = ReadGrid(parcel_rows, ParcelColumns(), type_names);
    data::Dataset& boundary_rows = dm.qrKomsuListe();
    boundary_rows.Open();
    boundaries = ReadGrid(boundary_rows, BoundaryColumns(), type_names);
    if (gpkg && document) {
      crs =
          settings::ProjectCrs::Choose(asked_crs, document->Crs(), settings::ProjectCrs::Load(dm));
      data::Dataset& roles = dm.tblListeLayer();
      if (!roles.Active()) roles.Open();
      roles.First();
      if (!roles.Eof()) neighbourhood_layer = roles.FieldText(QStringLiteral("YENIMAHALLE"));
      data::Dataset& neighbourhoods = dm.tblMahale();
      if (!neighbourhoods.Active()) neighbourhoods.Open();
      for (neighbourhoods.First(); !neighbourhoods.Eof(); neighbourhoods.Next()) {
        neighbourhood_ids.insert(neighbourhoods.FieldText(QStringLiteral("MAHALLE")),
                                 neighbourhoods.FieldText(QStringLiteral("TAKBISID")));
      }
    }
    out << "rows in Parsel Bilgileri: " << parcel_rows.RecordCount() << "\n"
        << "rows in Sınır Kontrolleri: " << boundary_rows.RecordCount() << "\n";
  } catch (const data::DataError& e) {
    err << "parvex review: " << e.Message() << "\n";
    return 1;
  }
  if (gpkg) {
    try {
      WriteGeoPackage(target, parcels, boundaries, document.get(), neighbourhood_layer,
                      neighbourhood_ids, crs, err);
    } catch (const data::DataError& e) {
      err << "parvex review: " << e.Message() << "\n";
      return 1;
    }
    out << "written " << target << "\n";
    return 0;
  }
  const std::pair<QString, QByteArray> files[] = {{target, GridCsv(parcels)},
                                                  {boundary_path, GridCsv(boundaries)}};
  for (const auto& [path, content] : files) {
    QString why;
    if (!WriteFile(path, content, why)) {
      err << "parvex review: cannot write " << path << (why.isEmpty() ? "" : ": ") << why << "\n";
      return 1;
    }
    out << "written " << path << "\n";
  }
  return 0;
}

}  // namespace parvex::cli
