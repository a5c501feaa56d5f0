#include <unistd.h>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <optional>

#include "CliCommand.h"
#include "CliSelection.h"
#include "SaveOver.h"
#include "TerminalProgress.h"
#include "TerminalWindowState.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/SetAside.h"
#include "common/Error.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "drawing/ScriptedPicks.h"
#include "drawing/formats/DrawingCheck.h"
#include "drawing/formats/DrawingFile.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"
#include "settings/ProjectCrs.h"
#include "settings/RoleCatalogue.h"

namespace parvex::cli {
namespace {

struct Arguments {
  QString drawing, project, instance, out;
  QStringList ops;
  QList<QPair<QString, QString>> options;
  QStringList picks;
  std::optional<bool> answer;
  std::optional<SelectionChoice> select;
};

[[noreturn]] void Refuse(const QString& message) { throw UsageError(message); }

Arguments Parse(const CommandArguments& given) {
  Arguments parsed;
  parsed.drawing = given.Required("drawing");
  parsed.project = given.Required("project");
  parsed.instance = InstanceUrl(given);
  parsed.out = given.Value("out");
  for (const QString& list : given.Values("ops")) {
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      if (!name.trimmed().isEmpty()) parsed.ops << name.trimmed().toLower();
    }
  }
  // An empty list is no wish for the whole batch, which would rewrite blocks and parcels.
  if (given.IsSet("ops") && parsed.ops.isEmpty()) {
    Refuse(QStringLiteral("--ops names no operation; leave it out to run the whole batch"));
  }
  for (const QString& value : given.Values("option")) {
    const int eq = value.indexOf(QLatin1Char('='));
    if (eq <= 0) Refuse(QStringLiteral("--option takes NAME=VALUE, not '%1'").arg(value));
    parsed.options.append({value.left(eq), value.mid(eq + 1)});
  }
  parsed.picks = given.Values("pick");
  if (given.IsSet("yes") && given.IsSet("no"))
    Refuse(QStringLiteral("give either --yes or --no, not both"));
  if (given.IsSet("yes")) parsed.answer = true;
  if (given.IsSet("no")) parsed.answer = false;
  if (given.IsSet("select")) parsed.select = ParseSelection(given.Value("select"));
  return parsed;
}

bool IsTrue(const QString& value) {
  const QString v = value.trimmed().toLower();
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

/// The operations a run carries out: the batch steps by their check boxes, the others in the
/// order given.
struct Plan {
  bool batch = false;
  std::vector<const cadastre::Operation*> others;
};

/// Checks the batch boxes of the listed operations (every batch step when the list is empty)
/// and lists the others.
Plan ChooseOperations(const QStringList& wanted, settings::WindowState& window) {
  QStringList known;
  for (const cadastre::Operation& operation : cadastre::Operations()) known << operation.name;
  Plan plan;
  for (const QString& name : wanted) {
    const cadastre::Operation* operation = cadastre::FindOperation(name);
    if (operation == nullptr) {
      Refuse(QStringLiteral("unknown operation '%1' (known: %2)")
                 .arg(name, known.join(QStringLiteral(", "))));
    }
    if (operation->batch_box.isEmpty()) plan.others.push_back(operation);
  }
  for (const cadastre::BatchSlot& slot : cadastre::BatchSlots()) {
    const bool on =
        slot.operation != nullptr && (wanted.isEmpty() || wanted.contains(slot.operation->name));
    window.SetChecked(slot.box, on);
    plan.batch = plan.batch || on;
  }
  return plan;
}

void ApplyOption(const QString& name, const QString& value, settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  if (settings::WindowCheckBoxes().contains(name) || cadastre::BatchBoxes().contains(name)) {
    window.SetChecked(name, IsTrue(value));
  } else if (name == settings::ctl::cxEmahAdi || name == settings::ctl::cxYmahAdi) {
    data::Dataset& mahalle = context.DM().tblMahale();
    if (!value.isEmpty() && !mahalle.Locate(QStringLiteral("TAKBISID"), value)) {
      Refuse(
          QStringLiteral("%1: the project has no neighbourhood with TAKBISID %2").arg(name, value));
    }
    window.SetValue(name, value);
  } else if (settings::WindowValueControls().contains(name) && name != settings::ctl::cxProje) {
    window.SetValue(name, value);
  } else if (window.Roles().Has(name)) {
    window.Roles().SetValue(name, value);
  } else if (const settings::RoleColumn* bound = settings::RoleCatalogue::FindControl(name);
             bound != nullptr && bound->kind == settings::ControlKind::DataAwareCheckBox) {
    // A check box bound to the project's settings row, edited as the window's box edits it.
    data::Dataset& row = context.DM().tblListeLayer();
    row.Edit();
    row.SetField(bound->column, IsTrue(value));
  } else {
    Refuse(QStringLiteral("unknown option '%1'").arg(name));
  }
}

/// Runs an operation outside the batch as its button does; an error that escapes it is shown
/// as the window's error box would show it.
void RunButton(const cadastre::Operation& operation, settings::ModuleContext& context) {
  try {
    operation.RunButton(context);
  } catch (const std::exception& error) {
    context.Window().ReportFailure(settings::WindowState::Shown::Error, MessageOf(error));
  }
}

/// The faults of the drawing's outlines, as warnings before anything runs: the operations keep
/// their own handling of such outlines, but the user sees them first.
void PrintOutlineWarnings(const drawing::Document& document, const QString& path,
                          const QStringList& role_layers, const QString& neighbourhood_layer,
                          QTextStream& err) {
  constexpr size_t kShown = 50;
  const auto findings = drawing::CheckOutlines(document, role_layers, neighbourhood_layer);
  for (size_t i = 0; i < findings.size() && i < kShown; ++i)
    err << "warning: " << drawing::DescribeFinding(findings[i]) << "\n";
  if (findings.size() > kShown) {
    err << "warning: " << findings.size() - kShown << " more faulty outlines; "
        << "'parvex drawing check " << path << " --layers " << role_layers.join(QLatin1Char(','))
        << (neighbourhood_layer.isEmpty()
                ? QString()
                : QStringLiteral(" --neighbourhoods ") + neighbourhood_layer)
        << "' lists them all\n";
  }
  err.flush();
}

/// The layer of the new neighbourhoods' outlines, as the role names it, when the run takes the
/// neighbourhoods from the drawing ("Mahalle Bilgisini Grafikten Al"); empty otherwise. Parcels
/// of one name in two neighbourhoods are then no duplicates.
QString NeighbourhoodLayerName(settings::ModuleContext& context) {
  try {
    if (!context.Window().IsChecked(settings::ctl::cxMahGeo)) return {};
    context.EnsurePrepared();
    const auto& set = context.sets.YeniMahalle;
    if (set && set->Count() > 0 && set->Item(0) > 0)
      return context.Host().GetLayerName(set->Item(0));
  } catch (const std::exception&) {
  }
  return {};
}

/// The names of the layers that hold parcels and buildings, as the roles name them (each outline
/// there stands for one row); none when the layer sets cannot be built (the operations then say
/// why).
QStringList RoleLayerNames(settings::ModuleContext& context) {
  QStringList names;
  try {
    context.EnsurePrepared();
    for (const auto* set : {&context.sets.YeniParsel, &context.sets.Yapi}) {
      if (!*set) continue;
      for (int i = 0; i < (*set)->Count(); ++i) {
        if ((*set)->Item(i) > 0) names << context.Host().GetLayerName((*set)->Item(i));
      }
    }
  } catch (const std::exception&) {
    names.clear();
  }
  return names;
}

/// Why a save after the run failed, for the summary: the system's reason when the folder cannot
/// take a file of the drawing's size now (a full disk), then the save's own message, cut short
/// when it quotes a whole SQL statement.
QString SaveFailure(const QString& message, const QString& target, qint64 bytes) {
  constexpr qsizetype kLongest = 300;
  QString reason =
      message.size() > kLongest ? message.left(kLongest) + QStringLiteral("...") : message;
  const QString system = WriteProblem(QFileInfo(SavedFile(target)).absolutePath(), bytes);
  if (!system.isEmpty() && !reason.contains(system))
    reason = system + QStringLiteral("; ") + reason;
  return reason;
}

}  // namespace

extern const CommandSyntax kRunSyntax{
    "parvex run --drawing FILE --project NAME [--instance URL] [--ops LIST]\n"
    "           [--option NAME=VALUE ...] [--out FILE] [--yes | --no] [--pick LAYER:NAME ...]\n"
    "           [--select LAYER[:NAME,NAME...]]\n"
    "    Opens the project like the window does, runs the listed operations (default: every\n"
    "    batch step this build offers) and saves the drawing (to FILE unless --out names\n"
    "    another file; a file saved over is kept as FILE.bak). Batch steps run in the batch\n"
    "    order, the others after them in the order given. Options set what the window's\n"
    "    controls would hold, by control name:\n"
    "    cxMahGeo=1, cbEskiParselEsle=1, cxEmahAdi=<TAKBISID>, cbLYRYAPI=BINA, ...\n"
    "    Each --pick answers one pick in the drawing, in order, with the object of that name on\n"
    "    that layer (teksinir: --pick SINIRLAR:P2WD); then the pick is cancelled.\n"
    "    --select answers the operations' selection prompts (olcekmeskun) with every object\n"
    "    of LAYER, or those named; without it no selection is made.",
    {Valued("drawing"), Valued("project"), kInstanceOption, Valued("out"), Valued("ops"),
     Valued("option"), Switch("yes"), Switch("no"), Valued("pick"), Valued("select")},
    0};

int RunCommand(const CommandArguments& given) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  const Arguments arguments = Parse(given);

