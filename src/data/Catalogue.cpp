/*
 * Builds, once per backend, a catalogue of named SQL statements, stored procedures, table fields
 * and creation scripts from SQL files compiled in as Qt resources. The constructor reads the
 * statement files, then the procedure files, then renders schema.sql for the backend and parses
 * its tables. The readers share a name-to-file map, so a name given twice fails with both files
 * named. Statement macros and named marks are resolved at load time, and ConvertValues checks call
 * values against the declared parameters.
 */
#include "data/Catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <mutex>

#include "data/DataError.h"

// Kept outside the namespace: Q_INIT_RESOURCE declares the resource's initialiser, which must not
// be declared inside a namespace.
static void InitSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace parvex::data {
namespace {

// The PostgreSQL type a procedure value travels as.
QString PgTypeName(ParamDef::Type type) {
  // Int and Real have their own names, and every other type travels as text; the same names are
  // used in a procedure's CAST marks and in the array types its batch form must carry.
  return type == ParamDef::Type::Int    ? QStringLiteral("integer")
         : type == ParamDef::Type::Real ? QStringLiteral("double precision")
                                        : QStringLiteral("text");
}

QString ReadFile(const QString& resource) {
  static std::once_flag once;
  std::call_once(once, [] { InitSchemaResource(); });
  QFile file(resource);
  // A resource missing from the build surfaces as a DataError naming its path, which fails the
  // catalogue's construction.
  if (!file.open(QIODevice::ReadOnly))
    throw DataError(QStringLiteral("schema file %1 is missing from the program").arg(resource));
  return QString::fromUtf8(file.readAll());
}

QString ReadResource(const QString& path) {
  return ReadFile(QStringLiteral(":/parvex/data/") + path);
}

// Index of the parenthesis closing the one at `open`, or -1.
qsizetype ClosingParen(const QString& text, qsizetype open) {
  // Counts depth from `open` and ignores parentheses between single quotes; for "ROUND2(a(b)) + 1"
  // with `open` at 6 it returns 11. Returns -1 when the text ends first.
  int depth = 0;
  bool quoted = false;
  for (qsizetype i = open; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'(') ++depth;
    if (c == u')' && --depth == 0) return i;
  }
  return -1;
}

// Expands the dialect macros of the statement files:
//   NUMKEY(x)  the number of a text made of digits only, else NULL (for numeric ordering);
//   ROUND2(x)  x rounded to two decimals as a real;
//   ETIKET(n)  the label query of etiket.sql, with its TECVIZ(...) columns when n is 1.
QString ExpandMacros(QString sql, Backend backend) {
  // ETIKET comes first so that the TECVIZ(...) left in the query it inserts, and any NUMKEY or
  // ROUND2 in that query, are expanded by the later passes.
  static const QStringList kMacros = {QStringLiteral("ETIKET("), QStringLiteral("TECVIZ("),
                                      QStringLiteral("NUMKEY("), QStringLiteral("ROUND2(")};
  for (const QString& macro : kMacros) {
    qsizetype at = 0;
    while ((at = sql.indexOf(macro, at)) >= 0) {
      // A match that ends a longer name, such as XNUMKEY(, is not this macro; the search steps
      // past it.
      if (at > 0 && (sql[at - 1].isLetterOrNumber() || sql[at - 1] == u'_')) {
        at += macro.size();
        continue;
      }
      const qsizetype open = at + macro.size() - 1;
      const qsizetype close = ClosingParen(sql, open);
      if (close < 0) throw DataError(QStringLiteral("unbalanced %1 in a statement").arg(macro));
      const QString arg = sql.mid(open + 1, close - open - 1).trimmed();
      QString with;
      if (macro.startsWith(u"ETIKET")) {
        QString query = ReadResource(QStringLiteral("etiket.sql"));
        // Any argument but 1 removes the first TECVIZ(...) of the query with its contents; t + 6
        // is its '('. With 1 it stays, for the TECVIZ pass to reduce.
        if (arg != u"1") {
          const qsizetype t = query.indexOf(QStringLiteral("TECVIZ("));
          const qsizetype tc = ClosingParen(query, t + 6);
          query.remove(t, tc - t + 1);
        }
        with = query;
      } else if (macro.startsWith(u"TECVIZ")) {
        with = arg;
      } else if (macro.startsWith(u"NUMKEY")) {
        // On SQLite the digits-only test uses GLOB and a length limit of 18: '0042' gives 42,
        // while '12a' and '' give NULL.
        with = backend == Backend::SQLite
                   ? QStringLiteral(
                         "(CASE WHEN %1 <> '' AND %1 NOT GLOB '*[^0-9]*' AND "
                         "LENGTH(%1) <= 18 THEN CAST(%1 AS INTEGER) END)")
                         .arg(arg)
                   : QStringLiteral("(CASE WHEN %1 ~ '^[0-9]{1,18}$' THEN CAST(%1 AS BIGINT) END)")
                         .arg(arg);
      } else {
        // PostgreSQL rounds to given decimals only on numeric, hence the cast there and back to
        // double precision; on SQLite ROUND2(x) becomes ROUND(x, 2).
        with = backend == Backend::SQLite
                   ? QStringLiteral("ROUND(%1, 2)").arg(arg)
                   : QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), 2) AS DOUBLE PRECISION)")
                         .arg(arg);
      }
      // The search resumes after the inserted text, so that text is not searched again for the
      // same macro.
      sql.replace(at, close - at + 1, with);
      at += with.size();
    }
  }
  return sql;
}

