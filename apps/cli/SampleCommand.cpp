#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "CliCommand.h"
#include "SampleProject.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/formats/DrawingFile.h"

namespace parvex::cli {
namespace {

const char kUsage[] =
    "parvex sample DIR [--blocks N] [--seed S] [--instance URL] [--project NAME]\n"
    "    Writes a synthetic renewal project: DIR/sample.gpkg and the project PVX_SAMPLE (or\n"
    "    NAME) in the SQLite instance DIR, or in the instance URL when given\n"
    "    (postgresql://user@host:port); a block holds about 20 parcels; default 5 blocks, seed 1.";

int Run(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QString dir;
  QString url;
  QString name = QStringLiteral("PVX_SAMPLE");
  SampleOptions options;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--blocks") || arg == QLatin1String("--seed")) {
      bool ok = false;
      const qlonglong value = i + 1 < args.size() ? args[++i].toLongLong(&ok) : 0;
      if (!ok || value < (arg == QLatin1String("--blocks") ? 1 : 0) || value > 100000) {
        err << "parvex sample: " << arg << " needs a whole number"
            << (arg == QLatin1String("--blocks") ? " from 1 to 100000" : "") << "\n";
        return 2;
      }
      if (arg == QLatin1String("--blocks")) options.blocks = static_cast<int>(value);
      else options.seed = static_cast<unsigned>(value);
    } else if (arg == QLatin1String("--instance") || arg == QLatin1String("--project")) {
      if (i + 1 >= args.size()) {
        err << "parvex sample: " << arg << " needs a value\n" << kUsage << "\n";
        return 2;
      }
      (arg == QLatin1String("--instance") ? url : name) = args[++i];
    } else if (dir.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
      dir = arg;
    } else {
      err << "parvex sample: unknown argument '" << arg << "'\n" << kUsage << "\n";
      return 2;
    }
  }
  if (dir.isEmpty()) {
    err << "parvex sample: the folder DIR is required\n" << kUsage << "\n";
    return 2;
  }
  if (!QDir().mkpath(dir)) {
    err << "parvex sample: cannot create the folder " << dir << "\n";
    return 1;
  }
  const QString folder = QFileInfo(dir).absoluteFilePath();
  if (!data::Instance::IsValidProjectName(name)) {
    err << "parvex sample: '" << name
        << "' is not a project name (PVX_ followed by letters, digits or _)\n";
    return 2;
  }
  const data::Instance instance =
      data::Instance::Parse(url.isEmpty() ? QStringLiteral("sqlite://") + folder : url);
  if (instance.HasProject(name)) {
    err << "parvex sample: " << instance.Url() << " already holds the project " << name
        << (url.isEmpty() ? "; choose an empty folder\n"
                          : "; choose another name with --project or drop it first\n");
    return 1;
  }

  Sample sample = MakeSample(options);
  const QString drawing_path = QDir(folder).filePath(QStringLiteral("sample.gpkg"));
  drawing::SaveDrawing(sample.drawing, drawing_path);

  instance.CreateProject(name);
  int records = 0;
  try {
    data::TDM dm(instance);
    dm.Connect(name);
    records = FillSampleProject(dm, sample, options.seed);
  } catch (...) {
    // Leave no half-filled project behind.
    try {
      instance.DropProject(name);
    } catch (...) {
    }
    QFile::remove(drawing_path);
    throw;
  }
  out << "Sample project written:\n"
      << "  drawing " << drawing_path << ": " << sample.drawing.ObjectCount() << " objects, "
      << sample.blocks << " blocks, " << sample.parcels << " parcels\n"
      << "  project " << name << " in " << instance.Url() << ": " << records
      << " land-register records\n";
  return 0;
}

CliCommandRegistration registration({QStringLiteral("sample"), QString::fromLatin1(kUsage), Run});

}  // namespace
}  // namespace parvex::cli
