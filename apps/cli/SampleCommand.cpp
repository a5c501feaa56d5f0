#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <utility>

#include "CliCommand.h"
#include "SampleProject.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/formats/DrawingFile.h"

namespace parvex::cli {
namespace {

constexpr CliOption kBlocks = Valued("blocks", "a whole number from 1 to 100000");
constexpr CliOption kSeed = Valued("seed", "a whole number from 0 to 100000");
constexpr CliOption kNeighbourhoods = Valued("neighbourhoods", "a whole number from 1 to 100");

/// The whole number an option holds; `fallback` when it is not given.
qlonglong Number(const CommandArguments& arguments, const CliOption& option, qlonglong low,
                 qlonglong fallback, qlonglong high = 100000) {
  if (!arguments.IsSet(option.name)) return fallback;
  bool ok = false;
  const qlonglong value = arguments.Value(option.name).toLongLong(&ok);
  if (!ok || value < low || value > high) {
    throw UsageError(Needs(option));
  }
  return value;
}

/// The outermost folder that making `dir` creates: `dir` or one of its parents; empty when `dir`
/// exists already.
QString FirstMissingFolder(const QString& dir) {
  QString missing;
  for (QFileInfo info(QFileInfo(dir).absoluteFilePath()); !info.exists();
       info = QFileInfo(info.absolutePath())) {
    missing = info.absoluteFilePath();
    if (info.isRoot()) break;
  }
  return missing;
}

/// Removes the folder that a refused or failed sample created, on every way out but success;
/// a folder that existed before is never touched.
class CreatedFolder {
 public:
  explicit CreatedFolder(QString path) : path_(std::move(path)) {}
  ~CreatedFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
  }
  CreatedFolder(const CreatedFolder&) = delete;
  CreatedFolder& operator=(const CreatedFolder&) = delete;
  void Keep() { path_.clear(); }

 private:
  QString path_;
};

}  // namespace

extern const CommandSyntax kSampleSyntax{
    "parvex sample DIR [--blocks N] [--seed S] [--neighbourhoods M] [--instance URL]\n"
    "                  [--project NAME]\n"
    "    Writes a synthetic renewal project: DIR/sample.gpkg and the project PVX_SAMPLE (or\n"
    "    NAME) in the SQLite instance DIR, or in the instance URL when given\n"
    "    (postgresql://user@host:port); a block holds about 20 parcels; default 5 blocks, seed 1.\n"
    "    With M neighbourhoods (default 1), each holds N blocks numbered again from 101, with its\n"
    "    own old parcels and owners, and a road crosses every border between two of them.",
    {kBlocks, kSeed, kNeighbourhoods, kInstanceOption, Valued("project")},
    1};

int SampleCommand(const CommandArguments& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (arguments.Positionals().isEmpty())
    throw UsageError(QStringLiteral("the folder DIR is required"));
  const QString dir = arguments.Positionals().first();
  const QString url = InstanceUrl(arguments);
  const QString name =
      arguments.IsSet("project") ? arguments.Value("project") : QStringLiteral("PVX_SAMPLE");
  SampleOptions options;
  options.blocks = static_cast<int>(Number(arguments, kBlocks, 1, options.blocks));
  options.seed = static_cast<unsigned>(Number(arguments, kSeed, 0, options.seed));
  options.neighbourhoods =
      static_cast<int>(Number(arguments, kNeighbourhoods, 1, options.neighbourhoods, 100));
  if (!data::Instance::IsValidProjectName(name)) {
    err << "parvex sample: '" << name
        << "' is not a project name (PVX_ followed by letters, digits or _)\n";
    return 2;
  }
  CreatedFolder created(FirstMissingFolder(dir));
  if (!QDir().mkpath(dir)) {
    err << "parvex sample: cannot create the folder " << dir << "\n";
    return 1;
  }
  const QString folder = QFileInfo(dir).absoluteFilePath();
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
  created.Keep();
  out << "Sample project written:\n"
      << "  drawing " << drawing_path << ": " << sample.drawing.ObjectCount() << " objects, "
      << sample.blocks << " blocks, " << sample.parcels << " parcels\n"
      << "  project " << name << " in " << instance.Url() << ": " << records
      << " land-register records\n";
  return 0;
}

}  // namespace parvex::cli