// Removes comment lines and the final ";".
QString CleanStatement(const QStringList& lines) {
  // Only whole comment lines are dropped; a '--' after code on a line stays. Every trailing
  // semicolon goes, so "SELECT 1;;" becomes "SELECT 1".
  QStringList kept;
  for (const QString& line : lines) {
    if (line.trimmed().startsWith(QStringLiteral("--"))) continue;
    kept << line;
  }
  QString sql = kept.join(u'\n').trimmed();
  while (sql.endsWith(u';')) sql.chop(1);
  return sql.trimmed();
}

// "name int!, other text(50), x real" -> parameter definitions.
QList<ParamDef> ParseParams(const QString& text, const QString& where) {
  // Parts are split at commas and empty ones skipped. "ad text(50)" gives a Text of size 50 and
  // "id int!" a required Int; any other form throws, naming `where`.
  QList<ParamDef> params;
  static const QRegularExpression kParam(
      QStringLiteral("^(\\w+)\\s+(int!|int|real|text)(?:\\((\\d+)\\))?$"));
  for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
    const auto m = kParam.match(part.trimmed());
    if (!m.hasMatch())
      throw DataError(QStringLiteral("bad parameter '%1' in %2").arg(part.trimmed(), where));
    ParamDef def;
    def.name = m.captured(1);
    const QString type = m.captured(2);
    def.type = type.startsWith(u"int") ? ParamDef::Type::Int
               : type == u"real"       ? ParamDef::Type::Real
                                       : ParamDef::Type::Text;
    def.required = type == u"int!";
    def.size = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    params << def;
  }
  return params;
}

// Replaces ":name" marks (outside quotes; "::type" casts excepted) by "?" and lists the names
// in order.
BodyStatement Positional(const QString& sql) {
  // A single quote toggles quoting, so marks inside literals stay. "b::text = :id" becomes
  // "b::text = ?" with names [id]: neither colon of '::' starts a mark.
  BodyStatement out;
  bool quoted = false;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u':' && i + 1 < sql.size() && sql[i + 1].isLetter() &&
        (i == 0 || sql[i - 1] != u':')) {
      qsizetype end = i + 1;
      while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) ++end;
      out.names << sql.mid(i + 1, end - i - 1);
      out.sql += u'?';
      i = end - 1;
      continue;
    }
    out.sql += c;
  }
  return out;
}

