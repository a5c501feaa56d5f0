// `parvex report`: the renewal report of a drawing and its project, for the land registry and
// for inspectors (findings with their numbers as data, and pages to read).

#include <QDir>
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
#include "settings/ProjectCrs.h"

namespace parvex::cli {

// Runs the report command: it reads and checks the options, refuses an existing output folder, and
// only then opens the project's instance. It then loads the drawing, gathers the report from the
// drawing session and the connected project data, and hands it to WriteReport with the chosen
// coordinate system and a callback that saves the drawing. Exit code 2 means the output was
// refused, 1 means the run failed, and 0 means success, even when gaps are listed.
extern const CommandSyntax kReportSyntax{
    "  report --drawing FILE --project NAME [--instance URL] --out DIR [--pdf] [--crs EPSG:N]\n"
    "      writes the renewal report into the new folder DIR: bulgular.gpkg and bulgular.csv\n"
    "      (every finding with its parcel, rule, value and place), index.html with one page per\n"
    "      block, cizim.gpkg (the drawing) and proje.qgz (a QGIS project of both), and with\n"
    "      --pdf rapor.pdf; DIR must not exist (it appears only when complete); the GeoPackages\n"
    "      declare --crs, else the drawing's system, else the project's",
    {Valued("drawing"), Valued("project"), kInstanceOption, Valued("out"), Switch("pdf"),
     Valued("crs", "a system such as EPSG:5254")},
    0};

int ReportCommand(const CommandArguments& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const QString drawing_path = arguments.Required("drawing");
  const QString project = arguments.Required("project");
  const QString target = arguments.Required("out");
  const QString url = InstanceUrl(arguments);
  report::WriteOptions options;
  options.pdf = arguments.IsSet("pdf");
  QString crs;
  if (arguments.IsSet("crs")) {
    try {
      // A malformed --crs becomes a usage error here, before any instance or drawing is opened.
      crs = drawing::ProjectedEpsgCrs(arguments.Value("crs"));
    } catch (const drawing::FileError& e) {
      throw UsageError(e.Message());
    }
  }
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
    // The document is shared because the session opens it and the save_drawing callback later
    // reprojects and saves the same object.
    auto document = std::make_shared<drawing::Document>(drawing::LoadDrawing(drawing_path));
    auto session = drawing::DrawingSession::Open(document);
    data::TDM dm(instance);
    dm.Connect(project);
    report::Report collected = report::CollectReport(*session->Main(), *session->Layers(), dm);
    collected.drawing = QFileInfo(drawing_path).fileName();
    // An empty result means no system at all; the summary below then prints it as undefined
    // Cartesian.
    options.crs =
        settings::ProjectCrs::Choose(crs, document->Crs(), settings::ProjectCrs::Load(dm));
    // The lambda captures by reference, so it is valid only while this scope lives; WriteReport
    // calls it before the function returns.
    options.save_drawing = [&](const QString& path) {
      drawing::SaveDrawingInCrs(*document, path, options.crs);
    };
    // A sample project's planted faults, beside its drawing.
    options.planted_faults =
        QFileInfo(drawing_path).dir().filePath(QStringLiteral("sample-faults.csv"));
    report::WriteReport(collected, target, options);
    // The unplaced count is printed twice: as findings without a parcel, and again among what the
    // report could not include.
    out << "report written to " << QFileInfo(target).absoluteFilePath() << "\n"
        << "  parcels: " << collected.parcels.size() << ", findings: " << collected.findings.size()
        << " on parcels + " << collected.unplaced.size() << " without a parcel\n"
        << "  not included (Rapora alınamayanlar): " << collected.omissions.size()
        << " parcels and pieces + " << collected.unplaced.size() << " findings without a parcel\n"
        << "  coordinate reference system: "
        << (options.crs.isEmpty() ? QStringLiteral("none (undefined Cartesian)") : options.crs)
        << "\n";
    // Gaps are reported on standard error but leave the exit code at 0.
    for (const QString& gap : collected.gaps) err << "parvex report: eksik: " << gap << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "parvex report: " << MessageOf(e) << "\n";
    return 1;
  }
}

}  // namespace parvex::cli
