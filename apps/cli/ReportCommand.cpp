// `parvex report`: the renewal report of a drawing and its project, for the land registry and
// for inspectors (findings with their numbers as data, and pages to read).

#include <QFileInfo>
#include <QTextStream>

#include "CliCommand.h"
#include "common/Error.h"
#include "data/DataError.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "drawing/formats/DrawingFile.h"
#include "report/Report.h"
#include "report/WriteReport.h"

namespace parvex::cli {
namespace {

const char* const kUsage =
    "  report --drawing FILE --project NAME [--instance URL] --out DIR [--pdf]\n"
    "      writes the renewal report into the new folder DIR: bulgular.gpkg and bulgular.csv\n"
    "      (every finding with its parcel, rule, value and place), index.html with one page per\n"
    "      block, and with --pdf rapor.pdf; DIR must not exist (it appears only when complete)";

int Usage(const QString& problem) {
  QTextStream err(stderr);
  err << "parvex report: " << problem << "\nusage:\n" << QString::fromUtf8(kUsage) << "\n";
  return 2;
}

int RunReport(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QString drawing_path, project, url, target;
  report::WriteOptions options;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    QString* into = nullptr;
    if (a == QLatin1String("--drawing"))
      into = &drawing_path;
    else if (a == QLatin1String("--project"))
      into = &project;
    else if (a == QLatin1String("--instance"))
      into = &url;
    else if (a == QLatin1String("--out"))
      into = &target;
    if (into) {
      if (i + 1 >= args.size()) return Usage(QStringLiteral("%1 needs a value").arg(a));
      *into = args[++i];
    } else if (a == QLatin1String("--pdf")) {
      options.pdf = true;
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << "usage:\n" << QString::fromUtf8(kUsage) << "\n";
      return 0;
    } else {
      return Usage(QStringLiteral("unknown argument %1").arg(a));
    }
  }
  if (drawing_path.isEmpty()) return Usage(QStringLiteral("--drawing is required"));
  if (project.isEmpty()) return Usage(QStringLiteral("--project is required"));
  if (target.isEmpty()) return Usage(QStringLiteral("--out is required"));
  // Refused before any work.
  if (QFileInfo::exists(target)) {
    err << "parvex report: " << QStringLiteral("Çıktı klasörü zaten var: %1").arg(target) << "\n";
    return 2;
  }
  try {
    const data::Instance instance = data::Instance::Resolve(url);
    if (!instance.HasProject(project)) {
      err << "parvex report: no project named '" << project << "' in " << instance.Url() << "\n";
      return 1;
    }
    auto document = std::make_shared<drawing::Document>(drawing::LoadDrawing(drawing_path));
    auto session = drawing::DrawingSession::Open(document);
    data::TDM dm(instance);
    dm.Connect(project);
    report::Report collected = report::CollectReport(*session->Main(), *session->Layers(), dm);
    collected.drawing = QFileInfo(drawing_path).fileName();
    report::WriteReport(collected, target, options);
    out << "report written to " << QFileInfo(target).absoluteFilePath() << "\n"
        << "  parcels: " << collected.parcels.size() << ", findings: " << collected.findings.size()
        << " on parcels + " << collected.unplaced.size() << " without a parcel\n"
        << "  not included (Rapora alınamayanlar): " << collected.omissions.size()
        << " parcels and pieces + " << collected.unplaced.size() << " findings without a parcel\n";
    for (const QString& gap : collected.gaps) err << "parvex report: eksik: " << gap << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "parvex report: " << MessageOf(e) << "\n";
    return 1;
  }
}

const CliCommandRegistration kRegistration{
    CliCommand{QStringLiteral("report"), QString::fromUtf8(kUsage), RunReport}};

}  // namespace
}  // namespace parvex::cli
