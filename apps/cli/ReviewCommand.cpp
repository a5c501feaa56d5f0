// `parvex review`: the two grids of the tab "Kontrol" written to files, for people who review a
// project outside the window (a spreadsheet or a GIS).

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTextStream>
#include <vector>

#include "CliCommand.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Instance.h"
#include "data/TDM.h"

namespace parvex::cli {
namespace {

const char* const kUsage =
    "  review --project NAME [--instance URL] --out FILE.csv\n"
    "      writes the grid \"Parsel Bilgileri\" to FILE.csv and the grid \"Sınır Kontrolleri\"\n"
    "      to FILE_sinir.csv (same columns and captions as the window, UTF-8, \";\" between\n"
    "      fields)";

int Usage(const QString& problem) {
  QTextStream err(stderr);
  err << "parvex review: " << problem << "\nusage:\n" << QString::fromUtf8(kUsage) << "\n";
  return 2;
}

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

QByteArray GridCsv(data::Dataset& rows, const std::vector<Column>& columns,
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
    line << CsvField(QString::fromUtf8(column.caption));
  }
  QStringList lines{line.join(u';')};
  for (rows.First(); !rows.Eof(); rows.Next()) {
    line.clear();
    for (std::size_t i = 0; i < columns.size(); ++i)
      line << CsvField(ValueText(rows.FieldValue(fields[i]), columns[i].cell, types));
    lines << line.join(u';');
  }
  return "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// Writes all or nothing: a failed write leaves an earlier file of that name as it was.
bool WriteFile(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

int RunReview(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QString project;
  QString url;
  QString target;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const auto value = [&](const char* option, QString& into) {
      if (a == QLatin1String(option)) {
        if (i + 1 >= args.size()) return -1;
        into = args[++i];
        return 1;
      }
      return 0;
    };
    int taken = 0;
    if ((taken = value("--project", project)) || (taken = value("--instance", url)) ||
        (taken = value("--out", target))) {
      if (taken < 0) return Usage(QStringLiteral("%1 needs a value").arg(a));
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << "usage:\n" << QString::fromUtf8(kUsage) << "\n";
      return 0;
    } else {
      return Usage(QStringLiteral("unknown argument %1").arg(a));
    }
  }
  if (project.isEmpty()) return Usage(QStringLiteral("--project is required"));
  if (target.isEmpty()) return Usage(QStringLiteral("--out is required"));
  const QFileInfo info(target);
  if (info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0) {
    return Usage(QStringLiteral("--out must name a .csv file: %1").arg(target));
  }
  const QString boundary_path =
      info.dir().filePath(info.completeBaseName() + QStringLiteral("_sinir.") + info.suffix());

  QByteArray parcels;
  QByteArray boundaries;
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
    parcels = GridCsv(parcel_rows, ParcelColumns(), type_names);
    data::Dataset& boundary_rows = dm.qrKomsuListe();
    boundary_rows.Open();
    boundaries = GridCsv(boundary_rows, BoundaryColumns(), type_names);
    out << "rows in Parsel Bilgileri: " << parcel_rows.RecordCount() << "\n"
        << "rows in Sınır Kontrolleri: " << boundary_rows.RecordCount() << "\n";
  } catch (const data::DataError& e) {
    err << "parvex review: " << e.Message() << "\n";
    return 1;
  }
  const std::pair<QString, QByteArray> files[] = {{target, parcels}, {boundary_path, boundaries}};
  for (const auto& [path, content] : files) {
    if (!WriteFile(path, content)) {
      err << "parvex review: cannot write " << path << "\n";
      return 1;
    }
    out << "written " << path << "\n";
  }
  return 0;
}

const CliCommandRegistration kRegistration{
    CliCommand{QStringLiteral("review"), QString::fromUtf8(kUsage), RunReview}};

}  // namespace
}  // namespace parvex::cli