// Uses the same quoting rule as Positional, so a '?' inside a string literal is not counted.
int CountMarks(const QString& sql) {
  int n = 0;
  bool quoted = false;
  for (const QChar c : sql) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'?') ++n;
  }
  return n;
}

// Statements of a script: each ends with ";" at the end of a line.
QStringList SplitScript(const QString& script) {
  // A statement ends at a non-comment line whose trimmed text ends with ';', so semicolons inside
  // a line do not split; leftover text after the last one becomes one more statement.
  QStringList out;
  QStringList current;
  for (const QString& line : script.split(u'\n')) {
    current << line;
    if (line.trimmed().endsWith(u';') && !line.trimmed().startsWith(QStringLiteral("--"))) {
      const QString sql = CleanStatement(current);
      if (!sql.isEmpty()) out << sql;
      current.clear();
    }
  }
  const QString rest = CleanStatement(current);
  if (!rest.isEmpty()) out << rest;
  return out;
}

// The text a backend takes from "postgresql: A | sqlite: B" (both must be given).
QString Alternative(const QString& choices, Backend backend, const QString& where) {
  // Each choice is split at its first colon, so texts may hold colons. "postgresql: SERIAL |
  // sqlite: INTEGER" gives SQLite "INTEGER"; a repeated or third backend throws.
  QHash<QString, QString> texts;
  for (const QString& choice : choices.split(u'|')) {
    const qsizetype colon = choice.indexOf(u':');
    if (colon < 0)
      throw DataError(QStringLiteral("bad dialect choice '%1' in %2").arg(choice, where));
    texts.insert(choice.left(colon).trimmed(), choice.mid(colon + 1).trimmed());
  }
  if (texts.size() != 2 || !texts.contains(QStringLiteral("postgresql")) ||
      !texts.contains(QStringLiteral("sqlite")))
    throw DataError(
        QStringLiteral("'%1' in %2 must give postgresql and sqlite").arg(choices, where));
  return texts.value(backend == Backend::SQLite ? QStringLiteral("sqlite")
                                                : QStringLiteral("postgresql"));
}

// Writes the schema description out for one backend. "-- word NAME: postgresql: A | sqlite: B"
// lines define the dialect words; outside comments "{NAME}" stands for a word's text and
// "{postgresql: A | sqlite: B}" gives the two texts in place.
QString SchemaFor(const QString& description, Backend backend) {
  // Comment lines pass through unchanged; a word line also defines its word from then on, so a
  // word must be defined above its first use.
  static const QRegularExpression kWord(QStringLiteral("^-- word (\\w+):(.*)$"));
  static const QRegularExpression kBraced(QStringLiteral("\\{([^{}]*)\\}"));
  QHash<QString, QString> words;
  QStringList out;
  for (const QString& line : description.split(u'\n')) {
    if (line.trimmed().startsWith(QStringLiteral("--"))) {
      const auto m = kWord.match(line.trimmed());
      if (m.hasMatch())
        words.insert(m.captured(1), Alternative(m.captured(2), backend, m.captured(1)));
      out << line;
      continue;
    }
    QString text = line;
    // Each search restarts where the last match began, so braces inside an inserted text are
    // expanded in turn.
    for (auto m = kBraced.match(text); m.hasMatch(); m = kBraced.match(text, m.capturedStart())) {
      const QString inner = m.captured(1);
      QString with;
      if (inner.contains(u':'))
        with = Alternative(inner, backend, line.trimmed());
      else if (words.contains(inner))
        with = words.value(inner);
      else
        throw DataError(QStringLiteral("unknown dialect word {%1} in the schema").arg(inner));
      text.replace(m.capturedStart(), m.capturedLength(), with);
    }
    if (text.contains(u'{') || text.contains(u'}'))
      throw DataError(QStringLiteral("unbalanced or nested braces in the schema: %1").arg(line));
    out << text;
  }
  return out.join(u'\n');
}

