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
#include <vector>

#include "CliCommand.h"
#include "SaveOver.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/formats/DrawingFile.h"
#include "drawing/formats/OgrSupport.h"

namespace parvex::cli {
namespace {

// How a column's value is written.
enum class Cell { Text, Check, BoundaryType };

struct Column {
  const char* caption;  // UTF-8, as the grid's header shows it
  const char* field;
  Cell cell = Cell::Text;
};

// The bound columns of the two grids, left to right (the zoom button column holds no data).
const std::vector<Column>& ParcelColumns() {
  static const std::vector<Column> columns{
      {"Kontrol", "ONAY", Cell::Check},
      {"Tutanak", "TUTANAK"},
      {"Ada", "ADANO"},
      {"Parsel", "PARSELNO"},
      {"Yüzölçüm", "YUZOLCUM"},
      {"Pafta", "PAFTANO"},
      {"Nitelik", "NITELIK"},
      {"Tabaka", "TABAKA"},
      {"Mahalle", "MahalleKoyAdi"},
      {"Eski Ada", "EAda"},
      {"Eski Parsel", "EParsel"},
      {"Eski Pafta", "EPaftaNo"},
      {"Eski Yüzölçüm", "EYuzolcum"},
      {"Eski Nitelik", "ENitelik"},
  };
  return columns;
}

const std::vector<Column>& BoundaryColumns() {
  static const std::vector<Column> columns{
      {"Tabaka", "TABAKA"},
      {"Ada", "ADANO"},
      {"Parsel", "PARSELNO"},
      {"Komşu Adı", "KOMSUAD"},
      {"Sınır Tanım", "SINIRTIP", Cell::BoundaryType},
      {"Yönü", "YON"},
      {"Komşu Tipi", "TIP"},
  };
  return columns;
}

QString CsvField(const QString& text) {
  if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
      !text.contains(u'\r')) {
    return text;
  }
  return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

// Numbers are written the same way whatever the user's locale, so that the file reads alike on
// every machine.
QString ValueText(const QVariant& value, Cell cell, const QHash<qlonglong, QString>& types) {
  if (cell == Cell::Check) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  if (value.isNull()) return {};
  if (cell == Cell::BoundaryType) {
    // A type the list does not know stays visible as its number rather than a blank cell.
    const auto it = types.constFind(value.toLongLong());
    return it != types.constEnd() ? it.value() : value.toString();
  }
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(value.toDouble(), 'g', 15);
    default:
      return value.toString();
  }
}

// A grid as it appears: the captions, then each row's cells as text.
std::vector<QStringList> GridRows(data::Dataset& rows, const std::vector<Column>& columns,
                                  const QHash<qlonglong, QString>& types) {
  std::vector<int> fields;
  QStringList line;
  for (const Column& column : columns) {
    const int field = rows.FieldIndex(QString::fromLatin1(column.field));
    if (field < 0) {
      throw data::DataError(
          QStringLiteral("%1 has no field %2").arg(rows.Name(), QString::fromLatin1(column.field)));
    }
    fields.push_back(field);
    line << QString::fromUtf8(column.caption);
  }
  std::vector<QStringList> lines{line};
  for (rows.First(); !rows.Eof(); rows.Next()) {
    line.clear();
    for (std::size_t i = 0; i < columns.size(); ++i)
      line << ValueText(rows.FieldValue(fields[i]), columns[i].cell, types);
    lines.push_back(line);
  }
  return lines;
}

QByteArray GridCsv(const std::vector<QStringList>& grid) {
  QStringList lines;
  for (const QStringList& row : grid) {
    QStringList fields;
    for (const QString& cell : row) fields << CsvField(cell);
    lines << fields.join(u';');
  }
  return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// The closed outlines of a drawing by name ("ada/parsel"), those tagged by the parcel writing
// first.
QHash<QString, const drawing::ObjectData*> Outlines(const drawing::Document& document) {
  QHash<QString, const drawing::ObjectData*> outlines;
  for (const auto& object : document.Objects()) {
    if (!object || object->kind != 7 || !object->IsClosed()) continue;
    const auto it = outlines.constFind(object->name);
    if (it == outlines.constEnd() || (it.value()->tag_name != QLatin1String("YPARSEL") &&
                                      object->tag_name == QLatin1String("YPARSEL"))) {
      outlines.insert(object->name, &*object);
    }
  }
  return outlines;
}

// Both grids as layers of a GeoPackage, every cell as the CSV writes it; the parcel layer with
// each parcel's outline when a drawing is given (a parcel without one keeps its row, without
// geometry, and is named on standard error).
void WriteGeoPackage(const QString& path, const std::vector<QStringList>& parcels,
                     const std::vector<QStringList>& boundaries, const drawing::Document* document,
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
    const QHash<QString, const drawing::ObjectData*> outlines =
        document ? Outlines(*document) : QHash<QString, const drawing::ObjectData*>();
    const std::pair<const char*, const std::vector<QStringList>*> grids[] = {
        {"Parsel Bilgileri", &parcels}, {"Sınır Kontrolleri", &boundaries}};
    for (const auto& [name, grid] : grids) {
      const bool shaped = document && grid == &parcels;
      OGRLayer* layer =
          dataset->CreateLayer(name, nullptr, shaped ? wkbMultiPolygon : wkbNone, nullptr);
      if (!layer) fail();
      for (const QString& caption : grid->front()) {
        OGRFieldDefn field(caption.toUtf8().constData(), OFTString);
        if (layer->CreateField(&field) != OGRERR_NONE) fail();
      }
      if (dataset->StartTransaction() != OGRERR_NONE) fail();
      const int block = grid->front().indexOf(QStringLiteral("Ada"));
      const int parcel = grid->front().indexOf(QStringLiteral("Parsel"));
      for (std::size_t r = 1; r < grid->size(); ++r) {
        const QStringList& row = (*grid)[r];
        OGRFeature feature(layer->GetLayerDefn());
        for (int c = 0; c < row.size(); ++c) feature.SetField(c, row[c].toUtf8().constData());
        if (shaped) {
          const QString key = row.value(block) + u'/' + row.value(parcel);
          const auto it = outlines.constFind(key);
          if (it == outlines.constEnd()) {
            err << "parvex review: parcel " << key << " has no outline in the drawing\n";
          } else if (auto geometry = formats::GeometryOf(*it.value())) {
            feature.SetGeometryDirectly(
                OGRGeometryFactory::forceToMultiPolygon(geometry.release()));
          }
        }
        if (layer->CreateFeature(&feature) != OGRERR_NONE) fail();
      }
      if (dataset->CommitTransaction() != OGRERR_NONE) fail();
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
    "      writes the grid \"Parsel Bilgileri\" to FILE.csv and the grid \"Sınır Kontrolleri\"\n"
    "      to FILE_sinir.csv (same columns and captions as the window, UTF-8, \";\" between\n"
    "      fields), or both as layers of FILE.gpkg, the parcels with their outlines from the\n"
    "      drawing when one is given",
    {Valued("project"), kInstanceOption, Valued("out"), Valued("drawing")},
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

  std::vector<QStringList> parcels;
  std::vector<QStringList> boundaries;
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
    parcels = GridRows(parcel_rows, ParcelColumns(), type_names);
    data::Dataset& boundary_rows = dm.qrKomsuListe();
    boundary_rows.Open();
    boundaries = GridRows(boundary_rows, BoundaryColumns(), type_names);
    out << "rows in Parsel Bilgileri: " << parcel_rows.RecordCount() << "\n"
        << "rows in Sınır Kontrolleri: " << boundary_rows.RecordCount() << "\n";
  } catch (const data::DataError& e) {
    err << "parvex review: " << e.Message() << "\n";
    return 1;
  }
  if (gpkg) {
    try {
      WriteGeoPackage(target, parcels, boundaries, document.get(), err);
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
