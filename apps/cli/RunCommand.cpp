#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <optional>
#include <unistd.h>

#include "CliCommand.h"
#include "TerminalProgress.h"
#include "TerminalWindowState.h"
#include "cadastre/RunCheckedOperations.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingSession.h"
#include "drawing/formats/DrawingFile.h"
#include "settings/ModuleContext.h"
#include "settings/OpenProject.h"

namespace parvex::cli {
namespace {

const char kUsage[] =
    "parvex run --drawing FILE --project NAME [--instance URL] [--ops LIST]\n"
    "           [--option NAME=VALUE ...] [--out FILE] [--yes | --no]\n"
    "    Opens the project like the window does, runs the listed operations (default: all\n"
    "    that this build offers) in the batch order and saves the drawing (to FILE unless\n"
    "    --out names another file). Options set what the window's controls would hold, by\n"
    "    control name: cxMahGeo=1, cbEskiParselEsle=1, cxEmahAdi=<TAKBISID>, ...";

/// Window controls an option may set (role controls come from the project and may be set too).
const QStringList kCheckBoxes = {
    QStringLiteral("cxMahGeo"),      QStringLiteral("cbEskiParselEsle"), QStringLiteral("cbMeskun"),
    QStringLiteral("cxCbMirkullan"), QStringLiteral("cxCbIcDisyeni"),    QStringLiteral("cxMalikLCase"),
    QStringLiteral("cbMuhMalik"),    QStringLiteral("cbMuhTcKimlik"),    QStringLiteral("cbMuhYil"),
    QStringLiteral("cbMuhNitelik"),  QStringLiteral("cbMuhMevki")};
const QStringList kValues = {QStringLiteral("cxEmahAdi"), QStringLiteral("cxYmahAdi"),
                             QStringLiteral("editOlcek"), QStringLiteral("cbEtiket")};

struct Arguments {
  QString drawing, project, instance, out, ops;
  QList<QPair<QString, QString>> options;
  std::optional<bool> answer;
};

[[noreturn]] void Refuse(const QString& message) { throw std::invalid_argument(message.toStdString()); }

Arguments Parse(const QStringList& args) {
  Arguments parsed;
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) Refuse(arg + QStringLiteral(" needs a value"));
      return args[++i];
    };
    if (arg == QLatin1String("--drawing")) parsed.drawing = value();
    else if (arg == QLatin1String("--project")) parsed.project = value();
    else if (arg == QLatin1String("--instance")) parsed.instance = value();
    else if (arg == QLatin1String("--out")) parsed.out = value();
    else if (arg == QLatin1String("--ops")) parsed.ops = value();
    else if (arg == QLatin1String("--yes")) parsed.answer = true;
    else if (arg == QLatin1String("--no")) parsed.answer = false;
    else if (arg == QLatin1String("--option")) {
      const QString option = value();
      const int eq = option.indexOf(QLatin1Char('='));
      if (eq <= 0) Refuse(QStringLiteral("--option takes NAME=VALUE, not '%1'").arg(option));
      parsed.options.append({option.left(eq), option.mid(eq + 1)});
    } else {
      Refuse(QStringLiteral("unknown argument '%1'").arg(arg));
    }
  }
  if (parsed.drawing.isEmpty()) Refuse(QStringLiteral("--drawing FILE is required"));
  if (parsed.project.isEmpty()) Refuse(QStringLiteral("--project NAME is required"));
  if (args.contains(QStringLiteral("--yes")) && args.contains(QStringLiteral("--no"))) {
    Refuse(QStringLiteral("give either --yes or --no, not both"));
  }
  return parsed;
}

bool IsTrue(const QString& value) {
  const QString v = value.trimmed().toLower();
  return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

/// Checks the batch boxes of the listed operations (every offered one when the list is empty).
void ChooseOperations(const QString& list, settings::WindowState& window) {
  QStringList wanted;
  for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    wanted << name.trimmed().toLower();
  }
  QStringList known;
  for (const auto& step : cadastre::BatchSteps()) {
    known << step.name;
    const bool on = wanted.isEmpty() ? bool(step.run) : wanted.contains(step.name);
    if (on && !step.run) {
      Refuse(QStringLiteral("the operation '%1' is not available in this build").arg(step.name));
    }
    window.SetChecked(step.check_box, on);
  }
  for (const QString& name : wanted) {
    if (!known.contains(name)) {
      Refuse(QStringLiteral("unknown operation '%1' (known: %2)").arg(name, known.join(QStringLiteral(", "))));
    }
  }
}

void ApplyOption(const QString& name, const QString& value, settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  if (kCheckBoxes.contains(name)) {
    window.SetChecked(name, IsTrue(value));
  } else if (name == QLatin1String("cxEmahAdi") || name == QLatin1String("cxYmahAdi")) {
    data::Dataset& mahalle = context.DM().tblMahale();
    if (!value.isEmpty() && !mahalle.Locate(QStringLiteral("TAKBISID"), value)) {
      Refuse(QStringLiteral("%1: the project has no neighbourhood with TAKBISID %2").arg(name, value));
    }
    window.SetValue(name, value);
  } else if (kValues.contains(name)) {
    window.SetValue(name, value);
  } else if (window.Roles().Has(name)) {
    window.Roles().SetValue(name, value);
  } else {
    Refuse(QStringLiteral("unknown option '%1'").arg(name));
  }
}

int Run(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  Arguments arguments;
  try {
    arguments = Parse(args);
  } catch (const std::invalid_argument& e) {
    err << "parvex run: " << e.what() << "\n" << kUsage << "\n";
    return 2;
  }

  const data::Instance instance = data::Instance::Resolve(arguments.instance);
  auto document = std::make_shared<drawing::Document>(drawing::LoadDrawing(arguments.drawing));
  auto session = drawing::DrawingSession::Open(document);
  TerminalProgress progress(out, isatty(STDOUT_FILENO));
  progress.Install(session->Viewer());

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
    err << "parvex run: no project named '" << arguments.project << "' in " << instance.Url() << "\n";
    return 1;
  }
  if (!settings::OpenProject(context, arguments.project)) return 1;

  try {
    for (const auto& [name, value] : arguments.options) ApplyOption(name, value, context);
    ChooseOperations(arguments.ops, window);
  } catch (const std::invalid_argument& e) {
    err << "parvex run: " << e.what() << "\n";
    return 2;
  }

  cadastre::RunCheckedOperations(context);

  const QString target = arguments.out.isEmpty() ? arguments.drawing : arguments.out;
  drawing::SaveDrawing(*document, target);

  QMap<QString, int> tagged;
  for (const auto& object : document->Objects()) {
    if (object && !object->tag_name.isEmpty()) ++tagged[object->tag_name];
  }
  out << "Summary:\n";
  data::Dataset& counts = dm.qrSorgu();
  counts.Open(QStringLiteral("CountProjectRows"));
  for (counts.First(); !counts.Eof(); counts.Next()) {
    out << "  rows in " << counts.FieldText(QStringLiteral("TABLO")) << ": "
        << counts.FieldText(QStringLiteral("ADET")) << "\n";
  }
  counts.Close();
  for (auto it = tagged.cbegin(); it != tagged.cend(); ++it) {
    out << "  objects tagged " << it.key() << ": " << it.value() << "\n";
  }
  out << "  drawing saved to " << QFileInfo(target).absoluteFilePath() << Qt::endl;
  context.ReleaseAll();
  return window.SawError() ? 1 : 0;
}

CliCommandRegistration registration({QStringLiteral("run"), QString::fromLatin1(kUsage), Run});

}  // namespace
}  // namespace parvex::cli
