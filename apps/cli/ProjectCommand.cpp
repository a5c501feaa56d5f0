#include <QTextStream>

#include "CliCommand.h"
#include "data/DataError.h"
#include "data/Instance.h"

namespace parvex::cli {
namespace {

const char* const kUsage =
    "  project list [--instance URL]          list the projects (databases named PVX_...)\n"
    "  project create NAME [--instance URL]   make a new project NAME (PVX_ + letters, digits, _)\n"
    "      URL: sqlite:///folder or postgresql://user@host:port (password only in ~/.pgpass);\n"
    "      default: $PARVEX_INSTANCE, else the folder parvex in the user's data folder";

int Usage(const QString& problem) {
  QTextStream err(stderr);
  err << "parvex project: " << problem << "\nusage:\n" << kUsage << "\n";
  return 2;
}

int RunProject(const QStringList& args) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList rest;
  QString url;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--instance")) {
      if (i + 1 >= args.size()) return Usage(QStringLiteral("--instance needs a URL"));
      url = args[++i];
    } else if (a.startsWith(QLatin1String("--instance="))) {
      url = a.mid(11);
    } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      out << "usage:\n" << kUsage << "\n";
      return 0;
    } else if (a.startsWith(QLatin1String("--"))) {
      return Usage(QStringLiteral("unknown option %1").arg(a));
    } else {
      rest << a;
    }
  }
  if (rest.isEmpty()) return Usage(QStringLiteral("missing sub-command"));
  const QString sub = rest.takeFirst();
  try {
    if (sub == QLatin1String("list")) {
      if (!rest.isEmpty()) return Usage(QStringLiteral("list takes no names"));
      const data::Instance instance = data::Instance::Resolve(url);
      for (const data::ProjectEntry& entry : instance.ListProjects()) out << entry.name << "\n";
      return 0;
    }
    if (sub == QLatin1String("create")) {
      if (rest.size() != 1) return Usage(QStringLiteral("create needs exactly one project name"));
      const QString name = rest.first();
      if (!data::Instance::IsValidProjectName(name)) {
        err << "parvex project: invalid project name '" << name
            << "': it must begin with PVX_ followed by letters, digits or _ (at most 63 "
               "characters)\n";
        return 1;
      }
      const data::Instance instance = data::Instance::Resolve(url);
      instance.CreateProject(name);
      out << "created project " << name << " in " << instance.Url() << "\n";
      return 0;
    }
  } catch (const data::DataError& e) {
    err << "parvex project: " << e.Message() << "\n";
    return 1;
  }
  return Usage(QStringLiteral("unknown sub-command %1").arg(sub));
}

const CliCommandRegistration kRegistration{
    CliCommand{QStringLiteral("project"), QString::fromLatin1(kUsage), RunProject}};

}  // namespace
}  // namespace parvex::cli
