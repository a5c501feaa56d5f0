#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Instance.h"
#include "data/PgWriter.h"

class QSqlQuery;
typedef struct pg_conn PGconn;

namespace parvex::data {

class Catalogue;
class ProjectLock;
class SqliteBackend;
struct ProcedureDef;

/// The data module: the connection `ConParvex` to one project database of an instance, the
/// project list, the named datasets, the work queries and the procedures of the project.
///
/// Opening a project is done in steps that each throw `DataError` with the driver's message and
/// keep what got done before (the window composes them and shows "HATA:" + the message):
///   1. `qrprojelist().Requery()` — the list of "PVX_" projects;
///   2. `Connect(name)` — only a listed name is accepted; closes the previous project first and
///      opens `qrParselListe` (the after-connect step);
///   3. `tblMahale().Open()`, `tblListeLayer().Open()`;
///   4. `FirstMahalle()` / `LastMahalle()` for the two neighbourhood boxes;
///   5. (layer names and roles, done by the settings);
///   6. `tblListeHata().Open()`, `tblListeSinirTip().Open()`.
///
/// Statements are taken by name from the dialect's catalogue (see Catalogue.h); values always
/// travel as bound parameters. Writes are committed one by one unless a `WriteBatch` is alive.
///
/// Writes are made and committed only while the project's lock is held: the lock is confirmed
/// before every commit and before every write committed on its own, and kept alive by the reads
/// and writes in between (ProjectLock::KeepAlive). A lost lock (its server session ended) is a
/// `CommitError` naming the project, for that write and every write after it; what was committed
/// before stays, what was written since the last commit is rolled back and counts as lost.
class TDM {
 public:
  /// A data module for the instance; no project is open yet. Each TDM has its own connections.
  explicit TDM(Instance instance);
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  const Instance& GetInstance() const { return instance_; }
  Backend GetBackend() const { return instance_.GetBackend(); }

  /// Connects `ConParvex` to a project of the instance's list, takes the project's lock (one run
  /// per project at a time, see ProjectLock) and opens `qrParselListe`.
  /// \throws DataError when the name is not listed, another process holds the project, the
  /// connection fails or qrParselListe fails (the connection then stays open).
  void Connect(const QString& project);
  /// Closes every dataset and the connection.
  void Disconnect();
  /// How long a statement waits for a lock another connection holds before it fails with a
  /// message saying so (PostgreSQL; SQLite waits through its busy timeout). Takes effect at the
  /// next `Connect`; 30 s unless set.
  void SetLockTimeout(int milliseconds) { lock_timeout_ms_ = milliseconds; }
  /// Called while `Connect` waits, up to the lock timeout, for a project another run holds
  /// (PostgreSQL): a text naming the holder, the milliseconds waited and the timeout.
  void SetLockWait(std::function<void(const QString&, int, int)> wait) {
    lock_wait_ = std::move(wait);
  }
  bool Connected() const;
  /// Name of the connected project (empty when none).
  const QString& ProjectName() const { return project_; }
  /// The Qt connection behind `ConParvex` (invalid when no project is open).
  QSqlDatabase ConParvex() const;

  /// `MAHALLE` of the first and of the last `tblMahale` row (empty when the table is empty).
  /// Leaves the cursor on that row. \throws DataError when tblMahale is not open.
  QString FirstMahalle();
  QString LastMahalle();

