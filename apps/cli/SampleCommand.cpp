/*
 * Handles `parvex sample` in one of two ways. The `compare` form reads a planted-faults list and a
 * findings list and prints one tally line per kind. The other form checks its options and the
 * project name, then creates the folder and picks the instance. It then writes the generated
 * drawing and faults list and creates and fills the project. Each early return or exception before
 * success removes what this run created, so a refused or failed run leaves nothing new behind.
 */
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
#include "report/PlantedFaults.h"

namespace parvex::cli {
namespace {

// The ranges in these help texts are the bounds that SampleCommand passes to Number below; a
// change to one must be made in the other too.
constexpr CliOption kBlocks = Valued("blocks", "a whole number from 1 to 100000");
constexpr CliOption kSeed = Valued("seed", "a whole number from 0 to 100000");
constexpr CliOption kNeighbourhoods = Valued("neighbourhoods", "a whole number from 1 to 100");
constexpr CliOption kFaults = Valued("faults", "a whole number from 0 to 600000");

/// The whole number an option holds; `fallback` when it is not given.
qlonglong Number(const CommandArguments& arguments, const CliOption& option, qlonglong low,
                 qlonglong fallback, qlonglong high = 100000) {
  // An option that is not given takes the fallback unchecked. A given value must parse whole:
  // "12x" fails toLongLong, and "0" for --blocks is below its low bound of 1; both throw a
  // UsageError.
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
  // Walks upward from the absolute path while the folder is missing, keeping the last missing one.
  // For /tmp/a/b with only /tmp existing, it returns /tmp/a. The isRoot break ends the walk when
  // even the root does not exist.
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
  // An empty path, meaning the folder existed already or Keep was called, leaves the disk
  // untouched. Copying is deleted so two owners never remove the same tree.
  ~CreatedFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
  }
  CreatedFolder(const CreatedFolder&) = delete;
  CreatedFolder& operator=(const CreatedFolder&) = delete;
  void Keep() { path_.clear(); }

 private:
  QString path_;
};

/// `parvex sample compare FAULTS FINDINGS`: one line for every kind; 0 when every planted fault
/// was found and nothing else, else 1.
int CompareCommand(const QString& faults, const QString& findings) {
  QTextStream out(stdout);
  const auto tallies = report::CompareFindings(report::ReadListedFindings(faults),
                                               report::ReadListedFindings(findings));
  // Sums every kind's counts into one extra line, printed with the same layout as the per-kind
  // lines.
  report::KindTally total{QStringLiteral("total")};
  for (const report::KindTally& t : tallies) {
    out << QStringLiteral("  %1 planted %2, found %3, missed %4, extra %5\n")
               .arg(t.kind.leftJustified(18))
               .arg(t.planted, 4)
               .arg(t.found, 4)
               .arg(t.missed, 4)
               .arg(t.extra, 4);
    total.planted += t.planted;
    total.found += t.found;
    total.missed += t.missed;
    total.extra += t.extra;
  }
  out << QStringLiteral("  %1 planted %2, found %3, missed %4, extra %5\n")
             .arg(total.kind.leftJustified(18))
             .arg(total.planted, 4)
             .arg(total.found, 4)
             .arg(total.missed, 4)
             .arg(total.extra, 4);
  // One missed or one extra finding in any kind makes the exit code 1.
  return total.missed == 0 && total.extra == 0 ? 0 : 1;
}

}  // namespace

extern const CommandSyntax kSampleSyntax{
    "parvex sample DIR [--blocks N] [--seed S] [--neighbourhoods M] [--faults F]\n"
    "                  [--old-without-block] [--instance URL] [--project NAME]\n"
    "    Writes a synthetic renewal project: DIR/sample.gpkg and the project PVX_SAMPLE (or\n"
    "    NAME) in the SQLite instance DIR, or in the instance URL when given\n"
    "    (postgresql://user@host:port); a block holds about 20 parcels; default 5 blocks, seed 1.\n"
    "    With M neighbourhoods (default 1), each holds N blocks numbered again from 101, with its\n"
    "    own old parcels and owners, and a road crosses every border between two of them.\n"
    "    Plants F faults, six to a block, each at its own parcel (default a dozen, or six in\n"
    "    every tenth block when that is more; 0: none, every operation finds nothing) and\n"
    "    lists the findings they leave in DIR/sample-faults.csv. --old-without-block names\n"
    "    every seventh old parcel without its block number (\"107\" for 1/7), as old village\n"
    "    maps do; the scale assignment sets those labels aside.\n"
    "parvex sample compare DIR/sample-faults.csv REPORT/bulgular.csv\n"
    "    Counts for every kind of finding the planted faults, those found, those missed and\n"
    "    the findings that answer none; exits with 1 unless every fault was found and nothing\n"
    "    else.",
    {kBlocks, kSeed, kNeighbourhoods, kFaults, Switch("old-without-block"), kInstanceOption,
     Valued("project")},
    3};

