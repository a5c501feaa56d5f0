/*
 * Manages one project connection on SQLite or PostgreSQL: it owns the named Datasets, opens and
 * closes the project, and carries every read and write. Run sends SQLite statements to
 * SqliteBackend and PostgreSQL ones to cached QSqlQuery objects; procedure calls and deferred
 * statements can instead be pipelined through a PgWriter, whose answers come back through
 * callbacks. Writes can be grouped into a batch transaction that commits every `batch_every_`
 * writes. On PostgreSQL the writes since the last commit are recorded, so that Recover can replay
 * them after a failure spoils the transaction. Loss of the connection, the project lock or the
 * SQLite file marks writes as lost and throws CommitError.
 */
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtGlobal>

#include "data/Catalogue.h"
#include "data/Connections.h"
#include "data/DataTexts.h"
#include "data/PgWriter.h"
#include "data/PostgresBackend.h"
#include "data/ProjectLock.h"
#include "data/SqliteBackend.h"

namespace parvex::data {
namespace {

// By default a field has no size and is editable.
FieldDef Field(const char* name, QMetaType::Type type, int size = 0, bool read_only = false) {
  return FieldDef{QString::fromLatin1(name), type, size, read_only};
}

// Only ID and MAHID are marked read-only here; the constructor limits what is written back to
// tblParsel to ONAY and TUTANAK.
QList<FieldDef> ParselListeFields() {
  return {Field("MAHALLE", QMetaType::QString, 50),
          Field("ZEMINID", QMetaType::Double),
          Field("ADANO", QMetaType::QString, 50),
          Field("PARSELNO", QMetaType::QString, 50),
          Field("YUZOLCUM", QMetaType::Double),
          Field("PAFTANO", QMetaType::QString, 100),
          Field("NITELIK", QMetaType::QString),
          Field("TABAKA", QMetaType::QString, 50),
          Field("MahalleKoyAdi", QMetaType::QString, 65),
          Field("EAda", QMetaType::QString, 15),
          Field("EParsel", QMetaType::QString, 15),
          Field("EPaftaNo", QMetaType::QString, 50),
          Field("EYuzolcum", QMetaType::Double),
          Field("ENitelik", QMetaType::QString),
          Field("ID", QMetaType::Int, 0, true),
          Field("TUTANAK", QMetaType::QString),
          Field("ONAY", QMetaType::Bool),
          Field("MAHID", QMetaType::Int, 0, true)};
}

QList<FieldDef> KomsuListeFields() {
  return {Field("ID", QMetaType::Int, 0, true),      Field("ADANO", QMetaType::QString, 50),
          Field("PARSELNO", QMetaType::QString, 50), Field("TABAKA", QMetaType::QString, 50),
          Field("KOMSUAD", QMetaType::QString, 500), Field("SINIRTIP", QMetaType::Int),
          Field("YON", QMetaType::QString, 50),      Field("TIP", QMetaType::Int),
          Field("KOMSUID", QMetaType::Int, 0, true), Field("MAHID", QMetaType::Int, 0, true)};
}

// Every column is read-only, and qrMalik gets no target table.
QList<FieldDef> MalikFields() {
  return {Field("KISI", QMetaType::QString, 0, true),
          Field("MUST", QMetaType::QString, 6, true),
          Field("ADAPARSEL", QMetaType::QString, 31, true),
          Field("Nitelik", QMetaType::QString, 0, true),
          Field("Yuzolcum", QMetaType::Double, 0, true),
          Field("MAHID", QMetaType::Int, 0, true)};
}

// With `tolerance` two columns are added at the end, so qrEtiket has 20 columns and qrYetiket 18.
QList<FieldDef> EtiketFields(bool tolerance) {
  QList<FieldDef> fields = {Field("ID", QMetaType::Double, 0, true),
                            Field("Adi", QMetaType::QString, 0, true),
                            Field("Soyadi", QMetaType::QString, 0, true),
                            Field("Babaadi", QMetaType::QString, 0, true),
                            Field("Cinsiyet", QMetaType::Int, 0, true),
                            Field("MUST", QMetaType::QString, 6, true),
                            Field("ADAPARSEL", QMetaType::QString, 31, true),
                            Field("Nitelik", QMetaType::QString, 0, true),
                            Field("Yuzolcum", QMetaType::Double, 0, true),
                            Field("Mevkii", QMetaType::QString, 60, true),
                            Field("YADA", QMetaType::QString, 50, true),
                            Field("YPARSEL", QMetaType::QString, 50, true),
                            Field("YADAPARSEL", QMetaType::QString, 101, true),
                            Field("YNITELIK", QMetaType::QString, 0, true),
                            Field("YYUZOLCUM", QMetaType::Double, 0, true),
                            Field("Fark", QMetaType::Double, 0, true),
                            Field("KutukTip", QMetaType::QString, 10, true),
                            Field("MAHID", QMetaType::Int, 0, true)};
  if (tolerance) {
    fields << Field("tecviz", QMetaType::Double, 0, true)
           << Field("tecvizdurum", QMetaType::QString, 7, true);
  }
  return fields;
}

// Gives the names of the writable fields in their declared order; these become the columns a table
// dataset may write.
QStringList EditableColumns(const QList<FieldDef>& fields) {
  QStringList names;
  for (const FieldDef& f : fields)
    if (!f.readOnly) names << f.name;
  return names;
}

// Shows a null value as the word NULL in messages.
QString Describe(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : v.toString(); }

// A failure of `what`, named once.
DataError Failure(const QString& what, const QString& message) {
  // The prefix is not repeated. For example, with `what` "cannot post tblKomsu", a message that
  // already starts with it is kept as it is; otherwise the result is "cannot post tblKomsu:
  // <message>".
  return DataError(message.startsWith(what) ? message
                                            : QStringLiteral("%1: %2").arg(what, message));
}

/// Gives the corner lists of a project made before they were kept per neighbourhood their
/// MAHID column (as schema.sql makes it); the rows stay, without a neighbourhood until the next
/// "Noktaları Yaz". A project that may not be changed is still opened.
void EnsureCornerListNeighbourhood(QSqlDatabase db) {
  // PostgreSQL keeps the unquoted names in lower case, and its driver looks them up as given.
  const QSqlRecord columns = db.record(QStringLiteral("tblkoorparsel"));
  // An empty record (no such table) or a column that is already there leaves the table untouched.
  // The QSqlRecord lookup ignores case.
  if (columns.isEmpty() || columns.contains(QStringLiteral("MAHID"))) return;
  QSqlQuery query(db);
  // A failure only warns, so the project still opens.
  if (!query.exec(QStringLiteral("ALTER TABLE tblKoorParsel ADD COLUMN MAHID INTEGER")))
    qWarning("%s", qPrintable(DriverMessage(query.lastError())));
}

}  // namespace

TDM::TDM(Instance instance) : instance_(std::move(instance)) {
  // PARVEX_PG_CALL_WINDOW sets the call window (see SetCallWindow); an office whose connection
  // pooler cannot carry pipelined calls turns them off with 0.
  bool window_ok = false;
  // Only a non-negative integer replaces the default window. A value that is not a number is
  // ignored, and 0 makes Writer() return null, so calls run one by one through Run.
  const int window = qEnvironmentVariableIntValue("PARVEX_PG_CALL_WINDOW", &window_ok);
  if (window_ok && window >= 0) call_window_ = window;
  const Catalogue& catalogue = GetCatalogue();
  // Each dataset is appended to `all_` in creation order, which is the order FinishReads,
  // CloseDatasets and DatasetByName go through.
  auto make = [this](std::unique_ptr<Dataset>& slot, const char* name, Dataset::Kind kind) {
    slot.reset(new Dataset(*this, QString::fromLatin1(name), kind));
    all_ << slot.get();
  };
  // Makes a fixed dataset that writes to `table_name` by ID. Its writable columns follow the
  // catalogue's read-only flags.
  auto table = [&](std::unique_ptr<Dataset>& slot, const char* name, const char* table_name) {
    make(slot, name, Dataset::Kind::Fixed);
    slot->declared_ = catalogue.TableFields(QString::fromLatin1(table_name));
    slot->target_ = {QString::fromLatin1(table_name), QStringLiteral("ID"), QStringLiteral("ID"),
                     EditableColumns(slot->declared_)};
  };
  make(qrprojelist_, "qrprojelist", Dataset::Kind::ProjectList);
  // LoadProjectList fills these three columns, with REMARKS left null.
  qrprojelist_->declared_ = {Field("DATABASE_NAME", QMetaType::QString, 128, true),
                             Field("DATABASE_SIZE", QMetaType::Int, 0, true),
                             Field("REMARKS", QMetaType::QString, 254, true)};
  make(qrExec_, "qrExec", Dataset::Kind::Work);
  make(qrSorgu_, "qrSorgu", Dataset::Kind::Work);
  table(tblListeLayer_, "tblListeLayer", "tblListeLayer");
  table(tblMahale_, "tblMahale", "tblMahalle");
  table(tblListeHata_, "tblListeHata", "TblListeHata");
  table(tblListeSinirTip_, "tblListeSinirTip", "tblListeSinirTip");
  table(tblKomsu_, "tblKomsu", "tblParselKomsu");
  table(tblAda_, "tblAda", "TblListeHata");
  make(qrParselListe_, "qrParselListe", Dataset::Kind::Fixed);
  qrParselListe_->declared_ = ParselListeFields();
  // Rows of qrParselListe write back to tblParsel, and only their ONAY and TUTANAK values.
  qrParselListe_->target_ = {QStringLiteral("tblParsel"),
                             QStringLiteral("ID"),
                             QStringLiteral("ID"),
                             {QStringLiteral("ONAY"), QStringLiteral("TUTANAK")},
                             true};
  make(qrKomsuListe_, "qrKomsuListe", Dataset::Kind::Fixed);
  qrKomsuListe_->declared_ = KomsuListeFields();
  // Rows of qrKomsuListe write back to tblParselKomsu, and only SINIRTIP, YON and TIP.
  qrKomsuListe_->target_ = {
      QStringLiteral("tblParselKomsu"),
      QStringLiteral("KOMSUID"),
      QStringLiteral("ID"),
      {QStringLiteral("SINIRTIP"), QStringLiteral("YON"), QStringLiteral("TIP")},
      true};
  // qrMalik, qrEtiket and qrYetiket get declared columns but no target.
  make(qrMalik_, "qrMalik", Dataset::Kind::Fixed);
  qrMalik_->declared_ = MalikFields();
  make(qrEtiket_, "qrEtiket", Dataset::Kind::Fixed);
  qrEtiket_->declared_ = EtiketFields(true);
  make(qrYetiket_, "qrYetiket", Dataset::Kind::Fixed);
  qrYetiket_->declared_ = EtiketFields(false);

  tblKomsu_->target_.checkOriginal = true;
  // The master-detail link is set on both sides: tblKomsu names qrParselListe and its ID field,
  // and qrParselListe lists tblKomsu among its details.
  tblKomsu_->master_ = qrParselListe_.get();
  tblKomsu_->master_field_ = QStringLiteral("ID");
  qrParselListe_->details_ << tblKomsu_.get();
}

TDM::~TDM() {
  // Disconnect may throw, so its errors are swallowed here to keep the destructor from throwing.
  try {
    Disconnect();
  } catch (...) {
  }
}

const Catalogue& TDM::GetCatalogue() const { return Catalogue::For(instance_.GetBackend()); }

QSqlDatabase TDM::Db() const {
  // With no connection name, this returns an invalid QSqlDatabase. Passing false means the lookup
  // never opens the connection.
  if (connection_name_.isEmpty()) return {};
  return QSqlDatabase::database(connection_name_, false);
}

QSqlDatabase TDM::ConParvex() const { return Db(); }

bool TDM::Connected() const { return !connection_name_.isEmpty() && Db().isOpen(); }

void TDM::RequireConnection(const QString& what) const {
  if (!Connected()) throw DataError(QStringLiteral("%1: açık proje veritabanı yok").arg(what));
}

void TDM::Connect(const QString& project) {
  // Closing the previous project may throw, and then nothing new is opened.
  Disconnect();
  const QStringList names = instance_.ProjectNames();
  if (!names.contains(project))
    throw DataError(QStringLiteral("project '%1' is not in the project list of %2")
                        .arg(project, instance_.Url()));
  // The lock is taken before the connection. If opening fails, the connection and then the lock
  // are undone before the error is thrown.
  lock_ = ProjectLock::Acquire(instance_, project, lock_timeout_ms_, lock_wait_);
  connection_name_ = NewConnectionName(QStringLiteral("ConParvex"));
  QSqlDatabase db = AddConnection(
      instance_, connection_name_,
      instance_.GetBackend() == Backend::SQLite ? instance_.SqliteFile(project) : project);
  if (!db.open()) {
    const QString message = DriverMessage(db.lastError());
    // The local QSqlDatabase is dropped before removeDatabase, because Qt keeps a connection in
    // use while any copy of it still exists.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_name_);
    connection_name_.clear();
    lock_.reset();
    throw DataError(QStringLiteral("%1 projesine bağlanılamadı: %2").arg(project, message));
  }
  if (instance_.GetBackend() == Backend::SQLite) {
    // When Attach gives null, statements go through the Qt driver as on PostgreSQL, and
    // RunSqliteBody throws.
    sqlite_ = SqliteBackend::Attach(db, instance_.SqliteFile(project));
  } else {
    pg_ = postgres::Attach(db, lock_timeout_ms_);
    calls_lost_ = false;
  }
  project_ = project;
  // The schema is brought up to date before the first read, which opens qrParselListe.
  EnsureListIndexes();
  EnsureSettingsTable();
  EnsureCornerListNeighbourhood(Db());
  qrParselListe_->Open();
}

void TDM::EnsureListIndexes() {
  // The order keys of qrParselListe and qrKomsuListe (statements.sql), written exactly as their
  // ORDER BY writes them, so that both backends read the lists along these indexes. Projects
  // made before the indexes existed get them here.
  static const char* const kIndexes[] = {
      "CREATE INDEX IF NOT EXISTS ixParselListe ON tblParsel ((NUMKEY(ADANO) IS NULL), "
      "(NUMKEY(ADANO)), ADANO, (NUMKEY(PARSELNO) IS NULL), (NUMKEY(PARSELNO)), PARSELNO, ID)",
      "CREATE INDEX IF NOT EXISTS ixParselKomsuListe ON tblParselKomsu (PARSELID, ID)"};
  QSqlDatabase db = Db();
  for (const char* ddl : kIndexes) {
    // The catalogue expands the text for the current backend before it is run.
    const QString sql = GetCatalogue().Expand(QString::fromLatin1(ddl));
    // The server would say that an index already there is skipped, at every opening.
    if (instance_.GetBackend() == Backend::PostgreSQL &&
        postgres::HasIndex(db, sql.section(u' ', 5, 5).toLower()))
      continue;
    QSqlQuery query(db);
    // Without an index the lists are the same, only slower: a project that may not be changed
    // (a read-only file, a user without the right on the server) is still opened.
    if (!query.exec(sql)) qWarning("%s", qPrintable(DriverMessage(query.lastError())));
  }
}

void TDM::EnsureSettingsTable() {
  QSqlDatabase db = Db();
  // The table name is matched without regard to case, since PostgreSQL lists it in lower case.
  if (db.tables().contains(QStringLiteral("tblProjeAyar"), Qt::CaseInsensitive)) return;
  // As schema.sql makes it.
  QSqlQuery query(db);
  // A project that may not be changed is still opened: it has no settings then.
  if (!query.exec(QStringLiteral(
          "CREATE TABLE tblProjeAyar (AYAR VARCHAR(50) PRIMARY KEY, DEGER VARCHAR(500))")))
    qWarning("%s", qPrintable(DriverMessage(query.lastError())));
}

void TDM::FinishReads() {
  // Reads every pending dataset to its end, so that no read is still in progress when a write
  // runs.
  for (Dataset* ds : std::as_const(all_))
    if (ds->Pending()) ds->FetchAll();
}

void TDM::CloseDatasets() {
  QString first_error;
  for (Dataset* ds : all_) {
    // qrprojelist lists the instance's projects, not rows of this project, so it is skipped.
    if (ds == qrprojelist_.get()) continue;
    try {
      // When a close fails, the dataset is cancelled and closed again. The first message is thrown
      // only after every dataset has been handled.
      ds->Close();
    } catch (const DataError& e) {
      if (first_error.isEmpty()) first_error = e.Message();
      ds->Cancel();
      ds->Close();
    }
  }
  if (!first_error.isEmpty()) throw DataError(first_error);
}

void TDM::Disconnect() {
  // Every step below runs even after an earlier one fails. The first error is thrown at the end,
  // once the connection has been removed.
  if (connection_name_.isEmpty()) return;
  QString error;
  try {
    CloseDatasets();
  } catch (const DataError& e) {
    error = e.Message();
  }
  {
    try {
      ReleaseWriter();
    } catch (const DataError& e) {
      if (error.isEmpty()) error = e.Message();
    }
    // The loss is read before `writer_` and `pg_` are reset, because PgBroken looks at `pg_`.
    const bool lost = PgBroken();
    writer_.reset();
    pg_ = nullptr;
    QSqlDatabase db = Db();
    // An open batch is committed only when the connection is open, no calls were lost, and the
    // lock, if any, is still confirmed. Otherwise any uncommitted writes are marked lost.
    if (batch_depth_ > 0 && db.isOpen() && !calls_lost_ && (!lock_ || lock_->Confirm())) {
      db.commit();
    } else if (batch_depth_ > 0 && batch_count_ > 0) {
      writes_lost_ = true;
    }
    batch_depth_ = 0;
    batch_replay_.clear();
    {
      // The driver cannot free the statements of a lost connection and would say so for each
      // of them; the loss itself has been reported by then, or is said once here.
      UnfreedStatementWarnings once(lost ? 0 : 1);
      prepared_.clear();
    }
    // The SQLite backend is reset before the close, so its kept statements are finalized while the
    // handle is still open.
    sqlite_.reset();
    db.close();
  }
  // The inner block has already ended the local QSqlDatabase copy, so removeDatabase finds no copy
  // still in use.
  QSqlDatabase::removeDatabase(connection_name_);
  connection_name_.clear();
  project_.clear();
  lock_.reset();
  if (!error.isEmpty()) throw DataError(error);
}

// This can only be true for SQLite, and only when the file's identity was recorded at Attach.
bool TDM::ProjectFileGone() const { return sqlite_ && sqlite_->FileGone(); }

void TDM::CheckProjectFile() {
  if (!ProjectFileGone()) return;
  // The uncommitted writes can no longer reach the file, so the replay and count are dropped and
  // the writes marked lost before CommitError is thrown.
  batch_replay_.clear();
  batch_count_ = 0;
  writes_lost_ = true;
  throw CommitError(QStringLiteral("%1 projesinin veritabanı dosyası çalışma sırasında silindi ya "
                                   "da taşındı (%2); yazılan kayıtlar projeye ulaşmadı")
                        .arg(project_, sqlite_->File()));
}

QString TDM::FirstMahalle() {
  if (!tblMahale_->Active()) throw DataError(QStringLiteral("tblMahale is not open"));
  if (tblMahale_->IsEmpty()) return {};
  // This moves tblMahale's cursor to its first row; an empty table gives a null string.
  tblMahale_->First();
  return tblMahale_->FieldText(QStringLiteral("MAHALLE"));
}

QString TDM::LastMahalle() {
  if (!tblMahale_->Active()) throw DataError(QStringLiteral("tblMahale is not open"));
  if (tblMahale_->IsEmpty()) return {};
  // This moves tblMahale's cursor to its last row.
  tblMahale_->Last();
  return tblMahale_->FieldText(QStringLiteral("MAHALLE"));
}

Dataset& TDM::DatasetByName(const QString& name) {
  // Names are matched without regard to case, and the first match in creation order wins.
  for (Dataset* ds : all_)
    if (ds->Name().compare(name, Qt::CaseInsensitive) == 0) return *ds;
  throw DataError(QStringLiteral("unknown dataset '%1'").arg(name));
}

QStringList TDM::StatementNames() const { return GetCatalogue().StatementNames(); }
QStringList TDM::ProcedureNames() const { return GetCatalogue().ProcedureNames(); }

void TDM::LoadProjectList(Dataset& ds) {
  const QList<ProjectEntry> entries = instance_.ListProjects();
  QVector<QVector<QVariant>> rows;
  for (const ProjectEntry& e : entries)
    rows.push_back({e.name, static_cast<int>(qMin<qint64>(e.sizeKb, INT_MAX)), QVariant()});
  ds.SetRows(ds.declared_, std::move(rows));
}

QSqlQuery& TDM::PreparedQuery(const QString& what, const QString& sql) {
  // Queries are cached per SQL text. They are forward-only, so rows are not buffered for scrolling
  // back.
  auto it = prepared_.find(sql);
  if (it != prepared_.end()) return **it;
  auto query = std::make_shared<QSqlQuery>(Db());
  query->setForwardOnly(true);
  // A failed prepare caches nothing, and recovers an open batch before throwing.
  if (!query->prepare(sql)) {
    const QString message = DriverMessage(query->lastError());
    query.reset();
    Recover();
    throw Failure(what, message);
  }
  // The query is held through a shared_ptr, so the returned reference stays valid when later
  // inserts rehash `prepared_`.
  return **prepared_.insert(sql, query);
}

QVector<QVector<QVariant>> TDM::Run(const QString& what, const QString& sql, const Params& values,
                                    bool rows, QList<FieldDef>* fields, int* affected) {
  // The order of checks is: lost calls, then the connection, then keeping the lock alive.
  if (calls_lost_) ConnectionLost(lost_reason_);
  RequireConnection(what);
  KeepLock();
  // On the Qt path, a write first ends pending reads. On SQLite, Step does this only for
  // statements that write.
  if (!rows && !sqlite_) FinishReads();
  // A SQLite statement without rows goes to RunDirect. Row queries, including writes with
  // RETURNING such as InsertRow, go to RunDirectRows.
  if (!rows && sqlite_) {
    RunDirect(what, sql, values, affected);
    return {};
  }
  if (sqlite_) return RunDirectRows(what, sql, values, fields, affected);
  // Pipelined calls are answered before the Qt connection is used.
  ReleaseWriter();
  QSqlQuery& query = PreparedQuery(what, sql);
  // Values are bound by position, in order.
  for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(static_cast<int>(i), values[i]);
  if (!query.exec()) {
    const QString message = DriverMessage(query.lastError());
    const QString code = query.lastError().nativeErrorCode();
    // finish() frees the result so the cached query can be run again.
    query.finish();
    // ConnectionLost always throws CommitError. Otherwise a spoilt batch is recovered before the
    // failure is thrown.
    if (PgBroken() || (pg_ && PgWriter::ConnectionGone(pg_, code))) ConnectionLost(message);
    Recover();
    throw Failure(what, message);
  }
  QVector<QVector<QVariant>> out;
  if (rows) {
    const QSqlRecord record = query.record();
    if (fields) {
      fields->clear();
      for (int i = 0; i < record.count(); ++i)
        *fields << FieldDef{record.fieldName(i),
                            static_cast<QMetaType::Type>(record.field(i).metaType().id()), 0, true};
    }
    while (query.next()) {
      QVector<QVariant> row(record.count());
      for (int i = 0; i < record.count(); ++i) row[i] = query.value(i);
      out.push_back(std::move(row));
    }
  }
  // numRowsAffected may be -1 when the driver cannot tell.
  if (affected) *affected = query.numRowsAffected();
  query.finish();
  return out;
}

bool TDM::RunDirect(const QString& what, const QString& sql, const Params& values, int* affected) {
  // The returned flag says whether the statement gave a row; RunSqliteBody checks its `require`
  // statements with it.
  const SqliteResult result = sqlite_->Run(sql, values, [this] { FinishReads(); });
  if (!result.error.isEmpty()) {
    Recover();
    throw Failure(what, result.error);
  }
  if (affected) *affected = result.changes;
  return result.row;
}

QVector<QVector<QVariant>> TDM::RunDirectRows(const QString& what, const QString& sql,
                                              const Params& values, QList<FieldDef>* fields,
                                              int* affected) {
  if (fields) fields->clear();
  // Reads all rows; before a write, pending reads end through FinishReads.
  SqliteResult result = sqlite_->RunRows(sql, values, [this] { FinishReads(); });
  if (!result.error.isEmpty()) {
    Recover();
    throw Failure(what, result.error);
  }
  if (fields) *fields = std::move(result.fields);
  if (affected) *affected = result.changes;
  return std::move(result.rows);
}

std::unique_ptr<RowStream> TDM::BeginRowStream(const QString& statement) {
  if (calls_lost_) ConnectionLost(lost_reason_);
  RequireConnection(statement);
  KeepLock();
  const StatementDef& def = GetCatalogue().Statement(statement);
  // A null result tells the caller to read another way: the statement takes parameters, or a batch
  // transaction is open.
  if (!def.params.isEmpty() || batch_depth_ > 0) return nullptr;
  if (sqlite_) return sqlite_->Stream(def.sql);
  // The cursors live in one read transaction, ended when the last of them is closed; anything
  // written to the project reads them to their end first (FinishReads), so writes are never
  // part of it. A cursor delivers its first rows without the whole list being sorted first.
  ReleaseWriter();
  // The counter counts open cursors; only the first one begins the read transaction.
  if (read_transaction_ == 0) {
    QSqlQuery begin(Db());
    if (!begin.exec(QStringLiteral("BEGIN"))) {
      const QString message = DriverMessage(begin.lastError());
      if (PgBroken()) ConnectionLost(message);
      throw DataError(message);
    }
  }
  ++read_transaction_;
  return postgres::Stream(
      Db(), QStringLiteral("parvex_rows_%1").arg(++cursors_), def.sql,
      [this] {
        ReleaseWriter();
        KeepLock();
      },
      [this] { EndReadTransaction(); });
}

void TDM::EndReadTransaction() {
  // COMMIT runs only when the count drops to 0 while still connected. With two cursors open, the
  // first close goes from 2 to 1 and returns; the second goes from 1 to 0 and commits.
  if (read_transaction_ == 0 || --read_transaction_ > 0 || !Connected()) return;
  QSqlQuery commit(Db());
  commit.exec(QStringLiteral("COMMIT"));  // after a failure in it, the server rolls it back
}

void TDM::AbandonReads() {
  // Ends the pending reads without reading them further.
  for (Dataset* ds : std::as_const(all_))
    if (ds->Pending()) ds->AbandonRead();
}

void TDM::RunStatement(const QString& statement, const Params& params, bool rows,
                       QVector<QVector<QVariant>>* out, QList<FieldDef>* fields, int* affected) {
  const StatementDef& def = GetCatalogue().Statement(statement);
  Params values = Catalogue::ConvertValues(statement, def.params, params);
  // The marks put the converted values in bind order, and a value may appear more than once. For
  // example, marks {0, 2, 0} with values (a, b, c) bind (a, c, a).
  if (!def.marks.isEmpty()) {
    Params bound;
    for (int index : def.marks) bound << values[index];
    values = std::move(bound);
  }
  // Only writes need the lock confirmed.
  if (!rows) GuardLock();
  auto result = Run(statement, def.sql, values, rows, fields, affected);
  if (out) *out = std::move(result);
  // The write is noted after it succeeds, so it is counted and, on PostgreSQL, replayable in a
  // batch.
  if (!rows) NoteWrite(def.sql, values);
}

void TDM::CallProcedure(const QString& name, const Params& values) {
  if (calls_lost_) ConnectionLost(lost_reason_);
  // The flag stays true if anything below throws.
  previous_call_failed_ = true;  // until it succeeds
  RequireConnection(name);
  GuardLock();
  FinishReads();
  const ProcedureDef& def = GetCatalogue().Procedure(name);
  const Params converted = Catalogue::ConvertValues(name, def.params, values);
  if (instance_.GetBackend() == Backend::PostgreSQL)
    CallPgFunction(name, def, converted);
  else
    RunSqliteBody(name, def, converted);
  previous_call_failed_ = false;
}

void TDM::CallPgFunction(const QString& name, const ProcedureDef& def, const Params& converted) {
  // With a writer, the call is sent and ReleaseWriter waits for the answers; the callback fills
  // `outcome`. Without one (window 0), the call goes through Run.
  if (PgWriter* writer = Writer()) {
    PgWriter::Outcome outcome;
    try {
      writer->Send(
          def.call, converted, InBatch(), [&outcome](const PgWriter::Outcome& o) { outcome = o; },
          true);
      ReleaseWriter();
    } catch (const CommitError&) {
      throw;
    } catch (const DataError& e) {
      if (PgBroken() || writer->Broken()) ConnectionLost(e.Message());
      throw;
    }
    // Lost calls throw CommitError before any plain failure is reported.
    if (outcome.lost) ConnectionLost(outcome.error);
    if (!outcome.error.isEmpty()) throw Failure(name, outcome.error);
  } else {
    Run(name, def.call, converted, false, nullptr, nullptr);
  }
  NoteWrite(def.call, converted);
}

// SQLite: the body's statements, all or none.
void TDM::RunSqliteBody(const QString& name, const ProcedureDef& def, const Params& converted) {
  if (!sqlite_) throw DataError(QStringLiteral("%1: SQLite bağlantısı yok").arg(name));
  int writes = 0;
  // Statements without a `require` count as writes. A savepoint is needed only for more than one,
  // since a single statement is already all or none. For example, three statements of which one
  // has a `require` give writes = 2 and a savepoint.
  for (const BodyStatement& statement : def.body) writes += statement.require.isEmpty() ? 1 : 0;
  const bool savepoint = writes > 1;
  if (savepoint) RunDirect(name, QStringLiteral("SAVEPOINT parvex_call"), {}, nullptr);
  try {
    Params bound;
    for (const BodyStatement& statement : def.body) {
      // `body_marks_` caches, by the BodyStatement's address, the positions of the parameters its
      // names refer to.
      auto marks = body_marks_.find(&statement);
      if (marks == body_marks_.end()) {
        QVector<int> indexes;
        for (const QString& n : statement.names) {
          // A name matches every parameter of that name. A name with no match binds nothing, and
          // Bind then reports the count mismatch.
          for (qsizetype i = 0; i < def.params.size(); ++i)
            if (def.params[i].name == n) indexes << int(i);
        }
        marks = body_marks_.insert(&statement, indexes);
      }
      bound.clear();
      for (int i : *marks) bound << converted[i];
      const bool row = RunDirect(name, statement.sql, bound, nullptr);
      // A `require` statement must give a row. Otherwise its text becomes the error, with each
      // {name} replaced; for example, "no row for {ID}" with ID 5 gives "no row for 5", and with a
      // null ID "no row for NULL".
      if (!statement.require.isEmpty() && !row) {
        QString message = statement.require;
        for (qsizetype i = 0; i < def.params.size(); ++i)
          message.replace(u'{' + def.params[i].name + u'}', Describe(converted[i]));
        throw DataError(message);
      }
    }
  } catch (...) {
    // Errors while rolling back are ignored, so the original exception is the one rethrown.
    if (savepoint) {
      try {
        RunDirect(name, QStringLiteral("ROLLBACK TO parvex_call"), {}, nullptr);
        RunDirect(name, QStringLiteral("RELEASE parvex_call"), {}, nullptr);
      } catch (const DataError&) {
      }
    }
    throw;
  }
  if (savepoint) RunDirect(name, QStringLiteral("RELEASE parvex_call"), {}, nullptr);
  // An empty SQL text is counted in a batch but never replayed.
  NoteWrite(QString(), {});
}

void TDM::CallProcedureLater(const QString& name, const Params& values,
                             std::function<void(const DataError*)> done, bool after_previous) {
  if (calls_lost_) ConnectionLost(lost_reason_);
  FinishReads();
  PgWriter* writer =
      instance_.GetBackend() == Backend::PostgreSQL && Connected() ? Writer() : nullptr;
  // After a failed call, an `after_previous` call is skipped here only when nothing is in flight.
  // With calls in flight, Send gets `after_previous` and decides.
  if (after_previous && previous_call_failed_ && (!writer || writer->InFlight() == 0)) return;
  if (!writer) {
    // Without a writer the call runs at once and reports through `done`; CommitError still
    // propagates.
    try {
      CallProcedure(name, values);
    } catch (const CommitError&) {
      throw;
    } catch (const DataError& e) {
      done(&e);
      return;
    }
    done(nullptr);
    return;
  }
  GuardLock();
  const ProcedureDef& def = GetCatalogue().Procedure(name);
  Params converted;
  try {
    converted = Catalogue::ConvertValues(name, def.params, values);
  } catch (const DataError& e) {
    // Once earlier answers are in, `previous_call_failed_` reflects them before this call decides.
    ReleaseWriter();  // the calls before this one are answered first
    if (after_previous && previous_call_failed_) return;
    previous_call_failed_ = true;
    done(&e);
    return;
  }
  const QString sql = def.call;
  try {
    writer->Send(sql, converted, InBatch(), LaterOutcome(name, sql, converted, std::move(done)),
                 false, after_previous, def.batch);
  } catch (const CommitError&) {
    throw;
  } catch (const DataError& e) {
    if (PgBroken() || writer->Broken()) ConnectionLost(e.Message());
    throw;
  }
  if (calls_lost_) ConnectionLost(lost_reason_);
  // The batch commits once counted writes plus calls in flight reach `batch_every_`. For example,
  // with 100, 95 counted and 5 in flight, it commits.
  if (batch_depth_ > 0 && batch_count_ + writer->InFlight() >= batch_every_) CommitBatch(true);
}

PgWriter::Done TDM::LaterOutcome(const QString& name, const QString& sql, const Params& values,
                                 std::function<void(const DataError*)> done) {
  return [this, name, sql, values, done = std::move(done)](const PgWriter::Outcome& o) {
    // Every answer sets the flag, whether the call succeeded or not.
    previous_call_failed_ = o.lost || o.skipped || !o.error.isEmpty();
    if (o.skipped) return;
    if (o.lost) {
      calls_lost_ = true;
      // A lost call calls no `done`. The next check of `calls_lost_` throws CommitError with the
      // first reason.
      if (lost_reason_.isEmpty()) lost_reason_ = o.error;
      return;
    }
    if (!o.error.isEmpty()) {
      const DataError error = Failure(name, o.error);
      done(&error);
      return;
    }
    // In a batch, successes are counted and recorded for replay, except while Recover is
    // replaying.
    if (batch_depth_ > 0 && !recovering_) {
      batch_replay_.push_back({sql, values});
      ++batch_count_;
    }
    done(nullptr);
  };
}

void TDM::FlushCalls() { ReleaseWriter(); }

// Sends the gathered calls without waiting for their answers.
void TDM::SendCalls() {
  if (calls_lost_) ConnectionLost(lost_reason_);
  if (!writer_ || writer_->InFlight() == 0) return;
  try {
    writer_->SendGathered();
  } catch (const DataError& e) {
    if (PgBroken() || writer_->Broken()) ConnectionLost(e.Message());
    throw;
  }
  if (calls_lost_) ConnectionLost(lost_reason_);
}

bool TDM::AwaitOldestCall() {
  if (calls_lost_) ConnectionLost(lost_reason_);
  // Returns false when no call is outstanding.
  if (!writer_ || writer_->InFlight() == 0) return false;
  try {
    writer_->ReceiveOldest();
  } catch (const DataError& e) {
    if (PgBroken() || writer_->Broken()) ConnectionLost(e.Message());
    throw;
  }
  if (calls_lost_) ConnectionLost(lost_reason_);
  return true;
}

void TDM::ExecuteLater(const QString& statement, const Params& values,
                       std::function<void(const DataError*)> done, bool after_previous) {
  if (calls_lost_) ConnectionLost(lost_reason_);
  // This mirrors CallProcedureLater, but for catalogue statements.
  PgWriter* writer =
      instance_.GetBackend() == Backend::PostgreSQL && Connected() ? Writer() : nullptr;
  if (after_previous && previous_call_failed_ && (!writer || writer->InFlight() == 0)) return;
  if (!writer) {
    // The flag stays true if RunStatement throws.
    previous_call_failed_ = true;  // until it succeeds
    try {
      RunStatement(statement, values, false, nullptr, nullptr, nullptr);
    } catch (const CommitError&) {
      throw;
    } catch (const DataError& e) {
      done(&e);
      return;
    }
    previous_call_failed_ = false;
    done(nullptr);
    return;
  }
  GuardLock();
  // The values as `RunStatement` binds them: converted by the declared types, then one per mark.
  QString sql;
  Params bound;
  try {
    const StatementDef& def = GetCatalogue().Statement(statement);
    sql = def.sql;
    bound = Catalogue::ConvertValues(statement, def.params, values);
    if (!def.marks.isEmpty()) {
      Params marked;
      for (int index : def.marks) marked << bound[index];
      bound = std::move(marked);
    }
  } catch (const DataError& e) {
    ReleaseWriter();  // the calls before this one are answered first
    if (after_previous && previous_call_failed_) return;
    previous_call_failed_ = true;
    done(&e);
    return;
  }
  try {
    // `done` is copied rather than moved, because the catch below still calls it.
    writer->Send(sql, bound, InBatch(), LaterOutcome(statement, sql, bound, done), false,
                 after_previous);
  } catch (const CommitError&) {
    throw;
  } catch (const DataError& e) {
    // The server refused to prepare the statement (the calls before it are answered by then):
    // reported as `Execute` reports it, and a spoilt transaction is recovered as after `Run`.
    if (PgBroken() || writer->Broken()) ConnectionLost(e.Message());
    Recover();
    if (after_previous && previous_call_failed_) return;
    previous_call_failed_ = true;
    const DataError error = Failure(statement, e.Message());
    done(&error);
    return;
  }
  if (calls_lost_) ConnectionLost(lost_reason_);
  if (batch_depth_ > 0 && batch_count_ + writer->InFlight() >= batch_every_) CommitBatch(true);
}

void TDM::SetCallWindow(int calls) {
  // Pending calls are answered and the writer dropped, so the next Writer() builds one with the
  // new window. A negative value gives 0, which turns pipelining off.
  ReleaseWriter();
  writer_.reset();
  call_window_ = qMax(0, calls);
}

PgWriter* TDM::Writer() {
  // The writer is made on first use, and only with a PostgreSQL handle and a positive window.
  if (!pg_ || call_window_ <= 0) return nullptr;
  if (!writer_) writer_ = std::make_unique<PgWriter>(pg_, call_window_);
  return writer_.get();
}

void TDM::ReleaseWriter() {
  if (!writer_) return;
  writer_->Release();
  // A loss recorded while the calls were answered is thrown here.
  if (calls_lost_) ConnectionLost(lost_reason_);
}

bool TDM::PgBroken() const { return calls_lost_ || postgres::ConnectionBad(pg_); }

void TDM::KeepLock() {
  if (lock_) lock_->KeepAlive();
}

void TDM::GuardLock() {
  // In a batch the lock is only kept alive; outside one it must be confirmed. A false result goes
  // to LockLost, which always throws.
  if (!lock_ || (batch_depth_ > 0 ? lock_->KeepAlive() : lock_->Confirm())) return;
  LockLost();
}

void TDM::LockLost() {
  // When the server ended every session of the run, the project's own connection says so first.
  ReleaseWriter();
  // A dead connection is reported as a connection loss rather than a lock loss.
  if (pg_) {
    QSqlQuery probe(Db());
    if (!probe.exec(QStringLiteral("SELECT 1")) &&
        (PgBroken() || PgWriter::ConnectionGone(pg_, probe.lastError().nativeErrorCode())))
      ConnectionLost(DriverMessage(probe.lastError()));
  }
  if (batch_depth_ > 0) {
    // What was written since the last commit must not reach a project another run may hold.
    if (batch_count_ > 0) writes_lost_ = true;
    batch_replay_.clear();
    batch_count_ = 0;
    QSqlDatabase db = Db();
    // The writes since the last commit are rolled back and a new transaction is begun, so the
    // batch goes on empty.
    db.rollback();
    db.transaction();
  }
  throw CommitError(text::kLockLost.arg(project_, lock_->LostReason()));
}

void TDM::ConnectionLost(const QString& reason) {
  // Only the first reason is kept. The function always throws.
  calls_lost_ = true;
  if (lost_reason_.isEmpty()) lost_reason_ = reason;
  if (batch_depth_ > 0) writes_lost_ = true;
  batch_replay_.clear();
  batch_count_ = 0;
  throw CommitError(
      QStringLiteral("%1:%2 sunucusuyla bağlantı koptu (%3). Çalışma durduruldu: sunucunun "
                     "onayladığı kayıtlar veritabanında kaldı, sonrakiler yazılmadı.")
          .arg(instance_.Host())
          .arg(instance_.Port())
          .arg(lost_reason_.isEmpty() ? QStringLiteral("?") : lost_reason_));
}

void TDM::UpdateRow(Dataset& ds, const QStringList& columns, const Params& values,
                    const QVariant& key, const Params* originals) {
  GuardLock();
  FinishReads();
  QStringList sets;
  // For table T, columns A and B and key K, this builds "UPDATE T SET A = ?, B = ? WHERE K = ?".
  for (const QString& c : columns) sets << c + QStringLiteral(" = ?");
  QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(ds.target_.table, sets.join(QStringLiteral(", ")), ds.target_.keyColumn);
  Params all = values;
  all << key;
  if (originals != nullptr) {
    // NULL-safe comparison with the values the row had when it was read.
    const QString same = instance_.GetBackend() == Backend::SQLite
                             ? QStringLiteral(" AND %1 IS ?")
                             : QStringLiteral(" AND %1 IS NOT DISTINCT FROM ?");
    for (qsizetype i = 0; i < columns.size(); ++i) {
      // The values are bound in this order: new values, then the key, then the originals. On
      // SQLite, A and B add " AND A IS ? AND B IS ?".
      sql += same.arg(columns[i]);
      all << (*originals)[i];
    }
  }
  int affected = -1;
  Run(QStringLiteral("cannot post %1").arg(ds.Name()), sql, all, false, nullptr,
      originals != nullptr ? &affected : nullptr);
  // With originals, zero rows changed means the row no longer matches, which is reported as a
  // ConflictError.
  if (originals != nullptr && affected == 0)
    throw ConflictError(
        QStringLiteral("%1: row %2 was changed or deleted elsewhere since it was read")
            .arg(ds.Name(), key.toString()));
  NoteWrite(sql, all);
}

QVariant TDM::InsertRow(Dataset& ds, const QStringList& columns, const Params& values) {
  GuardLock();
  FinishReads();
  QString sql;
  if (columns.isEmpty()) {
    sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
              .arg(ds.target_.table, ds.target_.keyColumn);
  } else {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
              .arg(ds.target_.table, columns.join(QStringLiteral(", ")),
                   marks.join(QStringLiteral(", ")), ds.target_.keyColumn);
  }
  // The statement is run as a row query so that RETURNING gives back the new key; with no row, the
  // result is a null QVariant.
  const auto rows =
      Run(QStringLiteral("cannot post %1").arg(ds.Name()), sql, values, true, nullptr, nullptr);
  NoteWrite(sql, values);
  return rows.isEmpty() || rows[0].isEmpty() ? QVariant() : rows[0][0];
}

void TDM::DeleteRow(Dataset& ds, const QVariant& key) {
  GuardLock();
  FinishReads();
  // Rows are deleted by the target's key column.
  const QString sql =
      QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(ds.target_.table, ds.target_.keyColumn);
  Run(QStringLiteral("cannot delete from %1").arg(ds.Name()), sql, {key}, false, nullptr, nullptr);
  NoteWrite(sql, {key});
}

// Batches.

void TDM::BeginBatch(int every) {
  FinishReads();
  // The project file is checked only when the outermost batch begins.
  if (batch_depth_ == 0 && Connected()) CheckProjectFile();
  // Nested batches only deepen the count; only the outermost begins a transaction.
  if (batch_depth_++ > 0) return;
  RequireConnection(QStringLiteral("write batch"));
  batch_every_ = qMax(1, every);
  batch_count_ = 0;
  batch_replay_.clear();
  try {
    ReleaseWriter();
  } catch (...) {
    // No transaction is open yet, so the depth goes back to 0 before rethrowing.
    batch_depth_ = 0;
    throw;
  }
  QSqlDatabase db = Db();
  if (!db.transaction()) {
    batch_depth_ = 0;
    throw DataError(
        QStringLiteral("cannot begin a transaction: %1").arg(DriverMessage(db.lastError())));
  }
}

void TDM::CommitBatch(bool again) {
  if (calls_lost_) ConnectionLost(lost_reason_);
  if (!Connected()) return;
  FinishReads();
  ReleaseWriter();
  // The lock is confirmed before committing, so writes never reach a project another run may hold.
  if (lock_ && !lock_->Confirm()) LockLost();
  QSqlDatabase db = Db();
  // The replay list is cleared here, since what is committed is never replayed.
  batch_replay_.clear();
  const int uncommitted = batch_count_;
  batch_count_ = 0;
  // If the commit fails, a lost connection throws through ConnectionLost. Otherwise the batch is
  // rolled back, a new transaction is begun if `again` is set, and CommitError is thrown.
  if (!db.commit()) {
    const QString message = DriverMessage(db.lastError());
    if (PgBroken()) {
      writes_lost_ = true;
      ConnectionLost(message);
    }
    db.rollback();
    if (uncommitted > 0) writes_lost_ = true;
    if (again) db.transaction();
    throw CommitError(QStringLiteral("yazılan kayıtlar veritabanına işlenemedi: %1").arg(message));
  }
  if (again && !db.transaction())
    throw DataError(
        QStringLiteral("cannot begin a transaction: %1").arg(DriverMessage(db.lastError())));
  // The file is checked after the commit, because a commit into a moved file does not reach the
  // project.
  CheckProjectFile();
}

void TDM::EndBatch() {
  if (batch_depth_ == 0) return;
  // Only the outermost end acts. It rolls back what was not committed, and any counted writes are
  // marked lost.
  if (--batch_depth_ > 0) return;
  if (!Connected()) return;
  try {
    ReleaseWriter();
  } catch (const DataError&) {
  }
  QSqlDatabase db = Db();
  batch_replay_.clear();
  if (batch_count_ > 0) writes_lost_ = true;
  batch_count_ = 0;
  db.rollback();
}

void TDM::LoseBatch(const QString& reason) {
  batch_replay_.clear();
  batch_count_ = 0;
  writes_lost_ = true;
  throw CommitError(reason);
}

bool TDM::InBatch() const { return batch_depth_ > 0; }

void TDM::NoteWrite(const QString& sql, const Params& values) {
  // Outside a batch, each write is committed on its own, so the file is checked after each one.
  if (batch_depth_ == 0 && !recovering_) CheckProjectFile();  // a write committed on its own
  if (batch_depth_ == 0 || recovering_) return;
  // Only PostgreSQL writes with SQL text are recorded for replay.
  if (instance_.GetBackend() == Backend::PostgreSQL && !sql.isEmpty())
    batch_replay_.push_back({sql, values});
  // With `batch_every_` 50, the 50th write commits and begins a new transaction.
  if (++batch_count_ >= batch_every_) CommitBatch(true);
}

// After a failed statement inside a batch. PostgreSQL: the failure spoils the whole transaction,
// so the statements written since the last commit are run again in a fresh transaction, and
// nothing written before the error is lost. SQLite: some failures (a full disk, a busy database
// during a write) make the database undo the whole open transaction on its own; a BEGIN that
// succeeds shows that this happened, and the rows written since the last commit are then lost.
void TDM::Recover() {
  // A failed statement spoils the read transaction of the cursors still open: their lists end.
  if (read_transaction_ > 0) AbandonReads();
  if (batch_depth_ == 0 || recovering_) return;
  QSqlDatabase db = Db();
  if (instance_.GetBackend() == Backend::SQLite) {
    QSqlQuery probe(db);
    // A BEGIN that succeeds means SQLite had no transaction open any more. This BEGIN then serves
    // as the batch's transaction.
    if (probe.exec(QStringLiteral("BEGIN"))) {
      if (batch_count_ > 0) {
        LoseBatch(
            QStringLiteral("veritabanı açık işlemi geri aldı; son yazılan kayıtlar işlenemedi"));
      }
    }
    return;
  }
  // `recovering_` keeps Run's failures and the answers from recursing into Recover or recording
  // again. The replay runs over a copy of the list.
  db.rollback();
  db.transaction();
  recovering_ = true;
  const QList<Replay> replay = batch_replay_;
  try {
    for (const Replay& r : replay)
      Run(QStringLiteral("write batch"), r.sql, r.values, false, nullptr, nullptr);
  } catch (const DataError& e) {
    // The flag is cleared before LoseBatch throws.
    recovering_ = false;
    LoseBatch(QStringLiteral("hatadan önce yazılan kayıtlar korunamadı: %1").arg(e.Message()));
  }
  recovering_ = false;
}

TDM::WriteBatch::WriteBatch(TDM& dm, int every) : dm_(dm) {
  dm_.BeginBatch(every);
  // Only the outermost WriteBatch may commit.
  outer_ = dm_.batch_depth_ == 1;
}

// Ending the outermost batch rolls back anything left uncommitted.
TDM::WriteBatch::~WriteBatch() { dm_.EndBatch(); }

void TDM::WriteBatch::Commit() {
  // An inner batch's Commit does nothing; the outermost one commits and begins a new transaction.
  if (outer_ && dm_.InBatch()) dm_.CommitBatch(true);
}

}  // namespace parvex::data
