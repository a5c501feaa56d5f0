#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace parvex::cli {

/// A top-level command of `parvex` (`drawing`, `project`, `run`, ...). It gets the arguments after
/// its own name and returns the exit status; it writes results to standard output and errors,
/// as one clear line, to standard error.
struct CliCommand {
  QString name;
  QString usage;  ///< one or more lines for `parvex --help`
  std::function<int(const QStringList& args)> run;
};

/// Registers a command; each command file does this with a static `CliCommandRegistration`.
void RegisterCommand(CliCommand command);

struct CliCommandRegistration {
  explicit CliCommandRegistration(CliCommand command) { RegisterCommand(std::move(command)); }
};

}  // namespace parvex::cli
