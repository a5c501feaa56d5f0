#include "data/PgWriter.h"

#include <libpq-fe.h>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QTime>
#include <atomic>
#include <cmath>

#include "data/Connections.h"
#include "data/DataError.h"

namespace parvex::data {
namespace {

const QString kSavepoint = QStringLiteral("SAVEPOINT parvex_call");
const QString kRelease = QStringLiteral("RELEASE parvex_call");
const QString kRollback = QStringLiteral("ROLLBACK TO parvex_call");

// "?" marks outside quotes become "$1", "$2", ... as the server's protocol wants them.
QByteArray Numbered(const QString& sql) {
  QString out;
  out.reserve(sql.size() + 16);
  int n = 0;
  QChar quote;
  for (const QChar c : sql) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      out += c;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
      out += c;
    } else if (c == u'?') {
      out += u'$' + QString::number(++n);
    } else {
      out += c;
    }
  }
  return out.toUtf8();
}

// The message of a failed result, cleaned as the Qt driver's messages are.
QString ResultMessage(const PGresult* result) {
  const QString text = QString::fromUtf8(PQresultErrorMessage(result));
  const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
  const QString code = state ? QString::fromLatin1(state) : QString();
  return DriverMessage(QSqlError(QString(), text + QStringLiteral("(%1)").arg(code),
                                 QSqlError::StatementError, code));
}

bool Succeeded(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

PgWriter::PgWriter(PGconn* conn, int window)
    : conn_(conn), window_(qMax(1, window)), window_now_(window_) {}

PgWriter::~PgWriter() {
  try {
    Release();
  } catch (const DataError&) {
  }
}

bool PgWriter::ConnectionGone(PGconn* conn, const QString& code) {
  // Class 08: connection exception; 57P01-57P03: the server is shutting the session down.
  if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
      code == QLatin1String("57P02") || code == QLatin1String("57P03"))
    return true;
  if (!conn) return false;
  if (PQstatus(conn) == CONNECTION_BAD) return true;
  return false;
}

bool PgWriter::Broken() const {
  return !broken_reason_.isEmpty() || PQstatus(conn_) == CONNECTION_BAD;
}

QByteArray PgWriter::ValueText(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QString: {
      const QString& s = *static_cast<const QString*>(v.constData());
      if (s.isNull()) return {};
      QByteArray utf8 = s.toUtf8();
      if (utf8.isNull()) utf8 = QByteArray("");
      return utf8;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      if (std::isnan(d)) return QByteArrayLiteral("NaN");
      if (std::isinf(d))
        return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
      return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return QByteArray::number(v.toLongLong());
    case QMetaType::Bool:
      return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::QDateTime: {
      const QDateTime t = v.toDateTime();
      return t.isValid() ? t.toString(Qt::ISODateWithMs).toUtf8() : QByteArray();
    }
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      return d.isValid() ? d.toString(Qt::ISODate).toUtf8() : QByteArray();
    }
    default: {
      QByteArray utf8 = v.toString().toUtf8();
      if (utf8.isNull()) utf8 = QByteArray("");
      return utf8;
    }
  }
}