// The file a resource path names, for messages: "data/statements.sql",
// "operations/parcels/parcels.sql".
QString Where(const QString& resource) { return resource.mid(resource.indexOf(u'/', 2) + 1); }

// The files the linked libraries hand in under /parvex/operations, sorted by path: their
// procedure files ("*.procedures.sql") or their statement files (every other "*.sql").
QStringList OperationFiles(bool procedures) {
  // Sorting fixes the reading order, and with it which file a duplicate-name error names first.
  static const QString kProcedures = QStringLiteral(".procedures.sql");
  QStringList files;
  QDirIterator it(QStringLiteral(":/parvex/operations"), {QStringLiteral("*.sql")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    if (file.endsWith(kProcedures) == procedures) files << file;
  }
  files.sort();
  return files;
}

// Only statements beginning "CREATE TABLE name (" count, one column per later line; lines without
// a name and known type, such as constraints, are skipped. "ID INTEGER PRIMARY KEY AUTOINCREMENT,"
// gives a read-only Int.
QHash<QString, QList<FieldDef>> ParseTables(const QString& script) {
  QHash<QString, QList<FieldDef>> tables;
  static const QRegularExpression kCreate(QStringLiteral("^CREATE TABLE (\\w+) \\("));
  static const QRegularExpression kColumn(
      QStringLiteral("^(\\w+) (INTEGER|BIGINT|SMALLINT|DOUBLE PRECISION|DOUBLE|N?VARCHAR|CHAR|TEXT|"
                     "BOOLEAN|DATETIME|TIMESTAMP)(?:\\((\\d+)\\))?(.*)$"));
  for (const QString& statement : SplitScript(script)) {
    const auto m = kCreate.match(statement);
    if (!m.hasMatch()) continue;
    QList<FieldDef> fields;
    for (const QString& raw : statement.split(u'\n').mid(1)) {
      const auto c = kColumn.match(raw.trimmed());
      if (!c.hasMatch()) continue;
      FieldDef def;
      def.name = c.captured(1);
      const QString type = c.captured(2);
      if (type == u"INTEGER" || type == u"SMALLINT")
        def.type = QMetaType::Int;
      else if (type == u"BIGINT")
        def.type = QMetaType::LongLong;
      else if (type.startsWith(u"DOUBLE"))
        def.type = QMetaType::Double;
      else if (type == u"BOOLEAN")
        def.type = QMetaType::Bool;
      else if (type == u"DATETIME" || type == u"TIMESTAMP")
        def.type = QMetaType::QDateTime;
      else
        def.type = QMetaType::QString;
      def.size = c.captured(3).isEmpty() ? 0 : c.captured(3).toInt();
      def.readOnly = c.captured(4).contains(QStringLiteral("AUTOINCREMENT")) ||
                     c.captured(4).contains(QStringLiteral("IDENTITY"));
      fields << def;
    }
    tables.insert(m.captured(1).toLower(), fields);
  }
  return tables;
}

}  // namespace

