/*
 * Implements `parvex project` with the sub-commands list, create and set-crs, run over a project
 * instance whose URL comes from --instance. Each sub-command resolves the instance itself. set-crs
 * connects to one project through TDM and stores the system with ProjectCrs. An invalid name or
 * system, or a DataError, prints one line and gives status 1, while a malformed command line
 * throws UsageError.
 */
#include <QTextStream>

#include "CliCommand.h"
#include "data/DataError.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/formats/DrawingFile.h"
#include "settings/ProjectCrs.h"

namespace parvex::cli {

extern const CommandSyntax kProjectSyntax{
    "  project list [--instance URL]          list the projects (databases named PVX_...)\n"
    "  project create NAME [--instance URL]   make a new project NAME (PVX_ + letters, digits, _)\n"
    "  project set-crs EPSG:N|none --project NAME [--instance URL]\n"
    "      the coordinate reference system of the project's drawings (a projected one GDAL\n"
    "      knows, usually a TUREF TM zone EPSG:5253 to EPSG:5259), declared by the files\n"
    "      written of a drawing that declares none; none removes it\n"
    "      URL: sqlite:///folder or postgresql://user@host:port (password only in ~/.pgpass);\n"
    "      default: $PARVEX_INSTANCE, else the folder parvex in the user's data folder",
    {kInstanceOption, Valued("project")}};

int ProjectCommand(const CommandArguments& arguments) {
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList rest = arguments.Positionals();
  // The URL is checked before the sub-command is looked at, so a SQLite URL with a query is
  // refused for every sub-command.
  const QString url = InstanceUrl(arguments);
  if (rest.isEmpty()) throw UsageError(QStringLiteral("missing sub-command"));
  const QString sub = rest.takeFirst();
  // --project is declared in the shared syntax, but only set-crs takes it.
  if (sub != QLatin1String("set-crs") && arguments.IsSet("project"))
    throw UsageError(QStringLiteral("unknown option '--project'"));
  try {
    if (sub == QLatin1String("set-crs")) {
      if (rest.size() != 1)
        throw UsageError(QStringLiteral("set-crs needs exactly one system (EPSG:N or none)"));
      const QString project = arguments.Required("project");
      QString crs;
      // "none", in any letter case, leaves crs empty; that empty value is what gets stored to
      // remove the system.
      if (rest.first().compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        try {
          // A system that is not fit is reported with status 1 here, rather than as a usage error.
          crs = drawing::ProjectedEpsgCrs(rest.first());
        } catch (const drawing::FileError& e) {
          err << "parvex project: " << e.Message() << "\n";
          return 1;
        }
      }
      // The instance is resolved and the named project connected before Store is given the TDM.
      data::TDM dm(data::Instance::Resolve(url));
      dm.Connect(project);
      settings::ProjectCrs::Store(dm, crs);
      if (crs.isEmpty()) {
        out << "project " << project << ": no coordinate reference system\n";
      } else {
        out << "project " << project << ": coordinate reference system " << crs << " ("
            << drawing::CrsName(crs) << ")\n";
      }
      return 0;
    }
    if (sub == QLatin1String("list")) {
      if (!rest.isEmpty()) throw UsageError(QStringLiteral("list takes no names"));
      const data::Instance instance = data::Instance::Resolve(url);
      for (const data::ProjectEntry& entry : instance.ListProjects()) out << entry.name << "\n";
      return 0;
    }
    if (sub == QLatin1String("create")) {
      if (rest.size() != 1)
        throw UsageError(QStringLiteral("create needs exactly one project name"));
      const QString name = rest.first();
      // The name is checked before the instance is resolved, so a bad name never reaches the
      // database.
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
  // Reached only for a sub-command that none of the branches above matched.
  throw UsageError(QStringLiteral("unknown sub-command %1").arg(sub));
}

}  // namespace parvex::cli