QByteArray PgWriter::ArrayText(const std::vector<const QByteArray*>& values) {
  QByteArray out;
  qsizetype size = 2;
  for (const QByteArray* v : values) size += (v ? v->size() + 3 : 5);
  out.reserve(size);
  out += '{';
  bool first = true;
  for (const QByteArray* v : values) {
    if (!first) out += ',';
    first = false;
    if (!v) {
      out += "NULL";
      continue;
    }
    out += '"';
    for (const char c : *v) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out += '}';
  return out;
}

const QByteArray& PgWriter::Prepared(const QString& sql, int values) {
  auto it = prepared_.constFind(sql);
  if (it != prepared_.cend()) return *it;
  // Preparing is one round trip of its own, done once per statement outside the pipeline.
  Release();
  // Names are unique in the process: a writer made anew on the same connection (another call
  // window) finds the statements of the one before still prepared there.
  static std::atomic<qint64> next_name{0};
  const QByteArray name = QByteArrayLiteral("parvex_w") + QByteArray::number(next_name++);
  PGresult* result = PQprepare(conn_, name.constData(), Numbered(sql).constData(), values, nullptr);
  const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
  const QString message = result ? ResultMessage(result) : QString::fromUtf8(PQerrorMessage(conn_));
  PQclear(result);
  if (!ok) {
    if (PQstatus(conn_) == CONNECTION_BAD) {
      broken_reason_ = message;
      throw DataError(message);
    }
    throw DataError(message);
  }
  return *prepared_.insert(sql, name);
}

const QByteArray& PgWriter::PreparedBatch(const QString& sql, int values) {
  // The server plans a prepared statement for the sizes its tables have when it plans it, and
  // keeps that plan: a batch statement prepared while the table it checks is empty would go on
  // reading the whole table for every row once it holds hundreds of thousands. Batch statements
  // are prepared anew after 8, 16, 32, ... uses, so the plan fits tables that grow with the run.
  Replans& replans = replans_[sql];
  if (replans.uses >= replans.next && prepared_.contains(sql)) {
    Release();
    const QByteArray old = prepared_.take(sql);
    PQclear(PQexec(conn_, ("DEALLOCATE " + old).constData()));
    replans.next *= 2;
  }
  ++replans.uses;
  return Prepared(sql, values);
}

void PgWriter::EnterPipeline() {
  if (pipeline_) return;
  // A query of the Qt driver may still have its last answers waiting: they are discarded, as
  // every synchronous libpq call (and the driver's next query) does.
  if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQtransactionStatus(conn_) == PQTRANS_ACTIVE)
    while (PGresult* left = PQgetResult(conn_)) PQclear(left);
  if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) != 1)
    throw DataError(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  pipeline_ = true;
}

void PgWriter::Transmit(const Call& call) {
  std::vector<const char*> values(call.values.size());
  for (size_t i = 0; i < call.values.size(); ++i)
    values[i] = call.nulls[i] ? nullptr : call.values[i].constData();
  auto send = [&](const QByteArray& name, int count, const char* const* data) {
    if (PQsendQueryPrepared(conn_, name.constData(), count, data, nullptr, nullptr, 0) != 1)
      Fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  };
  if (call.begin_segment) send(prepared_.value(kSavepoint), 0, nullptr);
  if (!call.skipped) send(call.statement, int(values.size()), values.data());
  if (call.end_segment) send(prepared_.value(kRelease), 0, nullptr);
  unsynced_ = call.sync_after ? 0 : unsynced_ + 1;
  if (call.sync_after && PQpipelineSync(conn_) != 1)
    Fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
}

void PgWriter::SyncSent() {
  if (unsynced_ == 0 || pending_.empty() || unsynced_ < int(pending_.size())) return;
  unsynced_ = 0;
  pending_.back().sync_after = true;
  if (PQpipelineSync(conn_) != 1) Fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
}

void PgWriter::Send(const QString& sql, const Params& params, bool in_transaction, Done done,
                    bool end_segment, bool after_previous, const QString& batch) {
  if (Broken()) {
    done({broken_reason_.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed()
                                   : broken_reason_,
          true});
    return;
  }
  // Outside a transaction a call the server ran stays: a chained call waits for its previous one.
  if (after_previous && !in_transaction) {
    SendOpenBatch();
    while (!Broken() && !Idle()) {
      Pump();
      if (!pending_.empty()) ReceiveOne();
    }
  }
  if (after_previous && Idle() && previous_failed_) {
    done({QString(), false, true});
    return;
  }
  const bool gathered = in_transaction && !end_segment && !batch.isEmpty() && window_ > 1;
  if (!gathered || open_batch_sql_ != batch) SendOpenBatch();
  Call call;
  call.statement = Prepared(sql, int(params.size()));
  if (gathered && open_batch_.parts.empty()) {
    open_batch_.statement = PreparedBatch(batch, int(params.size()));
    open_batch_sql_ = batch;
  }
  // Preparing may have waited for every call in flight: the call before this one may now be
  // known to have failed or not to be made.
  if (after_previous && Idle() && previous_failed_) {
    done({QString(), false, true});
    return;
  }
  call.values.reserve(params.size());
  call.nulls.reserve(params.size());
  for (const QVariant& v : params) {
    QByteArray text = ValueText(v);
    call.nulls.push_back(text.isNull());
    call.values.push_back(std::move(text));
  }
  call.done = std::move(done);
  call.after_previous = after_previous;
  ++in_flight_;
  if (gathered) {
    open_batch_.parts.push_back(std::move(call));
    if (int(open_batch_.parts.size()) >= kBatch) SendOpenBatch();
    return;
  }
  Enqueue(std::move(call), in_transaction, end_segment);
}

