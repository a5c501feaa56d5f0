// The project databases the two backends create from the one schema description agree.

#include <gtest/gtest.h>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"

namespace parvex::data::test {
namespace {

/// What a created schema holds, with names in lower case and column types normalised:
/// "table" -> "column type(size)" in order, "table pk" -> key columns, "index" -> its table,
/// uniqueness and columns ("<expr>" for an expression), "view" -> its columns, and the boundary
/// types' seed rows.
using SchemaFacts = std::map<std::string, std::vector<std::string>>;

std::string Lower(const QString& s) { return s.toLower().toStdString(); }

std::vector<std::vector<QString>> Rows(const QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return {};
  }
  std::vector<std::vector<QString>> rows;
  while (q.next()) {
    std::vector<QString> row;
    for (int i = 0; i < q.record().count(); ++i) row.push_back(q.value(i).toString());
    rows.push_back(row);
  }
  return rows;
}

// "NVARCHAR(65)", "character varying" + 65, "DOUBLE PRECISION", "timestamp without time zone"
// and the like as one spelling for both backends.
std::string NormalType(QString type, const QString& size) {
  type = type.toLower().trimmed();
  const qsizetype paren = type.indexOf(u'(');
  QString length = size;
  if (paren >= 0) {
    length = type.mid(paren + 1).chopped(1);
    type = type.left(paren).trimmed();
  }
  static const std::map<QString, QString> kSame = {
      {QStringLiteral("nvarchar"), QStringLiteral("varchar")},
      {QStringLiteral("character varying"), QStringLiteral("varchar")},
      {QStringLiteral("character"), QStringLiteral("char")},
      {QStringLiteral("double precision"), QStringLiteral("double")},
      {QStringLiteral("datetime"), QStringLiteral("timestamp")},
      {QStringLiteral("timestamp without time zone"), QStringLiteral("timestamp")}};
  const auto same = kSame.find(type);
  if (same != kSame.end()) type = same->second;
  return (length.isEmpty() ? type : type + u'(' + length + u')').toStdString();
}

void AddSeedRows(const QSqlDatabase& db, SchemaFacts& facts) {
  for (const auto& row : Rows(db, QStringLiteral("SELECT ID, SINIRTIP, METIN, METINP FROM "
                                                 "tblListeSinirTip ORDER BY ID")))
    facts["seed tbllistesinirtip"].push_back(
        (row[0] + u'|' + row[1] + u'|' + row[2] + u'|' + row[3]).toStdString());
}

SchemaFacts SqliteFacts(const QSqlDatabase& db) {
  SchemaFacts facts;
  for (const auto& object : Rows(db, QStringLiteral("SELECT name, type FROM sqlite_master WHERE "
                                                    "type IN ('table', 'view') AND name NOT "
                                                    "LIKE 'sqlite_%'"))) {
    const QString table = object[0];
    const bool view = object[1] == u"view";
    for (const auto& c : Rows(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
      // cid, name, type, notnull, default, pk
      const std::string name = Lower(c[1]);
      if (view) {
        facts["view " + Lower(table)].push_back(name);
        continue;
      }
      facts["table " + Lower(table)].push_back(name + ' ' + NormalType(c[2], QString()));
      if (c[5].toInt() > 0) facts["pk " + Lower(table)].push_back(name);
    }
    if (view) continue;
    for (const auto& ix : Rows(db, QStringLiteral("PRAGMA index_list(\"%1\")").arg(table))) {
      // seq, name, unique, origin, partial
      if (ix[3] == u"pk") continue;
      std::vector<std::string>& entry = facts["index " + Lower(ix[1])];
      entry = {Lower(table), ix[2] == u"1" ? "unique" : "plain"};
      for (const auto& col : Rows(db, QStringLiteral("PRAGMA index_info(\"%1\")").arg(ix[1])))
        entry.push_back(col[2].isEmpty() ? "<expr>" : Lower(col[2]));  // seqno, cid, name
    }
  }
  AddSeedRows(db, facts);
  return facts;
}

SchemaFacts PostgresFacts(const QSqlDatabase& db) {
  SchemaFacts facts;
  for (const auto& c :
       Rows(db, QStringLiteral("SELECT c.table_name, c.column_name, c.data_type, "
                               "COALESCE(c.character_maximum_length::text, ''), t.table_type "
                               "FROM information_schema.columns c JOIN "
                               "information_schema.tables t USING (table_schema, table_name) "
                               "WHERE c.table_schema = current_schema() "
                               "ORDER BY c.table_name, c.ordinal_position"))) {
    if (c[4] == u"VIEW")
      facts["view " + Lower(c[0])].push_back(Lower(c[1]));
    else
      facts["table " + Lower(c[0])].push_back(Lower(c[1]) + ' ' + NormalType(c[2], c[3]));
  }
  for (const auto& k :
       Rows(db, QStringLiteral("SELECT t.relname, a.attname FROM pg_index ix "
                               "JOIN pg_class t ON t.oid = ix.indrelid "
                               "CROSS JOIN LATERAL unnest(ix.indkey::int2[]) "
                               "WITH ORDINALITY AS k(attnum, n) "
                               "JOIN pg_attribute a ON a.attrelid = t.oid AND "
                               "a.attnum = k.attnum "
                               "WHERE ix.indisprimary AND t.relnamespace = "
                               "current_schema()::regnamespace ORDER BY t.relname, k.n")))
    facts["pk " + Lower(k[0])].push_back(Lower(k[1]));
  for (const auto& ix :
       Rows(db, QStringLiteral("SELECT c.relname, t.relname, ix.indisunique, "
                               "COALESCE(a.attname, '') FROM pg_index ix "
                               "JOIN pg_class c ON c.oid = ix.indexrelid "
                               "JOIN pg_class t ON t.oid = ix.indrelid "
                               "CROSS JOIN LATERAL unnest(ix.indkey::int2[]) "
                               "WITH ORDINALITY AS k(attnum, n) "
                               "LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND "
                               "a.attnum = k.attnum AND k.attnum > 0 "
                               "WHERE NOT ix.indisprimary AND t.relnamespace = "
                               "current_schema()::regnamespace ORDER BY c.relname, k.n"))) {
    std::vector<std::string>& entry = facts["index " + Lower(ix[0])];
    if (entry.empty()) entry = {Lower(ix[1]), ix[2] == u"true" ? "unique" : "plain"};
    entry.push_back(ix[3].isEmpty() ? "<expr>" : Lower(ix[3]));
  }
  AddSeedRows(db, facts);
  return facts;
}

// Differences the project databases have always had, kept so that existing projects still
// match: the structure records' block and parcel numbers are longer on PostgreSQL.
void ForgiveKnownDifferences(SchemaFacts& pg) {
  for (std::string& column : pg["table tblparselmuhdesat"]) {
    if (column == "adano varchar(255)") column = "adano varchar(50)";
    if (column == "parselno varchar(255)") column = "parselno varchar(50)";
  }
}

class CreatedProject {
 public:
  explicit CreatedProject(const std::string& backend) : instance_(backend) {
    if (!instance_.Available()) return;
    name_ = UniqueProjectName();
    instance_.Get().CreateProject(name_);
    dm_ = std::make_unique<TDM>(instance_.Get());
    dm_->Connect(name_);
  }
  ~CreatedProject() {
    dm_.reset();
    if (!name_.isEmpty()) instance_.Get().DropProject(name_);
  }
  bool Available() const { return instance_.Available(); }
  QSqlDatabase Db() const { return dm_->ConParvex(); }
  /// Closes the project and opens it again, as a later session does.
  void Reopen() {
    dm_ = std::make_unique<TDM>(instance_.Get());
    dm_->Connect(name_);
  }

 private:
  TestInstance instance_;
  QString name_;
  std::unique_ptr<TDM> dm_;
};

std::string Show(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

TEST(CreatedSchemas, BothBackendsHaveTheSameTablesKeysIndexesViewAndSeedRows) {
  CreatedProject sqlite("sqlite");
  CreatedProject pg("postgresql");
  if (!pg.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set; PostgreSQL cases skipped";
  const SchemaFacts lite = SqliteFacts(sqlite.Db());
  SchemaFacts postgres = PostgresFacts(pg.Db());
  ForgiveKnownDifferences(postgres);

  // Guards against both readers coming back empty or half-read.
  ASSERT_EQ(lite.count("view vwparseltapu"), 1u);
  ASSERT_EQ(lite.at("pk tblparsel"), std::vector<std::string>{"id"});
  ASSERT_EQ(lite.at("index uxparsel"),
            (std::vector<std::string>{"tblparsel", "unique", "<expr>", "adano", "parselno"}));
  ASSERT_EQ(lite.at("seed tbllistesinirtip").size(), 15u);

  std::set<std::string> keys;
  for (const auto& [key, value] : lite) keys.insert(key);
  for (const auto& [key, value] : postgres) keys.insert(key);
  for (const std::string& key : keys) {
    const auto l = lite.find(key);
    const auto p = postgres.find(key);
    if (l == lite.end() || p == postgres.end()) {
      ADD_FAILURE() << key << " only on " << (l == lite.end() ? "PostgreSQL" : "SQLite");
      continue;
    }
    EXPECT_EQ(l->second, p->second)
        << key << "\n  SQLite:     " << Show(l->second) << "\n  PostgreSQL: " << Show(p->second);
  }
}

SchemaFacts FactsOf(const std::string& backend, const QSqlDatabase& db) {
  return backend == "sqlite" ? SqliteFacts(db) : PostgresFacts(db);
}

class OpenedProject : public ::testing::TestWithParam<std::string> {};

// A project made before the corner lists were kept per neighbourhood gains their MAHID column
// when it is opened, as a new project has it, with its rows as they were; opening it again
// changes nothing.
TEST_P(OpenedProject, OldCornerListsGainTheirNeighbourhoodColumnWithTheirRows) {
  CreatedProject fresh(GetParam());
  if (!fresh.Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set; PostgreSQL cases skipped";
  const SchemaFacts made = FactsOf(GetParam(), fresh.Db());
  ASSERT_EQ(made.at("table tblkoorparsel").back(), "mahid integer");

  CreatedProject old(GetParam());
  const bool pg = GetParam() == "postgresql";
  for (const QString& sql :
       {QStringLiteral("DROP TABLE tblKoorParsel"),
        QStringLiteral("CREATE TABLE tblKoorParsel (ID %1, ADANO VARCHAR(255), "
                       "PARSELNO VARCHAR(255), NOKTANO VARCHAR(50), SIRANO INTEGER, TIP INTEGER)")
            .arg(pg ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                    : "INTEGER PRIMARY KEY AUTOINCREMENT"),
        QStringLiteral(
            "CREATE INDEX ixKoorParselNokta ON tblKoorParsel (NOKTANO, ADANO, PARSELNO)"),
        QStringLiteral("INSERT INTO tblKoorParsel (ADANO, PARSELNO, NOKTANO, SIRANO, TIP) VALUES "
                       "('101', '5', 'P1', 0, 1), ('101', '0', 'P2', 3, 1)")}) {
    QSqlQuery q(old.Db());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  const QString rows = QStringLiteral(
      "SELECT ID, ADANO, PARSELNO, NOKTANO, SIRANO, TIP, COALESCE(MAHID, -1) FROM tblKoorParsel "
      "ORDER BY ID");
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    old.Reopen();
    const SchemaFacts opened = FactsOf(GetParam(), old.Db());
    EXPECT_EQ(opened.at("table tblkoorparsel"), made.at("table tblkoorparsel"));
    EXPECT_EQ(opened.at("index ixkoorparselnokta"), made.at("index ixkoorparselnokta"));
    EXPECT_EQ(Rows(old.Db(), rows),
              (std::vector<std::vector<QString>>{{"1", "101", "5", "P1", "0", "1", "-1"},
                                                 {"2", "101", "0", "P2", "3", "1", "-1"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, OpenedProject, ::testing::Values("sqlite", "postgresql"),
                         BackendName);

}  // namespace
}  // namespace parvex::data::test
