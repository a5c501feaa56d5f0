#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <functional>

#include "data/Dataset.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace parvex::data {

/// Procedure calls on a PostgreSQL connection through libpq's pipeline mode: up to `window` calls
/// travel to the server before the first answer is read, and each call still succeeds or fails on
/// its own, as if it had been sent alone:
///
/// - outside a transaction every call is followed by a sync point, so each call is its own
///   transaction; inside one a sync point follows the last call of each segment (and the last
///   call sent before an answer is awaited): the server sends its answers at sync points, and one
///   per call would cost a write on both sides for every call;
/// - inside a transaction the calls run in segments of up to `kSegment` calls under one savepoint;
///   when call k fails, the calls sent after it were refused by the server only because of call
///   k: the segment is rolled back to its savepoint, the calls of the segment acknowledged before
///   call k are run again, and the calls after call k are sent again, so rows and outcomes are
///   those of the calls run one after another;
/// - inside a transaction, consecutive calls of a procedure that has a batch form (see
///   `ProcedureDef::batch`) travel as one statement of up to `kBatch` calls, their values as
///   arrays. When that statement fails, it is rolled back with its segment as above and its calls
///   are sent again one by one, so a refused call is reported on its own and the others stay;
/// - outcomes are delivered to each call's `Done` in the order the calls were made.
///
/// The writer shares the connection of the Qt driver (`PQ` handle of `ConParvex`): whatever else
/// uses the connection first calls `Release`, which waits for every call in flight and leaves
/// pipeline mode. Statements are prepared once per connection and reused.
class PgWriter {
 public:
  /// The outcome of one call: empty `error` when it succeeded. `lost` is set when the connection
  /// broke before the call was acknowledged (the call then did not reach the database).
  struct Outcome {
    QString error;
    bool lost = false;
    /// The call was sent `after_previous` and the call before it failed or was not made: it
    /// was not written.
    bool skipped = false;
  };
  using Done = std::function<void(const Outcome&)>;

  PgWriter(PGconn* conn, int window);
  ~PgWriter();
  PgWriter(const PgWriter&) = delete;
  PgWriter& operator=(const PgWriter&) = delete;

  /// Sends `sql` ("?" marks) with its values. `in_transaction` says whether an explicit
  /// transaction is open. Outcomes of earlier calls may be delivered before this returns; when the
  /// window is full, this waits for the oldest answer.
  /// `end_segment` releases the savepoint right after the call (a caller that waits for this one
  /// call gets it in the same round trip).
  /// `after_previous`: the call is made only when the call sent just before it succeeds; when
  /// that one fails (or was not made itself) this one is not written and its outcome says
  /// `skipped`. Outside a transaction this waits for the outcome of the calls in flight first.
  /// `batch` is the batch form of the call's procedure, or empty.
  void Send(const QString& sql, const Params& values, bool in_transaction, Done done,
            bool end_segment = false, bool after_previous = false,
            const QString& batch = QString());

  /// Calls under one savepoint at most: the most calls run again when one fails.
  static constexpr int kSegment = 50;
  /// Calls in one batch statement at most.
  static constexpr int kBatch = 250;
  /// Waits for every call in flight and delivers its outcome; leaves pipeline mode.
  void Release();
  /// Sends the calls gathered or queued so far, with a sync point after the last one, without
  /// waiting for an answer: the server runs them while the caller goes on, and their answers
  /// are on their way when they are awaited.
  void SendGathered();
  /// Sends what is gathered (`SendGathered`), waits for the outcome of the oldest call in
  /// flight and delivers it (a refused call may send later calls again). Does nothing when no
  /// call is in flight.
  void ReceiveOldest();
  /// Calls sent whose outcome is not delivered yet.
  int InFlight() const { return in_flight_; }
  /// True when the connection is gone (the server ended it or the network broke).
  bool Broken() const;
  /// The message the server or libpq gave when the connection broke.
  QString BrokenReason() const { return broken_reason_; }

