#include "data/PgWriter.h"

#include <libpq-fe.h>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QTime>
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

PgWriter::PgWriter(PGconn* conn, int window) : conn_(conn), window_(qMax(1, window)) {}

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

const QByteArray& PgWriter::Prepared(const QString& sql, int values) {
  auto it = prepared_.constFind(sql);
  if (it != prepared_.cend()) return *it;
  // Preparing is one round trip of its own, done once per statement outside the pipeline.
  Release();
  const QByteArray name = QByteArrayLiteral("parvex_w") + QByteArray::number(prepared_.size());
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
  if (PQpipelineSync(conn_) != 1) Fail(QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
}

void PgWriter::Send(const QString& sql, const Params& params, bool in_transaction, Done done,
                    bool end_segment, bool after_previous) {
  if (Broken()) {
    done({broken_reason_.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed()
                                   : broken_reason_,
          true});
    return;
  }
  // Outside a transaction a call the server ran stays: a chained call waits for its previous one.
  if (after_previous && !in_transaction)
    while (!pending_.empty()) ReceiveOne();
  if (after_previous && pending_.empty() && previous_failed_) {
    done({QString(), false, true});
    return;
  }
  Call call;
  call.after_previous = after_previous;
  call.statement = Prepared(sql, int(params.size()));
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
    if (end_segment || ++segment_calls_ >= kSegment) {
      call.end_segment = true;
      segment_open_ = false;
    }
  }
  call.values.reserve(params.size());
  call.nulls.reserve(params.size());
  for (const QVariant& v : params) {
    QByteArray text = ValueText(v);
    call.nulls.push_back(text.isNull());
    call.values.push_back(std::move(text));
  }
  call.done = std::move(done);
  EnterPipeline();
  Transmit(call);
  pending_.push_back(std::move(call));
  while (!pending_.empty() && InFlight() >= window_) ReceiveOne();
}

void PgWriter::Release() {
  while (!pending_.empty()) ReceiveOne();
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
  pipeline_ = false;
  segment_open_ = false;
  segment_.clear();
  previous_failed_ = true;
  for (Call& call : lost)
    if (call.done) call.done({broken_reason_, true});
}

bool PgWriter::Read(const Call& call, bool* ok, QString* error) {
  // The answers of one call: [savepoint] call [release] sync. Each answer but the sync ends with
  // a null result.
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
    if (status != PGRES_PIPELINE_ABORTED && !Succeeded(result)) {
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

bool PgWriter::Recover(const Call& failed) {
  for (const Call& later : pending_) {
    bool ok = true;
    QString error;
    if (!Read(later, &ok, &error)) return false;
  }
  Call rollback;
  rollback.statement = prepared_.value(kRollback);
  Call release;
  release.statement = prepared_.value(kRelease);
  std::vector<const Call*> steps = {&rollback};
  for (const Call& again : segment_) steps.push_back(&again);
  if (failed.end_segment) steps.push_back(&release);
  if (!RunNow(steps)) return false;
  if (failed.end_segment) segment_.clear();
  // The calls chained to the failed one are not made; their savepoint marks still travel.
  bool previous_failed = true;
  for (Call& again : pending_) {
    if (again.after_previous && previous_failed) again.skipped = true;
    previous_failed = again.skipped;
    Transmit(again);
  }
  return true;
}

void PgWriter::ReceiveOne() {
  bool ok = true;
  QString error;
  if (!Read(pending_.front(), &ok, &error)) return;
  Call call = std::move(pending_.front());
  pending_.pop_front();
  if (call.begin_segment) segment_.clear();
  if (!ok && call.in_segment) {
    // Every call sent after this one was refused only because the transaction is spoilt.
    if (!Recover(call)) {
      if (broken_reason_.isEmpty())
        BreakAll(QStringLiteral("işlem geri alınamadı: %1").arg(error));
      else
        BreakAll(broken_reason_);
      call.done({broken_reason_, true});
      return;
    }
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
  previous_failed_ = !ok || call.skipped;
  call.done({ok ? QString() : error, false, call.skipped});
}

}  // namespace parvex::data