  const QString target = arguments.out.isEmpty() ? arguments.drawing : arguments.out;
  try {
    // Refused here, before the project is touched, rather than after every operation has run.
    drawing::CheckSaveTarget(target);
  } catch (const drawing::FileError& e) {
    err << "parvex run: " << (arguments.out.isEmpty() ? "" : "--out: ") << e.Message() << "\n";
    return 2;
  }
  // The file saved over is kept as FILE.bak: a name that cannot take it is refused as early.
  if (const QString problem = BackupProblem(DrawingFiles(target)); !problem.isEmpty()) {
    err << "parvex run: " << (arguments.out.isEmpty() ? "" : "--out: ") << problem << "\n";
    return 2;
  }

  const data::Instance instance = data::Instance::Resolve(arguments.instance);
  auto document = std::make_shared<drawing::Document>(drawing::LoadDrawing(arguments.drawing));
  auto session = drawing::DrawingSession::Open(document);
  try {
    session->Viewer().pick = drawing::ScriptedPicks(document, arguments.picks);
  } catch (const std::exception& e) {
    throw UsageError(MessageOf(e));
  }
  TerminalProgress progress(out, isatty(STDOUT_FILENO));
  progress.Install(session->Viewer());
  if (arguments.select) InstallSelection(*session, *arguments.select, out);

