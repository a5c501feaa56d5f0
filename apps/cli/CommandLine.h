#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace parvex::cli {

/// A command line that a command cannot take: an unknown option, an option without its value, a
/// missing or malformed argument. `parvex` reports it as one line naming the command, followed
/// by the command's usage, and exits with status 2.
class UsageError : public std::invalid_argument {
 public:
  explicit UsageError(const QString& message) : std::invalid_argument(message.toStdString()) {}
};

/// An option of a command. One that takes a value is written `--name VALUE` or `--name=VALUE`
/// and may be given more than once; a switch stands alone.
struct CliOption {
  const char* name;
  /// What the value is, for the error when it is missing ("a URL"); null for a switch.
  const char* needs = nullptr;
};

/// An option that takes a value.
constexpr CliOption Valued(const char* name, const char* needs = "a value") {
  return {name, needs};
}
/// An option that takes no value.
constexpr CliOption Switch(const char* name) { return {name, nullptr}; }
/// "--NAME needs WHAT": the error for an option whose value is missing or unfit.
QString Needs(const CliOption& option);
/// `--instance URL`: where the project databases are.
inline constexpr CliOption kInstanceOption = Valued("instance", "a URL");

/// What a command takes besides `--help` (or `-h`), and how it says so.
struct CommandSyntax {
  /// One or more lines (UTF-8), shown by `parvex COMMAND --help` and after a usage error.
  const char* usage;
  std::vector<CliOption> options;
  /// How many arguments that are not options the command takes at most; -1: any number.
  int max_positionals = -1;
  /// The error for an option the command does not know; %1 is the option.
  const char* unknown_option = "unknown option '%1'";
};

/// The options and other arguments of one command line, as read by ParseArguments.
class CommandArguments {
 public:
  /// True when `--help` or `-h` was given.
  bool Help() const { return help_; }
  /// True when the option was given. \throws std::logic_error for an option the syntax lacks.
  bool IsSet(const char* name) const;
  /// The option's value, the last one when it was given more than once; empty when not given.
  QString Value(const char* name) const;
  /// The value of an option the command cannot do without.
  /// \throws UsageError "--NAME is required" when it was not given or is empty.
  QString Required(const char* name) const;
  /// Every value of the option, in the order given.
  QStringList Values(const char* name) const;
  /// The arguments that are not options, in the order given.
  const QStringList& Positionals() const { return positionals_; }

 private:
  friend CommandArguments ParseArguments(const QStringList& args, const CommandSyntax& syntax);

  /// The value of `--instance` (empty when not given). A SQLite URL names a folder and nothing
  /// else: `sqlite:///dir?password=x` would otherwise become a folder named with the query.
  /// \throws UsageError for a SQLite URL with a query or a fragment; the message does not repeat
  /// the URL, which may hold a password.
  QString InstanceUrl(const CommandArguments& arguments);
  const QStringList& Given(const char* name) const;

  bool help_ = false;
  QHash<QString, QStringList> given_;  // every option of the syntax; a switch given holds one ""
  QStringList positionals_;
};

/// Reads the arguments that follow a command's name. Options may come before, between or after
/// the other arguments; everything after `--` is an argument, not an option.
/// \throws UsageError for an unknown option, an option without its value, a value given to a
/// switch, or more arguments than the command takes.
CommandArguments ParseArguments(const QStringList& args, const CommandSyntax& syntax);

/// The value of `--instance` (empty when not given). A SQLite URL names a folder and nothing
/// else: `sqlite:///dir?password=x` would otherwise become a folder named with the query.
/// \throws UsageError for a SQLite URL with a query or a fragment; the message does not repeat
/// the URL, which may hold a password.
QString InstanceUrl(const CommandArguments& arguments);

}  // namespace parvex::cli