void Catalogue::AddStatement(const QString& name, const QString& dialect,
                             const QList<ParamDef>& params, const QStringList& lines,
                             const QString& where, QHash<QString, QString>& defined_in) {
  // Statements for the other backend are dropped before the duplicate check, so one name may be
  // given once per dialect; a statement with no dialect serves both.
  if (!dialect.isEmpty() && dialect != (backend_ == Backend::SQLite ? u"sqlite" : u"postgresql"))
    return;
  if (defined_in.contains(name))
    throw DataError(QStringLiteral("statement %1 is defined twice (%2 and %3)")
                        .arg(name, defined_in.value(name), where));
  defined_in.insert(name, where);
  StatementDef def;
  def.name = name;
  def.sql = ExpandMacros(CleanStatement(lines), backend_);
  def.params = params;
  // Named marks (":name") stand for the declared value of that name, as often as needed.
  const BodyStatement named = Positional(def.sql);
  // With named marks, `marks` maps each '?' to a parameter index: params "id int, ad text" with
  // ":ad ... :id ... :ad" give marks [1, 0, 1].
  if (!named.names.isEmpty()) {
    def.sql = named.sql;
    for (const QString& n : named.names) {
      int index = -1;
      for (int i = 0; i < params.size(); ++i) {
        // If a name is declared twice, the later declaration is the one used.
        if (params[i].name == n) index = i;
      }
      if (index < 0)
        throw DataError(QStringLiteral("statement %1 uses undeclared value :%2").arg(name, n));
      def.marks << index;
    }
  }
  // Without named marks the '?' count must equal the number of parameters, one each in order.
  const int expected = def.marks.isEmpty() ? params.size() : def.marks.size();
  if (CountMarks(def.sql) != expected)
    throw DataError(QStringLiteral("statement %1 has %2 marks for %3 values")
                        .arg(name)
                        .arg(CountMarks(def.sql))
                        .arg(expected));
  statements_.insert(name, def);
}

// statements.sql is read before the operations' files, and all share `defined_in`, so a name
// repeated in any two files throws.
void Catalogue::ReadStatements() {
  QStringList files = {QStringLiteral(":/parvex/data/statements.sql")};
  files << OperationFiles(false);
  QHash<QString, QString> defined_in;
  for (const QString& file : files) {
    const QString where = Where(file);
    QString name;
    QString dialect;
    QList<ParamDef> params;
    QStringList lines;
    auto flush = [&] {
      if (!name.isEmpty()) AddStatement(name, dialect, params, lines, where, defined_in);
    };
    for (const QString& line : ReadFile(file).split(u'\n')) {
      const QString t = line.trimmed();
      // The prefixes "-- name:", "-- params:" and "-- dialect:" are 8, 10 and 11 characters long.
      // Every other line after a name, comments included, joins its body; lines before the first
      // name are ignored.
      if (t.startsWith(QStringLiteral("-- name:"))) {
        flush();
        name = t.mid(8).trimmed();
        dialect.clear();
        params.clear();
        lines.clear();
      } else if (t.startsWith(QStringLiteral("-- params:"))) {
        params = ParseParams(t.mid(10), name);
      } else if (t.startsWith(QStringLiteral("-- dialect:"))) {
        dialect = t.mid(11).trimmed();
      } else if (!name.isEmpty()) {
        lines << line;
      }
    }
    flush();
  }
}

// Reads the procedure files in the same order as the statements; the gathered PostgreSQL functions
// come back joined by blank lines, and empty on SQLite, where AddProcedure collects none.
QString Catalogue::ReadProcedures() {
  QStringList files = {QStringLiteral(":/parvex/data/procedures.sql")};
  files << OperationFiles(true);
  QHash<QString, QString> defined_in;
  QStringList functions;
  static const QStringList kParts = {QStringLiteral("sqlite"), QStringLiteral("postgresql"),
                                     QStringLiteral("batch")};
  for (const QString& file : files) {
    const QString where = Where(file);
    QString signature;
    QString part;
    QHash<QString, QStringList> parts;
    auto flush = [&] {
      if (!signature.isEmpty()) AddProcedure(signature, parts, where, defined_in, functions);
    };
    for (const QString& line : ReadFile(file).split(u'\n')) {
      const QString t = line.trimmed();
      if (t.startsWith(QStringLiteral("-- procedure:"))) {
        flush();
        signature = t.mid(13).trimmed();
        part.clear();
        parts.clear();
      } else if (signature.isEmpty()) {
        continue;
      } else if (t.startsWith(QStringLiteral("-- ")) && t.endsWith(u':') &&
                 kParts.contains(t.mid(3).chopped(1))) {
        part = t.mid(3).chopped(1);
        if (parts.contains(part))
          throw DataError(
              QStringLiteral("procedure %1 has two %2 parts (%3)").arg(signature, part, where));
        parts.insert(part, {});
      } else if (!part.isEmpty()) {
        parts[part] << line;
      } else if (!t.isEmpty() && !t.startsWith(QStringLiteral("--"))) {
        throw DataError(
            QStringLiteral("procedure %1 has text outside its parts (%2)").arg(signature, where));
      }
    }
    flush();
  }
  return functions.join(QStringLiteral("\n\n"));
}