  TerminalWindowState window(out);
  window.SetAnswer(arguments.answer);
  data::TDM dm(instance);
  settings::ModuleContext context;
  context.host = session->Main();
  context.layers = session->Layers();
  context.math = session->Math();
  context.selection = session->SelectionSet();
  context.dm = &dm;
  context.window = &window;

  if (!instance.HasProject(arguments.project)) {
    err << "parvex run: no project named '" << arguments.project << "' in " << instance.Url()
        << "\n";
    return 1;
  }
  if (!settings::OpenProject(context, arguments.project)) return 1;

  Plan plan;
  try {
    for (const auto& [name, value] : arguments.options) ApplyOption(name, value, context);
    plan = ChooseOperations(arguments.ops, window);
  } catch (const std::invalid_argument& e) {
    err << "parvex run: " << e.what() << "\n";
    return 2;
  }

  PrintOutlineWarnings(*document, arguments.drawing, RoleLayerNames(context),
                       NeighbourhoodLayerName(context), err);
  // One run for all operations asked for: each object they pass over is named once.
  const cadastre::SetAsideRun set_aside(context);
  if (plan.batch) cadastre::RunCheckedOperations(context);
  for (const cadastre::Operation* operation : plan.others) {
    if (window.CloseRequested()) break;  // an operation closed the window: nothing more runs
    RunButton(*operation, context);
  }