PgWriter::Call PgWriter::BatchOf(std::vector<Call> parts, const QByteArray& statement) {
  if (parts.size() == 1) return std::move(parts.front());  // one call alone goes as itself
  Call batch;
  batch.statement = statement;
  const size_t count = parts.front().values.size();
  std::vector<const QByteArray*> column(parts.size());
  for (size_t i = 0; i < count; ++i) {
    for (size_t k = 0; k < parts.size(); ++k)
      column[k] = parts[k].nulls[i] ? nullptr : &parts[k].values[i];
    batch.values.push_back(ArrayText(column));
    batch.nulls.push_back(false);
  }
  batch.parts = std::move(parts);
  return batch;
}

void PgWriter::SendOpenBatch() {
  if (open_batch_.parts.empty()) return;
  Call open = std::move(open_batch_);
  open_batch_ = Call();
  open_batch_sql_.clear();
  Enqueue(BatchOf(std::move(open.parts), open.statement), true, false);
}

void PgWriter::Enqueue(Call call, bool in_transaction, bool end_segment) {
  if (in_transaction) {
    Prepared(kSavepoint, 0);
    Prepared(kRelease, 0);
    Prepared(kRollback, 0);
    call.in_segment = true;
    if (!segment_open_) {
      call.begin_segment = true;
      segment_open_ = true;
      segment_calls_ = 0;
    }
    segment_calls_ += call.parts.empty() ? 1 : int(call.parts.size());
    if (end_segment || segment_calls_ >= kSegment) {
      call.end_segment = true;
      segment_open_ = false;
    }
    call.sync_after = call.end_segment;
  }
  queued_.push_back(std::move(call));
  Pump();
  while (!Broken() && (!queued_.empty() || int(pending_.size()) >= window_now_)) {
    ReceiveOne();
    Pump();
  }
}

void PgWriter::Pump() {
  while (!queued_.empty() && int(pending_.size()) < window_now_ && !Broken()) {
    Call call = std::move(queued_.front());
    queued_.pop_front();
    EnterPipeline();
    Transmit(call);
    pending_.push_back(std::move(call));
  }
}