void Catalogue::AddProcedure(const QString& signature, const QHash<QString, QStringList>& parts,
                             const QString& where, QHash<QString, QString>& defined_in,
                             QStringList& functions) {
  static const QRegularExpression kSignature(QStringLiteral("^(\\w+)\\((.*)\\)$"));
  const auto m = kSignature.match(signature);
  if (!m.hasMatch()) throw DataError(QStringLiteral("bad procedure signature '%1'").arg(signature));
  ProcedureDef def;
  def.name = m.captured(1);
  if (defined_in.contains(def.name))
    throw DataError(QStringLiteral("procedure %1 is defined twice (%2 and %3)")
                        .arg(def.name, defined_in.value(def.name), where));
  defined_in.insert(def.name, where);
  def.params = ParseParams(m.captured(2), def.name);
  QStringList marks;
  for (const ParamDef& p : def.params)
    marks << QStringLiteral("CAST(? AS %1)").arg(PgTypeName(p.type));
  // Each value is cast to its declared type and the name lower-cased, as PostgreSQL folds unquoted
  // names: "Foo(id int!, alan real)" gives "SELECT foo(CAST(? AS integer), CAST(? AS double
  // precision))".
  def.call = QStringLiteral("SELECT %1(%2)").arg(def.name.toLower(), marks.join(u", "));

  // Both backends check every part, so that a fault shows whichever backend runs; each keeps
  // its own.
  const QList<BodyStatement> body = ReadBody(def, parts.value(QStringLiteral("sqlite")));
  const QString function = parts.value(QStringLiteral("postgresql")).join(u'\n').trimmed();
  if (function.isEmpty())
    throw DataError(QStringLiteral("procedure %1 has no PostgreSQL function").arg(def.name));
  const QString batch = parts.contains(QStringLiteral("batch"))
                            ? ReadBatch(def, parts.value(QStringLiteral("batch")))
                            : QString();
  // Only the running backend's parts are kept; on PostgreSQL the function text goes on to the
  // creation scripts.
  if (backend_ == Backend::SQLite) {
    def.body = body;
  } else {
    functions << function;
    def.batch = batch;
  }
  procedures_.insert(def.name, def);
}

QList<BodyStatement> Catalogue::ReadBody(const ProcedureDef& def, const QStringList& lines) {
  QList<BodyStatement> body;
  // Keep the "-- require:" lines attached to the statement that follows them.
  QStringList chunk;
  QString pending_require;
  for (const QString& line : lines) {
    const QString t = line.trimmed();
    // A "-- require:" line waits for the next statement to end; a second one before then replaces
    // the first.
    if (t.startsWith(QStringLiteral("-- require:"))) {
      pending_require = t.mid(11).trimmed();
      continue;
    }
    chunk << line;
    // A statement ends at a non-comment line ending with ';'; its named marks become '?' and must
    // all be declared parameters.
    if (t.endsWith(u';') && !t.startsWith(QStringLiteral("--"))) {
      BodyStatement statement = Positional(CleanStatement(chunk));
      statement.require = pending_require;
      for (const QString& n : statement.names) {
        bool known = false;
        for (const ParamDef& p : def.params) known = known || p.name == n;
        if (!known)
          throw DataError(QStringLiteral("procedure %1 uses unknown value :%2").arg(def.name, n));
      }
      body << statement;
      chunk.clear();
      pending_require.clear();
    }
  }
  if (body.isEmpty())
    throw DataError(QStringLiteral("procedure %1 has no SQLite body").arg(def.name));
  return body;
}