  // Datasets, by the names the operations use.
  Dataset& qrprojelist() { return *qrprojelist_; }  ///< DATABASE_NAME, DATABASE_SIZE, REMARKS
  Dataset& qrExec() { return *qrExec_; }            ///< work query
  Dataset& qrSorgu() { return *qrSorgu_; }          ///< work query
  Dataset& tblListeLayer() { return *tblListeLayer_; }
  Dataset& tblMahale() { return *tblMahale_; }        ///< table tblMahalle
  Dataset& tblListeHata() { return *tblListeHata_; }  ///< table TblListeHata
  Dataset& tblListeSinirTip() { return *tblListeSinirTip_; }
  Dataset& tblKomsu() { return *tblKomsu_; }  ///< tblParselKomsu rows of qrParselListe's row
  Dataset& tblAda() { return *tblAda_; }      ///< bound to TblListeHata (record count only)
  Dataset& qrParselListe() { return *qrParselListe_; }
  Dataset& qrKomsuListe() { return *qrKomsuListe_; }
  Dataset& qrMalik() { return *qrMalik_; }
  Dataset& qrEtiket() { return *qrEtiket_; }
  Dataset& qrYetiket() { return *qrYetiket_; }
  /// A dataset by its name (as above). \throws DataError for an unknown name.
  Dataset& DatasetByName(const QString& name);

  /// Runs a procedure of the project with its values in order (texts, integers, reals; a null
  /// QVariant or an empty text for an integer is NULL). \throws DataError with the procedure's
  /// name and the reason; nothing of a refused call is written.
  ///
  /// Rules the procedures keep on every backend:
  /// - A parcel is identified by its new neighbourhood id, block and parcel number; a block by its
  ///   new neighbourhood id and block number. A repeated spParselYaz / spAdaYaz for the same parcel
  ///   or block updates its row (review marks, scale and inner/outer areas stay) and never adds
  ///   one.
  /// - PARSELTIP of spParselYaz: 1 = matched with a land-register record (ZEMINID set; among
  ///   several records "Tapu Kütük" and main properties first); 2 = old numbers given but no record
  ///   matches; 3 = no old parcel (newly registered land, the Treasury's unless owners of its own
  ///   are recorded).
  /// - spParselYaz and spAdaYaz write a parcel or block without a neighbourhood id (outside every
  ///   neighbourhood outline) with NULL, once: such rows are matched by block and parcel alone.
  ///   Every other procedure but spAdaListeDoldur needs the new neighbourhood id (spMukererYaz:
  ///   value 4) and refuses NULL: "<procedure> için mahalle kodu gerekli (N. değer boş)". The
  ///   old neighbourhood ids may be NULL (no land-register match then).
  /// - spParselKomsulari refuses a parcel that is not in tblParsel; identical neighbour rows
  ///   (spParselKomsulari, spAdaKomsulari), crossings (spTescilsizYaz) and structure records
  ///   (spMuhdesatYaz) are written once. Texts longer than their column are refused.
  void CallProcedure(const QString& name, const Params& values);

  /// Runs a procedure as `CallProcedure` does, but its outcome may arrive later: `done` gets null
  /// when the call succeeded or the error `CallProcedure` would have thrown, for every call in the
  /// order the calls were made, at the latest when `FlushCalls` returns or before anything else is
  /// read from or written to the project (a statement, a dataset, a commit). Rows and errors are
  /// those of the calls run one after another. On PostgreSQL up to the call window's calls travel
  /// to the server before the first answer is read; elsewhere `done` is called before this
  /// returns. `done` must not use the data module.
  /// 	hrows CommitError when the connection to the server is lost (the calls not yet answered
  /// were not written and get no `done`), or a commit of the batch fails.
  ///
  /// With `after_previous` the call is made only when the call made just before it (by
  /// `CallProcedure` or `CallProcedureLater`) succeeded: when that one failed or was not made
  /// itself, this one is not written and gets no `done`, as a caller that waited for the
  /// previous outcome would not have made it. Calls of one object that end at its first failure
  /// are chained so.
  void CallProcedureLater(const QString& name, const Params& values,
                          std::function<void(const DataError*)> done, bool after_previous = false);
  /// Runs a catalogue statement that returns no rows as `Dataset::Execute` does, but its outcome
  /// may arrive later, as a procedure call of `CallProcedureLater` (same order, window, flush,
  /// write batch and lost connection; `after_previous` chains it to the call or statement made
  /// just before it): `done` gets null when it succeeded or the error `Execute` would have
  /// thrown. On SQLite it runs at once and `done` is called before this returns.
  /// \throws CommitError as `CallProcedureLater`.
  void ExecuteLater(const QString& statement, const Params& values,
                    std::function<void(const DataError*)> done, bool after_previous = false);
  /// Waits for every call of `CallProcedureLater` still in flight and delivers its outcome.
  /// \throws CommitError as `CallProcedureLater`.
  void FlushCalls();
  /// Sends the calls of `CallProcedureLater` made so far to the server without waiting for
  /// them, so that it runs them while the caller works on; nothing to do where calls are
  /// answered at once.
  /// \throws CommitError as `CallProcedureLater`.
  void SendCalls();
  /// Waits for the outcome of the oldest call of `CallProcedureLater` still in flight and
  /// delivers it (and no later one, unless a refused call makes the calls after it go again).
  /// False when no call is in flight.
  /// \throws CommitError as `CallProcedureLater`.
  bool AwaitOldestCall();
  /// PostgreSQL: how many procedure calls may be in flight at once (default 256). 0 runs every
  /// call through the Qt driver, one round trip each. Takes effect at the next call.
  void SetCallWindow(int calls);