  // Objects tagged for rows that never reached the database must not be saved as if they had.
  // The drawing a save replaces stays beside it as FILE.bak.
  const bool save = !dm.WritesLost();
  // A save that fails (a full disk) still leaves the summary of what the run did to the project.
  QString save_failure;
  if (save) {
    try {
      // A drawing without a system of its own is saved in its project's; a project that cannot
      // be read now leaves it without one.
      if (document->Crs().isEmpty()) {
        try {
          document->SetCrs(settings::ProjectCrs::Load(dm));
        } catch (const data::DataError&) {
        }
      }
      drawing::SaveDrawing(*document, target, drawing::SaveOptions{true});
    } catch (const std::exception& error) {
      // The new file is about as large as the drawing read; twice that, with room to spare.
      const qint64 bytes = QFileInfo(arguments.drawing).size() * 2 + (qint64{1} << 20);
      save_failure = SaveFailure(MessageOf(error), target, bytes);
    }
  }

  // Boundary pieces carry their owner parcel's number as tag name: counted together.
  QMap<QString, int> tagged;
  for (const auto& object : document->Objects()) {
    if (!object || object->tag_name.isEmpty()) continue;
    bool number = false;
    object->tag_name.Get().toInt(&number);
    ++tagged[number ? QStringLiteral("with their parcel's number (boundary pieces)")
                    : object->tag_name.Get()];
  }
  out << "Summary:\n";
  // A project file deleted during the run still answers, from a file no one can open again.
  const bool project_gone = dm.ProjectFileGone();
  if (project_gone) {
    out << "  rows: none; the project database was deleted or moved during the run\n";
  } else {
    // A project that can no longer be read (its server gone) still gets the rest of the summary.
    try {
      data::Dataset& counts = dm.qrSorgu();
      counts.Open(QStringLiteral("CountProjectRows"));
      for (counts.First(); !counts.Eof(); counts.Next()) {
        out << "  rows in " << counts.FieldText(QStringLiteral("TABLO")) << ": "
            << counts.FieldText(QStringLiteral("ADET")) << "\n";
      }
      counts.Close();
    } catch (const std::exception& error) {
      out << "  rows: not counted, the project cannot be read: " << MessageOf(error) << "\n";
    }
  }
  for (auto it = tagged.cbegin(); it != tagged.cend(); ++it) {
    out << "  objects tagged " << it.key() << ": " << it.value() << "\n";
  }
  // Operations that found nothing to work on, with what was missing.
  for (const QString& line : window.NothingDone()) out << "  wrote nothing: " << line << "\n";
  const QString shown_target = QFileInfo(target).absoluteFilePath();
  if (save && save_failure.isEmpty()) {
    out << "  drawing saved to " << shown_target << Qt::endl;
  } else if (save) {
    out << "  drawing NOT saved to " << shown_target << ": " << save_failure << Qt::endl;
  } else if (project_gone) {
    out << "  drawing NOT saved: the project is gone, its database was deleted or moved during"
           " the run"
        << Qt::endl;
  } else {
    out << "  drawing NOT saved: rows of objects tagged in this run did not reach the database;"
           " the project keeps what was committed, run again to complete it"
        << Qt::endl;
  }
  context.ReleaseAll();
  if (window.Failures() > 0 || !save || !save_failure.isEmpty()) {
    out << "  failures reported: " << window.Failures() << " (the lines above say why)" << Qt::endl;
    return 1;
  }
  return 0;
}

}  // namespace parvex::cli