QString Catalogue::ReadBatch(const ProcedureDef& def, const QStringList& lines) {
  QStringList kept;
  for (const QString& line : lines) {
    if (!line.trimmed().startsWith(QStringLiteral("--"))) kept << line;
  }
  const QString sql = kept.join(u'\n').trimmed();
  // The batch form must be a single statement ending with its only ';' and may use only $n values,
  // never '?'.
  if (sql.contains(u'?') || !sql.endsWith(u';') || sql.count(u';') != 1)
    throw DataError(
        QStringLiteral("batch form of %1 must be one statement with $n values").arg(def.name));
  // Every value arrives as an array of the type the procedure's own call casts it to.
  for (qsizetype i = 0; i < def.params.size(); ++i) {
    // Parameter i must appear as $i with its array type: for (id int, ad text) the text needs
    // "$1::integer[]" and "$2::text[]" and must not mention "$3".
    const QString array =
        QStringLiteral("$%1::%2[]").arg(i + 1).arg(PgTypeName(def.params[i].type));
    if (!sql.contains(array))
      throw DataError(QStringLiteral("batch form of %1 lacks %2").arg(def.name, array));
  }
  if (sql.contains(QStringLiteral("$%1").arg(def.params.size() + 1)))
    throw DataError(QStringLiteral("batch form of %1 has too many values").arg(def.name));
  return sql.chopped(1);
}

Catalogue::Catalogue(Backend backend) : backend_(backend) {
  ReadStatements();
  const QString functions = ReadProcedures();

  const QString schema = SchemaFor(ReadResource(QStringLiteral("schema.sql")), backend);
  tables_ = ParseTables(schema);
  const QString types = ReadResource(QStringLiteral("boundary_types.sql"));
  // SQLite takes its scripts one statement at a time; PostgreSQL takes the schema, the boundary
  // types and, if any were read, the functions as whole scripts. boundary_types.sql is used as
  // read.
  if (backend == Backend::SQLite) {
    scripts_ = SplitScript(schema) + SplitScript(types);
  } else {
    scripts_ << schema << types;
    if (!functions.isEmpty()) scripts_ << functions;
  }
}

// Control passes both declarations on the first call, so that call builds both catalogues; static
// initialisation is thread-safe, and one that throws is tried again on the next call.
const Catalogue& Catalogue::For(Backend backend) {
  static const Catalogue sqlite(Backend::SQLite);
  static const Catalogue postgresql(Backend::PostgreSQL);
  return backend == Backend::SQLite ? sqlite : postgresql;
}

const StatementDef& Catalogue::Statement(const QString& name) const {
  auto it = statements_.constFind(name);
  if (it == statements_.cend()) throw DataError(QStringLiteral("unknown statement '%1'").arg(name));
  return *it;
}

const ProcedureDef& Catalogue::Procedure(const QString& name) const {
  auto it = procedures_.constFind(name);
  if (it == procedures_.cend()) throw DataError(QStringLiteral("unknown procedure '%1'").arg(name));
  return *it;
}

QStringList Catalogue::StatementNames() const {
  QStringList names = statements_.keys();
  names.sort();
  return names;
}

QStringList Catalogue::ProcedureNames() const {
  QStringList names = procedures_.keys();
  names.sort();
  return names;
}

QStringList Catalogue::CreationScripts() const { return scripts_; }

QString Catalogue::Expand(const QString& sql) const { return ExpandMacros(sql, backend_); }

QList<FieldDef> Catalogue::TableFields(const QString& table) const {
  // Names match case-insensitively through lower-casing; an unknown table gives an empty list.
  return tables_.value(table.toLower());
}

