/*
 * Reads a command's arguments into a CommandArguments that answers option lookups, using Qt's
 * command-line parser configured from the command's syntax. When the parser refuses a command
 * line, the one-line UsageError message is worked out again from the raw arguments. InstanceUrl
 * adds a further check to a value that has already been read.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

namespace parvex::cli {
namespace {

const QString kDoubleDash = QStringLiteral("--");

/// The option an argument names ("--out=x" and "-out" name "out"); empty for other arguments.
QString OptionName(const QString& arg) {
  // A lone "-" is an argument, not an option.
  if (!arg.startsWith(u'-') || arg == u'-') return {};
  const qsizetype start = arg.startsWith(kDoubleDash) ? 2 : 1;
  return arg.mid(start).section(u'=', 0, 0);
}

const CliOption* FindOption(const CommandSyntax& syntax, const QString& name) {
  for (const CliOption& option : syntax.options) {
    if (name == QLatin1String(option.name)) return &option;
  }
  return nullptr;
}

/// The one-line error for a command line the parser refused.
QString Problem(const QCommandLineParser& parser, const QStringList& args,
                const CommandSyntax& syntax) {
  if (!parser.unknownOptionNames().isEmpty()) {
    return QString::fromUtf8(syntax.unknown_option)
        .arg(kDoubleDash + parser.unknownOptionNames().first());
  }
  // Follows the parser's reading: the scan stops at "--", and a valued option written without "="
  // takes the next argument, which is skipped. Example: in ["--out", "--json"] with "out" valued,
  // "--json" is read as the value, so no error is blamed on it.
  for (qsizetype i = 0; i < args.size() && args[i] != kDoubleDash; ++i) {
    const CliOption* option = FindOption(syntax, OptionName(args[i]));
    if (option == nullptr) continue;
    const bool assigned = args[i].contains(u'=');
    // A value is taken from the next argument whatever it is, so only the last one can lack it.
    if (option->needs && !assigned && i + 1 == args.size()) {
      return Needs(*option);
    }
    if (!option->needs && assigned) {
      return QStringLiteral("--%1 takes no value").arg(QLatin1String(option->name));
    }
    if (option->needs && !assigned) ++i;
  }
  // When none of the rules here matches, the parser's own message is used.
  return parser.errorText();
}

}  // namespace

QString Needs(const CliOption& option) {
  return QStringLiteral("--%1 needs %2")
      .arg(QLatin1String(option.name), QString::fromUtf8(option.needs));
}

const QStringList& CommandArguments::Given(const char* name) const {
  const auto it = given_.constFind(QLatin1String(name));
  if (it == given_.constEnd()) {
    // Every option of the syntax has an entry even when it is not given, so a miss means the
    // command asked for an option its syntax lacks.
    throw std::logic_error(std::string("the command has no option --") + name);
  }
  return it.value();
}

bool CommandArguments::IsSet(const char* name) const { return !Given(name).isEmpty(); }

QString CommandArguments::Value(const char* name) const {
  const QStringList& values = Given(name);
  return values.isEmpty() ? QString() : values.last();
}

QString CommandArguments::Required(const char* name) const {
  const QString value = Value(name);
  // An option given as "--name=" also counts as missing.
  if (value.isEmpty())
    throw UsageError(QStringLiteral("--%1 is required").arg(QLatin1String(name)));
  return value;
}

QStringList CommandArguments::Values(const char* name) const { return Given(name); }

CommandArguments ParseArguments(const QStringList& args, const CommandSyntax& syntax) {
  QCommandLineParser parser;
  // Makes "-out" read as the long option "out" rather than as the letters o, u and t.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  parser.addOption(help);
  for (const CliOption& option : syntax.options) {
    parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString(),
                                        option.needs ? QStringLiteral("VALUE") : QString()));
  }
  // The parser expects the program's name first.
  if (!parser.parse(QStringList{QStringLiteral("parvex")} + args)) {
    throw UsageError(Problem(parser, args, syntax));
  }
  CommandArguments parsed;
  parsed.help_ = parser.isSet(help);
  for (const CliOption& option : syntax.options) {
    const QString name = QString::fromLatin1(option.name);
    QStringList values;
    // A switch given once or more becomes one empty string, so IsSet sees a non-empty list; a
    // valued option keeps every value, in order.
    if (option.needs)
      values = parser.values(name);
    else if (parser.isSet(name))
      values << QString();
    parsed.given_.insert(name, values);
  }
  parsed.positionals_ = parser.positionalArguments();
  // With --help the count is not checked. Example: with max_positionals 1 and arguments "a b", the
  // error names "b", the first argument too many.
  if (!parsed.help_ && syntax.max_positionals >= 0 &&
      parsed.positionals_.size() > syntax.max_positionals) {
    throw UsageError(QStringLiteral("unknown argument '%1'")
                         .arg(parsed.positionals_.at(syntax.max_positionals)));
  }
  return parsed;
}

QString InstanceUrl(const CommandArguments& arguments) {
  const QString url = arguments.Value(kInstanceOption.name);
  // The test ignores leading spaces, but the URL is returned as given.
  if (url.trimmed().startsWith(QLatin1String("sqlite://")) &&
      (url.contains(u'?') || url.contains(u'#'))) {
    throw UsageError(QStringLiteral(
        "--instance: a SQLite instance URL is sqlite:///path/to/folder, without a query (?...) "
        "or a fragment (#...)"));
  }
  return url;
}

}  // namespace parvex::cli