void PgWriter::Release() {
  SendOpenBatch();
  while (!Broken() && (!pending_.empty() || !queued_.empty())) {
    Pump();
    if (!pending_.empty()) ReceiveOne();
  }
  if (segment_open_ && !Broken()) {
    // The savepoint must not outlive the writer's turn: what runs next on the connection is
    // not the writer's to roll back.
    segment_open_ = false;
    Call release;
    release.statement = prepared_.value(kRelease);
    EnterPipeline();
    if (!RunNow({&release}) && broken_reason_.isEmpty())
      BreakAll(QStringLiteral("RELEASE parvex_call"));
  }
  segment_.clear();
  if (pipeline_) {
    pipeline_ = false;
    if (PQstatus(conn_) != CONNECTION_BAD && PQexitPipelineMode(conn_) != 1)
      throw DataError(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
  }
}

void PgWriter::SendGathered() {
  if (Broken()) return;
  SendOpenBatch();
  Pump();
  if (unsynced_ == 0 || pending_.empty()) return;
  unsynced_ = 0;
  pending_.back().sync_after = true;
  if (PQpipelineSync(conn_) != 1) Fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
}

void PgWriter::ReceiveOldest() {
  SendGathered();
  if (!Broken() && !pending_.empty()) ReceiveOne();
}

PGresult* PgWriter::NextResult() {
  PGresult* result = PQgetResult(conn_);
  if (!result && PQstatus(conn_) == CONNECTION_BAD) return nullptr;
  return result;
}

void PgWriter::Fail(const QString& reason) {
  BreakAll(reason);
  throw DataError(reason);
}

void PgWriter::BreakAll(const QString& reason) {
  if (broken_reason_.isEmpty()) broken_reason_ = reason.isEmpty() ? QStringLiteral("?") : reason;
  std::deque<Call> lost;
  lost.swap(pending_);
  for (Call& call : queued_) lost.push_back(std::move(call));
  queued_.clear();
  lost.push_back(std::move(open_batch_));
  open_batch_ = Call();
  open_batch_sql_.clear();
  pipeline_ = false;
  segment_open_ = false;
  unsynced_ = 0;
  in_flight_ = 0;
  previous_failed_ = true;
  segment_.clear();
  for (Call& call : lost) {
    if (call.done) call.done({broken_reason_, true});
    for (Call& part : call.parts)
      if (part.done) part.done({broken_reason_, true});
  }
}

bool PgWriter::Read(const Call& call, bool* ok, QString* error) {
  // The answers of one call: [savepoint] call [release] [sync]. Each answer but the sync ends
  // with a null result. After a refused call the server skips what follows up to the next sync:
  // those answers come as "aborted".
  *ok = true;
  auto take = [&]() -> bool {
    PGresult* result = NextResult();
    // The Qt driver's single-row mode may still be set on the connection: the rows of a call
    // then come one by one before its final answer.
    while (result && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
      PQclear(result);
      result = NextResult();
    }
    if (!result) {
      BreakAll(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
      return false;
    }
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_PIPELINE_ABORTED) {
      // Skipped by the server after an earlier refused call: it did not run.
      if (*ok)
        *error = QStringLiteral("önceki çağrı reddedildiği için sunucu bu çağrıyı çalıştırmadı");
      *ok = false;
    } else if (!Succeeded(result)) {
      if (*ok) *error = ResultMessage(result);
      *ok = false;
      const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
      if (ConnectionGone(conn_, QString::fromLatin1(state ? state : ""))) {
        PQclear(result);
        BreakAll(*error);
        return false;
      }
    }
    PQclear(result);
    if (PGresult* end = NextResult()) PQclear(end);  // the null result after the answer
    if (PQstatus(conn_) == CONNECTION_BAD) {
      BreakAll(error->isEmpty() ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : *error);
      return false;
    }
    return true;
  };
  if (call.begin_segment && !take()) return false;
  if (!call.skipped && !take()) return false;
  if (call.end_segment && !take()) return false;
  if (!call.sync_after) return true;
  PGresult* sync = NextResult();
  if (!sync || PQresultStatus(sync) != PGRES_PIPELINE_SYNC) {
    const QString reason = sync ? ResultMessage(sync) : QString::fromUtf8(PQerrorMessage(conn_));
    PQclear(sync);
    BreakAll(reason.trimmed());
    return false;
  }
  PQclear(sync);
  return true;
}

bool PgWriter::RunNow(const std::vector<const Call*>& calls) {
  for (const Call* call : calls) Transmit(*call);
  bool all = true;
  for (const Call* call : calls) {
    bool ok = true;
    QString error;
    if (!Read(*call, &ok, &error)) return false;
    all = all && ok;
  }
  return all;
}

bool PgWriter::Recover(Call& failed) {
  // The answers of the later calls come only at a sync point after the last of them.
  if (unsynced_ > 0 && !pending_.empty()) {
    unsynced_ = 0;
    pending_.back().sync_after = true;
    if (PQpipelineSync(conn_) != 1) return false;
  }
  for (const Call& later : pending_) {
    bool ok = true;
    QString error;
    if (!Read(later, &ok, &error)) return false;
  }
  Call rollback;
  rollback.statement = prepared_.value(kRollback);
  Call release;
  release.statement = prepared_.value(kRelease);
  // A failed batch statement leaves its segment open: its calls run again one by one in it.
  const bool batch = !failed.parts.empty();
  std::vector<const Call*> steps = {&rollback};
  for (const Call& again : segment_) steps.push_back(&again);
  if (failed.end_segment && !batch) steps.push_back(&release);
  if (!RunNow(steps)) return false;
  if (failed.end_segment && !batch) segment_.clear();
  // What was sent after the failed call goes again, from the queue, as the window lets it.
  std::deque<Call> again;
  if (batch) {
    // Each half of the batch goes as a statement of its own: the half without a refused call
    // stands, the other is halved again, down to the refused call alone.
    const size_t half = failed.parts.size() / 2;
    std::vector<Call> first(std::make_move_iterator(failed.parts.begin()),
                            std::make_move_iterator(failed.parts.begin() + half));
    std::vector<Call> second(std::make_move_iterator(failed.parts.begin() + half),
                             std::make_move_iterator(failed.parts.end()));
    for (std::vector<Call>* parts : {&first, &second}) {
      Call call = BatchOf(std::move(*parts), failed.statement);
      call.in_segment = true;
      call.end_segment = parts == &second && failed.end_segment;
      call.sync_after = parts == &second;
      again.push_back(std::move(call));
    }
  }
  for (Call& later : pending_) {
    later.sync_after = later.end_segment || !later.in_segment;
    again.push_back(std::move(later));
  }
  pending_.clear();
  unsynced_ = 0;
  for (Call& queued : queued_) again.push_back(std::move(queued));
  if (!batch) SkipChain(again);
  queued_.swap(again);
  return true;
}

void PgWriter::SkipChain(std::deque<Call>& again) {
  for (auto it = again.begin(); it != again.end(); ++it) {
    if (it->parts.empty()) {
      if (!it->after_previous) return;
      it->skipped = true;
      continue;
    }
    size_t lead = 0;
    while (lead < it->parts.size() && it->parts[lead].after_previous) ++lead;
    if (lead == 0) return;
    // The leading chained calls of the batch go as calls not made, with its savepoint marks;
    // the rest stays one statement.
    Call whole = std::move(*it);
    std::vector<Call> rest(std::make_move_iterator(whole.parts.begin() + lead),
                           std::make_move_iterator(whole.parts.end()));
    std::vector<Call> out;
    for (size_t k = 0; k < lead; ++k) {
      Call part = std::move(whole.parts[k]);
      part.skipped = true;
      part.in_segment = whole.in_segment;
      part.begin_segment = k == 0 && whole.begin_segment;
      part.end_segment = rest.empty() && k + 1 == lead && whole.end_segment;
      part.sync_after = rest.empty() && k + 1 == lead && whole.sync_after;
      out.push_back(std::move(part));
    }
    const bool chain_goes_on = rest.empty();
    if (!rest.empty()) {
      Call remainder = BatchOf(std::move(rest), whole.statement);
      remainder.in_segment = whole.in_segment;
      remainder.end_segment = whole.end_segment;
      remainder.sync_after = whole.sync_after;
      out.push_back(std::move(remainder));
    }
    it = again.erase(it);
    for (Call& call : out) it = std::next(again.insert(it, std::move(call)));
    if (!chain_goes_on) return;
    --it;
  }
}

void PgWriter::ReceiveOne() {
  SyncSent();
  bool ok = true;
  QString error;
  if (!Read(pending_.front(), &ok, &error)) return;
  Call call = std::move(pending_.front());
  pending_.pop_front();
  if (call.begin_segment) segment_.clear();
  // After a refused call the window starts again from one call and doubles with every call
  // that succeeds: a run of refused calls must not send the whole window again for each.
  if (!call.skipped) window_now_ = ok ? qMin(window_, window_now_ * 2) : 1;
  previous_failed_ = !ok || call.skipped;
  if (!ok && call.in_segment) {
    // Every call sent after this one was refused only because the transaction is spoilt.
    if (!Recover(call)) {
      if (broken_reason_.isEmpty())
        BreakAll(QStringLiteral("işlem geri alınamadı: %1").arg(error));
      else
        BreakAll(broken_reason_);
      if (call.done) call.done({broken_reason_, true});
      for (Call& part : call.parts)
        if (part.done) part.done({broken_reason_, true});
      return;
    }
    if (!call.parts.empty()) return;  // its calls are in flight again, one by one
  } else if (ok && call.in_segment) {
    if (call.end_segment) {
      segment_.clear();
    } else if (!call.skipped) {
      Call kept;
      kept.statement = call.statement;
      kept.values = call.values;
      kept.nulls = call.nulls;
      segment_.push_back(std::move(kept));
    }
  }
  if (call.parts.empty()) {
    --in_flight_;
    call.done({ok ? QString() : error, false, call.skipped});
    return;
  }
  // A batch statement that succeeded: every call of it did.
  for (Call& part : call.parts) {
    --in_flight_;
    part.done({QString(), false});
  }
}

}  // namespace parvex::data
