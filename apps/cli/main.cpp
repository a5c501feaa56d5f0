#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "CliCommand.h"

namespace parvex::cli {

static std::vector<CliCommand>& Commands() {
  static std::vector<CliCommand> commands;
  return commands;
}

void RegisterCommand(CliCommand command) { Commands().push_back(std::move(command)); }

static void PrintUsage(QTextStream& out) {
  out << "usage: parvex COMMAND [ARGUMENTS]\n\n";
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const CliCommand& a, const CliCommand& b) { return a.name < b.name; });
  for (const auto& command : commands) out << command.usage << "\n";
}

}  // namespace parvex::cli

int main(int argc, char** argv) {
  using namespace parvex::cli;
  // PDF pages are laid out with fonts, which need the GUI application; it never shows a window.
  const bool pdf = argc > 1 && std::string_view(argv[1]) == "report" &&
                   std::any_of(argv + 2, argv + argc,
                               [](const char* a) { return std::string_view(a) == "--pdf"; });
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
  if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
    PrintUsage(args.isEmpty() ? err : out);
    return args.isEmpty() ? 2 : 0;
  }
  const QString name = args.takeFirst();
  for (const auto& command : Commands()) {
    if (command.name != name) continue;
    try {
      return command.run(args);
    } catch (const std::exception& e) {
      err << "parvex: " << QString::fromUtf8(e.what()) << "\n";
      return 1;
    }
  }
  err << "parvex: unknown command '" << name << "'\n";
  PrintUsage(err);
  return 2;
}