  /// Names of every statement and procedure of the catalogue.
  QStringList StatementNames() const;
  QStringList ProcedureNames() const;

  /// True once rows written by this data module failed to reach the database (a failed commit,
  /// a transaction the database undid, a batch left without `Commit`): objects tagged for them
  /// in the drawing have no rows behind them, so the drawing must not be saved as if they had.
  bool WritesLost() const { return writes_lost_; }

  /// SQLite: true when the project's database file is no longer the file that was opened (it was
  /// deleted, its folder removed, or another file put in its place). Writes then still succeed,
  /// into a file no one can open again: every commit and every batch checks this, and a gone
  /// file is a `CommitError` that counts as lost writes. Always false on PostgreSQL.
  bool ProjectFileGone() const;

  /// Groups the writes of an operation into transactions: commits every `every` statements and
  /// at `Commit`. A failing statement does not undo the statements before it. The end of the
  /// outermost batch never commits: what was written since the last commit is rolled back (and
  /// counts as lost when there was any), so an operation that stops half-way keeps only what it
  /// committed. A commit that fails throws `CommitError`. Batches nest; only the outermost one
  /// counts.
  class WriteBatch {
   public:
    explicit WriteBatch(TDM& dm, int every = 1000);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;
    /// Commits what has been written so far and goes on batching.
    void Commit();

   private:
    TDM& dm_;
    bool outer_ = false;
  };

 private:
  friend class Dataset;
  /// What a call or statement in flight does with its answer: a failure reported under `name`,
  /// a success counted in the write batch, a lost connection kept for the caller's next step.
  PgWriter::Done LaterOutcome(const QString& name, const QString& sql, const Params& values,
                              std::function<void(const DataError*)> done);
  struct Replay {
    QString sql;
    Params values;
  };