// Returns one value per parameter, in order and of the parameter's type, with typed nulls where no
// value was given. `what` prefixes every message; a count mismatch throws first.
Params Catalogue::ConvertValues(const QString& what, const QList<ParamDef>& params,
                                const Params& values) {
  if (values.size() != params.size())
    throw DataError(QStringLiteral("%1 %2 değer alır, %3 değer verildi")
                        .arg(what)
                        .arg(params.size())
                        .arg(values.size()));
  Params out;
  out.reserve(values.size());
  for (qsizetype i = 0; i < values.size(); ++i) {
    const ParamDef& p = params[i];
    const QVariant& v = values[i];
    auto label = [&] {
      return QStringLiteral("%1: %2. değer (%3)").arg(what).arg(i + 1).arg(p.name);
    };
    // A value counts as null when it is invalid or a null QString; an empty but non-null QString
    // is handled per type below.
    const bool is_null =
        !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isNull());
    switch (p.type) {
      case ParamDef::Type::Int: {
        QVariant result(QMetaType::fromType<qlonglong>());
        if (!is_null) {
          bool ok = true;
          qlonglong n = 0;
          switch (v.metaType().id()) {
            case QMetaType::QString:
            case QMetaType::QByteArray: {
              const QString text = v.toString().trimmed();
              // Blank text after trimming stays null; " 12 " gives 12 and "1x" throws.
              if (!text.isEmpty()) {
                n = text.toLongLong(&ok);
                if (!ok)
                  throw DataError(QStringLiteral("%1 '%2' tam sayı değil").arg(label(), text));
                result = n;
              }
              break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
              const double d = v.toDouble();
              // A real passes only when whole: 42.0 gives 42, and 42.5 throws.
              if (d != static_cast<double>(static_cast<qlonglong>(d)))
                throw DataError(QStringLiteral("%1 %2 tam sayı değil").arg(label()).arg(d));
              result = static_cast<qlonglong>(d);
              break;
            }
            default:
              n = v.toLongLong(&ok);
              if (!ok) throw DataError(QStringLiteral("%1 tam sayı değil").arg(label()));
              result = n;
          }
        }
        // A required (int!) value that ends null, whether missing or blank, throws, naming its
        // position.
        if (p.required && result.isNull())
          throw DataError(
              QStringLiteral("%1 için mahalle kodu gerekli (%2. değer boş)").arg(what).arg(i + 1));
        out << result;
        break;
      }
      case ParamDef::Type::Real: {
        QVariant result(QMetaType::fromType<double>());
        if (!is_null) {
          bool ok = true;
          // Text is trimmed and blank stays a null double; "2.5" gives 2.5 and "abc" throws.
          if (v.metaType().id() == QMetaType::QString) {
            const QString text = v.toString().trimmed();
            if (!text.isEmpty()) {
              const double d = text.toDouble(&ok);
              if (!ok) throw DataError(QStringLiteral("%1 '%2' sayı değil").arg(label(), text));
              result = d;
            }
          } else {
            const double d = v.toDouble(&ok);
            if (!ok) throw DataError(QStringLiteral("%1 sayı değil").arg(label()));
            result = d;
          }
        }
        out << result;
        break;
      }
      case ParamDef::Type::Text: {
        // Only an invalid variant becomes NULL here; a null QString is sent as an empty string,
        // unlike in the Int and Real cases.
        if (!v.isValid()) {
          out << QVariant(QMetaType::fromType<QString>());
          break;
        }
        QString text = v.toString();
        if (text.isNull()) text = QStringLiteral("");
        // A size of 0 means unlimited; for text(5) the value "abcdef" throws, quoting at most its
        // first 60 characters.
        if (p.size > 0 && text.size() > p.size)
          throw DataError(QStringLiteral("%1 %2 karakterden uzun: %3")
                              .arg(label())
                              .arg(p.size)
                              .arg(text.left(60)));
        out << text;
        break;
      }
    }
  }
  return out;
}

}  // namespace parvex::data
