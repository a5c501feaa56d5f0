/*
 * Runs the parvex command-line tool. It finds the command named by the first argument in a fixed
 * table, parses the remaining arguments against that command's syntax and runs it. The status is 0
 * for help, 2 for a command line that cannot be used (no command, unknown command, bad arguments),
 * and 1 for any other exception leaving a command; otherwise it is the command's own status. Only
 * a report that writes PDF gets a GUI application, and that one runs offscreen.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <string_view>

#include "CliCommand.h"

namespace parvex::cli {
namespace {

/// Every command of `parvex`, in the order `parvex --help` lists them.
const CliCommand kCommands[] = {
    {"drawing", "look into, check and convert drawing files", &kDrawingSyntax, DrawingCommand},
    {"project", "list and create the projects of an instance", &kProjectSyntax, ProjectCommand},
    {"report", "write the renewal report of a drawing and its project", &kReportSyntax,
     ReportCommand},
    {"review", "write the grids of the tab \"Kontrol\" to CSV or GeoPackage", &kReviewSyntax,
     ReviewCommand},
    {"run", "run the renewal operations on a drawing and its project", &kRunSyntax, RunCommand},
    {"sample", "write a synthetic renewal project", &kSampleSyntax, SampleCommand},
};

void PrintUsage(QTextStream& out) {
  out << "usage: parvex COMMAND [ARGUMENTS]\n\n";
  for (const CliCommand& command : kCommands) {
    // Names are padded to nine columns so that the help texts line up.
    out << "  " << QString::fromLatin1(command.name).leftJustified(9)
        << QString::fromUtf8(command.help) << "\n";
  }
  out << "\n'parvex COMMAND --help' shows the arguments of a command.\n";
}

/// Runs a command on the arguments after its name; a command line it cannot take gives one line
/// naming the problem, the command's usage and the exit status 2.
int Dispatch(const CliCommand& command, const QStringList& args) {
  const QString usage = QString::fromUtf8(command.syntax->usage);
  try {
    const CommandArguments arguments = ParseArguments(args, *command.syntax);
    // Help is answered before the command runs, on standard output with status 0.
    if (arguments.Help()) {
      QTextStream(stdout) << "usage:\n" << usage << "\n";
      return 0;
    }
    return command.run(arguments);
  } catch (const UsageError& e) {
    QTextStream(stderr) << "parvex " << command.name << ": " << QString::fromUtf8(e.what())
                        << "\nusage:\n"
                        << usage << "\n";
    return 2;
  }
}

}  // namespace
}  // namespace parvex::cli

int main(int argc, char** argv) {
  using namespace parvex::cli;
  // PDF pages are laid out with fonts, which need the GUI application; it never shows a window.
  const bool pdf = argc > 1 && std::string_view(argv[1]) == "report" &&
                   std::any_of(argv + 2, argv + argc, [](const char* a) {
                     return std::string_view(a) == "--pdf" || std::string_view(a) == "-pdf";
                   });
  // The platform has to be set before QGuiApplication is created, so that no display is needed.
  if (pdf) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app;
  if (pdf)
    app = std::make_unique<QGuiApplication>(argc, argv);
  else
    app = std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("parvex"));
  QStringList args = QCoreApplication::arguments().mid(1);
  QTextStream out(stdout);
  QTextStream err(stderr);
  if (args.isEmpty() || args.first() == QLatin1String("--help") ||
      args.first() == QLatin1String("-h")) {
    // No arguments at all is a usage error: the usage goes to standard error with status 2. An
    // explicit --help goes to standard output with status 0.
    PrintUsage(args.isEmpty() ? err : out);
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  const auto command =
      std::find_if(std::begin(kCommands), std::end(kCommands),
                   [&](const CliCommand& c) { return name == QLatin1String(c.name); });
  if (command == std::end(kCommands)) {
    err << "parvex: unknown command '" << name << "'\n";
    PrintUsage(err);
    return 2;
  }
  try {
    return Dispatch(*command, args);
  } catch (const std::exception& e) {
    // UsageError is already handled inside Dispatch. Any other std::exception that a command lets
    // through, such as the std::runtime_error raised by KeepBackup or AskYesNo, ends here with
    // status 1.
    err << "parvex: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
}