  QSqlQuery& PreparedQuery(const QString& what, const QString& sql);
  QVector<QVector<QVariant>> Run(const QString& what, const QString& sql, const Params& values,
                                 bool rows, QList<FieldDef>* fields, int* affected);
  // SQLite: runs a statement that returns no rows the caller reads, through a prepared statement
  // kept for the connection; true when it delivered a row. Same errors and recovery as Run.
  bool RunDirect(const QString& what, const QString& sql, const Params& values, int* affected);
  // SQLite: runs a statement whose rows the caller reads through a kept prepared statement,
  // with the values and column types the Qt driver would give. Same errors and recovery as Run.
  QVector<QVector<QVariant>> RunDirectRows(const QString& what, const QString& sql,
                                           const Params& values, QList<FieldDef>* fields,
                                           int* affected);
  // A read of a fixed dataset's statement (one without values) whose rows are taken a part at a
  // time: SQLite steps a statement of its own, PostgreSQL fetches from a cursor. Null inside a
  // write batch (its rollback would cut an open read short) and for statements with values:
  // those are read at once. \throws DataError
  std::unique_ptr<RowStream> BeginRowStream(const QString& statement);
  void EndReadTransaction();
  // Ends the reads still pending without their rows (after a failure in their transaction).
  void AbandonReads();
  // Every dataset reads the rows it still has pending. Done before anything is written: a write
  // would otherwise wait for the open read (an implicit transaction ends with its last
  // statement) or change rows not yet read.
  void FinishReads();
  // Gives the project the indexes that order the review lists (see statements.sql).
  void EnsureListIndexes();
  // Gives a project made before it the table of settings (tblProjeAyar, see schema.sql).
  void EnsureSettingsTable();
  // A procedure call: the project's function (PostgreSQL), or its body run here (SQLite).
  void CallPgFunction(const QString& name, const ProcedureDef& def, const Params& converted);
  void RunSqliteBody(const QString& name, const ProcedureDef& def, const Params& converted);
  void RunStatement(const QString& statement, const Params& params, bool rows,
                    QVector<QVector<QVariant>>* out, QList<FieldDef>* fields, int* affected);
  // With `originals`, the row is changed only while those columns still hold them; otherwise
  // a DataError says that the row was changed elsewhere.
  void UpdateRow(Dataset& ds, const QStringList& columns, const Params& values, const QVariant& key,
                 const Params* originals = nullptr);
  QVariant InsertRow(Dataset& ds, const QStringList& columns, const Params& values);
  void DeleteRow(Dataset& ds, const QVariant& key);
  const Catalogue& GetCatalogue() const;
  void RequireConnection(const QString& what) const;
  void BeginBatch(int every);
  void EndBatch();
  void LoseBatch(const QString& reason);
  bool InBatch() const;
  void CommitBatch(bool again);
  void NoteWrite(const QString& sql, const Params& values);
  void Recover();
  void CheckProjectFile();
  QSqlDatabase Db() const;
  void CloseDatasets();
  void LoadProjectList(Dataset& ds);
  PgWriter* Writer();
  void ReleaseWriter();
  [[noreturn]] void ConnectionLost(const QString& reason);
  bool PgBroken() const;
  // The project lock: kept alive by a read, confirmed before a write (outside a batch: asked
  // now, as the write commits on its own). \throws CommitError when it is lost.
  void KeepLock();
  void GuardLock();
  [[noreturn]] void LockLost();

  Instance instance_;
  std::shared_ptr<ProjectLock> lock_;
  QString connection_name_;
  QString project_;
  QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
  std::unique_ptr<SqliteBackend> sqlite_;  // SQLite: the handle behind ConParvex, for RunDirect
  // For each body statement of a procedure: the procedure value bound to each of its marks.
  QHash<const void*, QVector<int>> body_marks_;
  int batch_depth_ = 0;
  int batch_every_ = 1000;
  int batch_count_ = 0;
  QList<Replay> batch_replay_;
  std::unique_ptr<Dataset> qrprojelist_, qrExec_, qrSorgu_, tblListeLayer_, tblMahale_,
      tblListeHata_, tblListeSinirTip_, tblKomsu_, tblAda_, qrParselListe_, qrKomsuListe_, qrMalik_,
      qrEtiket_, qrYetiket_;
  QList<Dataset*> all_;
  bool recovering_ = false;
  bool writes_lost_ = false;
  int lock_timeout_ms_ = 30000;
  int cursors_ = 0;           // PostgreSQL cursors declared, for their names
  int read_transaction_ = 0;  // PostgreSQL cursors open in the read transaction
  PGconn* pg_ = nullptr;      // the libpq handle behind ConParvex, for the writer
  std::unique_ptr<PgWriter> writer_;
  int call_window_ = 256;
  std::function<void(const QString&, int, int)> lock_wait_;
  bool calls_lost_ = false;
  QString lost_reason_;
  bool previous_call_failed_ = false;  // the last procedure call failed or was not made
};

using WriteBatch = TDM::WriteBatch;

}  // namespace parvex::data