  /// True when an error with SQLSTATE `code` (or the connection's state) shows that the
  /// connection is gone: the server ended the session or the network broke.
  static bool ConnectionGone(PGconn* conn, const QString& code);

  /// Text form of a value as libpq sends it (C locale; doubles in their shortest exact form).
  /// Null for NULL.
  static QByteArray ValueText(const QVariant& value);
  /// An array literal of values in text form (`ValueText`); a null value is a NULL element.
  static QByteArray ArrayText(const std::vector<const QByteArray*>& values);

 private:
  struct Call {
    QByteArray statement;  // prepared statement name
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    bool in_segment = false;      // sent inside a transaction
    bool begin_segment = false;   // a savepoint is taken right before the call
    bool end_segment = false;     // and released right after it
    bool sync_after = true;       // a sync point follows the call
    bool after_previous = false;  // made only when the call before it succeeds
    bool skipped = false;         // not made: sent with its savepoint marks only
    Done done;
    std::vector<Call> parts;  // a batch statement: the calls it stands for, in order
  };

  const QByteArray& Prepared(const QString& sql, int values);
  /// `Prepared` for a batch statement, prepared anew as its tables grow.
  const QByteArray& PreparedBatch(const QString& sql, int values);
  void EnterPipeline();
  /// Gives the call its segment, queues it, sends what the window lets through and waits
  /// while the window is full.
  void Enqueue(Call call, bool in_transaction, bool end_segment);
  /// Sends queued calls while the window has room.
  void Pump();
  /// After a refused call: the calls chained to it (`after_previous`), which lead `again`, are
  /// not made; a batch statement loses its leading chained calls.
  static void SkipChain(std::deque<Call>& again);
  /// No call is in flight, queued or gathered.
  bool Idle() const { return pending_.empty() && queued_.empty() && open_batch_.parts.empty(); }
  /// One statement for `parts` (the batch form `statement`), or the call itself when alone.
  static Call BatchOf(std::vector<Call> parts, const QByteArray& statement);
  /// Sends the calls gathered for one batch statement, if any.
  void SendOpenBatch();
  void Transmit(const Call& call);
  /// Sends a sync point after the last call sent when no call in flight has one: the server
  /// sends its answers only at sync points.
  void SyncSent();
  void Flush();
  /// Reads the answers of the oldest call and delivers its outcome.
  void ReceiveOne();
  /// Reads the answers of one call; false when the connection broke.
  bool Read(const Call& call, bool* ok, QString* error);
  PGresult* NextResult();
  void BreakAll(const QString& reason);
  /// After call `failed` failed inside a transaction: reads the answers of the calls sent after
  /// it, rolls the segment back, runs its acknowledged calls again and queues the later calls
  /// again (a failed batch statement first, as two halves). False when that did not succeed
  /// (the transaction can no longer be trusted).
  bool Recover(Call& failed);
  /// Sends control statements and calls as one pipeline and reads every answer; false when any
  /// of them failed.
  bool RunNow(const std::vector<const Call*>& calls);
  void Fail(const QString& reason);

  PGconn* conn_;
  int window_;
  bool pipeline_ = false;
  QHash<QString, QByteArray> prepared_;
  struct Replans {
    qint64 uses = 0;  // batch statements sent
    qint64 next = 8;  // prepared anew at this many uses
  };
  QHash<QString, Replans> replans_;
  std::deque<Call> pending_;
  bool segment_open_ = false;  // as sent: a savepoint of the writer is open
  int segment_calls_ = 0;      // calls sent in the open segment
  std::vector<Call> segment_;  // calls acknowledged since the savepoint was taken
  QString broken_reason_;
  int unsynced_ = 0;  // calls sent since the last sync point
  Call open_batch_;   // calls gathered for one batch statement, not sent yet
  QString open_batch_sql_;
  int in_flight_ = 0;             // calls sent or gathered whose outcome is not delivered yet
  std::deque<Call> queued_;       // calls given their segment, waiting for room in the window
  int window_now_ = 1;            // the window as it stands: smaller after a refused call
  bool previous_failed_ = false;  // the last call delivered failed or was not made
};

}  // namespace parvex::data