int SampleCommand(const CommandArguments& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (arguments.Positionals().isEmpty())
    throw UsageError(QStringLiteral("the folder DIR is required"));
  const QStringList positionals = arguments.Positionals();
  // A first positional of exactly "compare" is always the subcommand, so a DIR of that name cannot
  // be sampled.
  if (positionals.first() == QLatin1String("compare")) {
    if (positionals.size() != 3) {
      throw UsageError(QStringLiteral("compare takes the planted faults and the findings"));
    }
    return CompareCommand(positionals[1], positionals[2]);
  }
  if (positionals.size() > 1) throw UsageError(QStringLiteral("one folder DIR is taken"));
  const QString dir = positionals.first();
  const QString url = InstanceUrl(arguments);
  const QString name =
      arguments.IsSet("project") ? arguments.Value("project") : QStringLiteral("PVX_SAMPLE");
  SampleOptions options;
  // Each fallback is the SampleOptions default, so an unset option keeps it; the bounds checked in
  // Number keep the narrowing casts in range.
  options.blocks = static_cast<int>(Number(arguments, kBlocks, 1, options.blocks));
  options.seed = static_cast<unsigned>(Number(arguments, kSeed, 0, options.seed));
  options.neighbourhoods =
      static_cast<int>(Number(arguments, kNeighbourhoods, 1, options.neighbourhoods, 100));
  options.faults = static_cast<int>(Number(arguments, kFaults, 0, options.faults, 600000));
  options.old_without_block = arguments.IsSet("old-without-block");
  // The name is refused before any folder is made, so this return needs no cleanup.
  if (!data::Instance::IsValidProjectName(name)) {
    err << "parvex sample: '" << name
        << "' is not a project name (PVX_ followed by letters, digits or _)\n";
    return 2;
  }
  // Constructed before mkpath, so a folder made here is removed on every later return or exception
  // up to Keep.
  CreatedFolder created(FirstMissingFolder(dir));
  if (!QDir().mkpath(dir)) {
    err << "parvex sample: cannot create the folder " << dir << "\n";
    return 1;
  }
  const QString folder = QFileInfo(dir).absoluteFilePath();
  // Without --instance the project goes into a SQLite instance inside the sample folder itself.
  const data::Instance instance =
      data::Instance::Parse(url.isEmpty() ? QStringLiteral("sqlite://") + folder : url);
  // Checked before anything is written, so an existing project is never filled again or dropped by
  // the cleanup below.
  if (instance.HasProject(name)) {
    err << "parvex sample: " << instance.Url() << " already holds the project " << name
        << (url.isEmpty() ? "; choose an empty folder\n"
                          : "; choose another name with --project or drop it first\n");
    return 1;
  }

  Sample sample = MakeSample(options);
  const QString drawing_path = QDir(folder).filePath(QStringLiteral("sample.gpkg"));
  drawing::SaveDrawing(sample.drawing, drawing_path);
  const QString faults_path = QDir(folder).filePath(QStringLiteral("sample-faults.csv"));
  WriteSampleFaults(sample, faults_path);

  // CreateProject runs outside the try, so the cleanup below covers only a failure to connect or
  // to fill the project.
  instance.CreateProject(name);
  int records = 0;
  try {
    data::TDM dm(instance);
    dm.Connect(name);
    records = FillSampleProject(dm, sample, options.seed);
  } catch (...) {
    // Leave no half-filled project behind.
    try {
      // A failing drop is swallowed so the rethrow below reports the original error; the two files
      // are then removed and CreatedFolder removes the folder if this run made it.
      instance.DropProject(name);
    } catch (...) {
    }
    QFile::remove(drawing_path);
    QFile::remove(faults_path);
    throw;
  }
  // The folder is kept only once the drawing, the faults list and the project are all written.
  created.Keep();
  out << "Sample project written:\n"
      << "  drawing " << drawing_path << ": " << sample.drawing.ObjectCount() << " objects, "
      << sample.blocks << " blocks, " << sample.parcels << " parcels\n"
      << "  planted faults " << faults_path << ": " << sample.faults.size()
      << " findings expected\n"
      << "  project " << name << " in " << instance.Url() << ": " << records
      << " land-register records\n";
  return 0;
}

}  // namespace parvex::cli
