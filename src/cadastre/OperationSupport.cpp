/*
 * Shared machinery for cadastre operations that walk drawing objects. Scope guards keep a host
 * object scan or the progress display open and end it on any exit. ForEachObject drives a scan and
 * turns each object's error into a report. CallsInOrder numbers deferred procedure calls so that
 * window output queued behind them runs only once those calls have outcomes. Scans skip objects
 * flagged by the open set-aside run, and CallsInOrder registers itself so set-aside log lines join
 * its ordered output. CommitError always escapes the per-object handlers and stops the whole
 * operation.
 */
#include "cadastre/OperationSupport.h"

#include "cadastre/SetAside.h"

#include "data/DataError.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/LayerSets.h"
#include "settings/ModuleContext.h"

namespace parvex::cadastre {

QString ErrorMessage(const std::exception& error) { return MessageOf(error); }

// If BeginObjectScan throws, the object is never constructed and no destructor runs, so
// EndObjectScan is never sent for a scan that never began.
ScopedScan::ScopedScan(host::CadSObj& host, const host::Region* region,
                       const host::EnumSetVariant& layers, const host::EnumSetVariant& kinds)
    : host_(host) {
  host_.BeginObjectScan(region, layers, kinds);
}

ScopedScan::~ScopedScan() {
  // Swallowing here keeps a failing EndObjectScan from leaving a destructor, which during
  // unwinding from another error would terminate the program.
  try {
    End();
  } catch (...) {
  }
}

bool ScopedScan::Next(host::ICadObj& holder) {
  // Set-aside objects are consumed without being returned. Once End has run, open_ is false and
  // Next returns false without asking the host again.
  while (open_ && host_.NextScanObject(holder)) {
    if (!IsSetAside(host_)) return true;
  }
  return false;
}

void ScopedScan::End() {
  // A second End, or the destructor after an explicit End, does nothing, so the host gets one
  // EndObjectScan per scan.
  if (!open_) return;
  open_ = false;
  host_.EndObjectScan();
}

ScopedProgress::ScopedProgress(host::CadSObj& host, int maximum, const QString& caption)
    : host_(host) {
  host_.BeginProgress(maximum, 0, 0, caption);
}

// open_ still starts true here, so the destructor calls EndProgress even when Begin was never
// reached.
ScopedProgress::ScopedProgress(host::CadSObj& host) : host_(host) {}

ScopedProgress::~ScopedProgress() {
  try {
    End();
  } catch (...) {
  }
}

// Calling Begin after End reopens the guard, so the destructor ends this display too.
void ScopedProgress::Begin(int maximum, const QString& caption) {
  open_ = true;
  host_.BeginProgress(maximum, 0, 0, caption);
}

void ScopedProgress::End() {
  if (!open_) return;
  open_ = false;
  host_.EndProgress();
}

void ObjectFailure::ReportTo(settings::WindowState& window, const QString& name,
                             const std::exception& error) const {
  // The parts are joined with no separator of their own: prefix "P " with name "12/5" and infix ":
  // " gives "P 12/5: " followed by the message.
  const QString text = prefix + name + infix + ErrorMessage(error);
  switch (report) {
    case Report::Log:
      window.ReportFailure(settings::WindowState::Shown::Log, text);
      break;
    case Report::Message:
      window.ReportFailure(settings::WindowState::Shown::Message, text);
      break;
    // Ignore drops the text, so nothing is counted as a run failure.
    case Report::Ignore:
      break;
  }
}

int ScannedObject::Position() const { return host_.GetScanPosition(); }

int ForEachObject(host::CadSObj& host, const host::Region* region,
                  const host::Ref<host::ICadEnumSet>& layers,
                  const host::Ref<host::ICadEnumSet>& kinds, settings::WindowState& window,
                  const ObjectFailure& failure, const std::function<void(ScannedObject&)>& act) {
  // The scan fills this holder in place on each round; it is replaced only when an object is kept.
  auto holder = host.CreateObjectHolder();
  ScopedScan scan(host, region, settings::LayerSets::Variant(layers),
                  settings::LayerSets::Variant(kinds));
  int delivered = 0;
  while (scan.Next(*holder)) {
    ++delivered;
    ScannedObject object(host, *holder);
    // Gives ScannedObject the same reference the scan fills, so Keep can hand it out.
    object.ref_ = holder;
    try {
      // The name is read inside the try, so a failing GetName is reported like a failure of act,
      // with name_ left empty.
      object.name_ = holder->GetName();
      act(object);
    } catch (const data::CommitError&) {
      throw;  // rows did not reach the database: the operation stops here
    } catch (const std::exception& error) {
      // Any other error becomes this object's report, and the loop continues with the next object.
      failure.ReportTo(window, object.name_, error);
    }
    // A kept holder is still referenced by the caller, so a fresh one is needed or the next Next
    // would overwrite that object.
    if (object.kept_) holder = host.CreateObjectHolder();
    // A stopped object has already been counted in delivered, and the holder swap above still
    // happens for it.
    if (object.stop_) break;
  }
  return delivered;
}

int ForEachObject(host::CadSObj& host, const host::Region* region,
                  const host::Ref<host::ICadEnumSet>& layers,
                  const host::Ref<host::ICadEnumSet>& kinds, settings::WindowState& window,
                  const ObjectFailure& failure, CallsInOrder& calls,
                  const std::function<void(ScannedObject&)>& act) {
  // ForOneObject catches errors from act first and defers them through calls.Report. The outer
  // handler then only sees errors from reading the name (reported at once) and CommitError, which
  // both levels rethrow.
  return ForEachObject(host, region, layers, kinds, window, failure, [&](ScannedObject& object) {
    ForOneObject(calls, window, failure, object.Name(), [&] { act(object); });
  });
}

QString ListedNames(const QStringList& names, const QString& and_more) {
  constexpr qsizetype kNamed = 20;
  QString listed = names.mid(0, kNamed).join(QStringLiteral(", "));
  // With 23 names, the first 20 are joined and and_more.arg(3) is appended directly; with 20 or
  // fewer nothing is appended.
  if (names.size() > kNamed) listed += and_more.arg(names.size() - kNamed);
  return listed;
}

void ForOneObject(CallsInOrder& calls, settings::WindowState& window, const ObjectFailure& failure,
                  const QString& name, const std::function<void()>& act) {
  try {
    act();
  } catch (const data::CommitError&) {
    throw;  // rows did not reach the database: the operation stops here
  } catch (const std::exception& error) {
    // Unlike ObjectFailure::ReportTo, this defers the report until every call made so far has an
    // outcome.
    calls.Report(window, failure, name, error);
  }
}

void CallThenTag(CallsInOrder& calls, settings::ModuleContext& context, const QString& procedure,
                 const QVariantList& values, const CalledFor& target, const QString& tag,
                 const ObjectFailure& failure, const std::optional<QString>& value,
                 bool after_previous) {
  context.DM().qrExec().Close();
  calls.Call(
      procedure, values,
      [&host = context.Host(), &window = context.Window(), target, tag, failure,
       value](const data::DataError* error) {
        // On an error the tag is not written, so a failed object keeps its old tag.
        if (error) {
          failure.ReportTo(window, target.name, *error);
          return;
        }
        target.object->SetTagName(tag);
        if (value) target.object->SetTagValue(*value);
        host.UpdateObject(target.position, *target.object);
      },
      after_previous);
}

// Registration lets IsSetAside route its log lines through the innermost CallsInOrder.
CallsInOrder::CallsInOrder(data::TDM& dm) : dm_(dm) { EnterCalls(this); }

CallsInOrder::~CallsInOrder() {
  try {
    // Held shows are passed to Show first, so the Flush below runs them after the outcomes of all
    // calls.
    for (auto& show : StopHolding()) Show(std::move(show));
    Flush();
  } catch (...) {
  }
  // This is outside the try, so deregistration happens even when Flush throws.
  LeaveCalls(this);
}

long long CallsInOrder::Call(const QString& name, const QVariantList& values,
                             std::function<void(const data::DataError*)> done,
                             bool after_previous) {
  // Calls are numbered from 1 in the order they are made; sent_ is always the newest number.
  const long long call = ++sent_;
  dm_.CallProcedureLater(
      name, values,
      [this, call, done = std::move(done)](const data::DataError* error) {
        // Shows queued before this call run ahead of done; shows tagged with this call run after
        // it. Example: call 1 is made, Show A is tagged 1, then call 2 is made. When call 1
        // settles, ShowUpTo(0) runs nothing, done runs, then ShowUpTo(1) runs A.
        ShowUpTo(call - 1);
        settled_ = call;
        done(error);
        ShowUpTo(call);
      },
      after_previous);
  return call;
}

void CallsInOrder::Await(long long call) {
  // Each answered call runs its callback, which advances settled_. The loop also stops when
  // AwaitOldestCall returns false.
  while (settled_ < call && dm_.AwaitOldestCall()) {
  }
}

void CallsInOrder::Send() { dm_.SendCalls(); }

void CallsInOrder::HoldShows() { holding_ = true; }

std::vector<std::function<void()>> CallsInOrder::StopHolding() {
  holding_ = false;
  std::vector<std::function<void()>> held;
  held.swap(held_);
  return held;
}

void CallsInOrder::Show(std::function<void()> show) {
  // While holding, shows bypass the waiting queue entirely.
  if (holding_) {
    held_.push_back(std::move(show));
    return;
  }
  // A show runs at once only when no call is unanswered and nothing is queued; otherwise it would
  // overtake earlier queued shows.
  if (settled_ == sent_ && waiting_.empty()) {
    show();
    return;
  }
  // Tagged with sent_, so it runs once the newest call made so far has settled.
  waiting_.emplace_back(sent_, std::move(show));
}

void CallsInOrder::Report(settings::WindowState& window, const ObjectFailure& failure,
                          const QString& name, const std::exception& error) {
  // The message is copied now because error is only referenced during this call; the deferred
  // report rebuilds a DataError from the text.
  const QString message = ErrorMessage(error);
  Show([&window, failure, name, message] {
    failure.ReportTo(window, name, data::DataError(message));
  });
}

void CallsInOrder::Flush() {
  dm_.FlushCalls();
  // settled_ is forced to sent_ so that shows tagged with calls whose callback never ran are still
  // released here.
  settled_ = sent_;
  ShowUpTo(sent_);
}

void CallsInOrder::ShowUpTo(long long settled) {
  // Tags never decrease because sent_ only grows, so stopping at the first larger tag is enough.
  while (!waiting_.empty() && waiting_.front().first <= settled) {
    auto show = std::move(waiting_.front().second);
    waiting_.pop_front();
    show();
  }
}

bool IsParcelName(const QString& name) { return name.contains(QLatin1Char('/')); }

// "12/5" gives block "12" and parcel "5"; missing parts come back empty through
// QStringList::value.
BlockParcel ParseBlockParcel(const QString& name) {
  const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
  return {parts.value(0), parts.value(1)};
}

// A null Ref gives false here, although a scan treats it as every layer.
bool SelectsLayers(const host::Ref<host::ICadEnumSet>& set) { return set && set->Count() > 0; }

int RenewLayer(settings::ModuleContext& context, const QString& name, int colour) {
  host::CadLayerManagerMC& layers = context.Layers();
  const int old_index = layers.FindLayer(name);
  bool held = false;
  // Only indices above 0 are deleted, so layer 0 is never removed.
  if (old_index > 0) {
    // This is checked before DeleteLayer, while the old index still identifies the layer the sets
    // hold.
    held = context.sets.HoldsLayer(old_index);
    layers.DeleteLayer(old_index, -1);
  }
  const int index = layers.AddLayer(name, colour);
  // The sets are rebuilt after AddLayer, so they can pick up the new index.
  if (held) context.BuildLayerSets();
  return index;
}

void StampTag(host::CadSObj& host, int position, host::ICadObj& object, const QString& tag_name,
              const QString& tag_value) {
  object.SetTagName(tag_name);
  object.SetTagValue(tag_value);
  host.UpdateObject(position, object);
}

bool SheetsFromCentroid(settings::ModuleContext& context) {
  data::Dataset& settings_row = context.DM().tblListeLayer();
  // A closed or empty settings row means the setting is off, rather than reading a field that is
  // not there.
  if (!settings_row.Active() || settings_row.IsEmpty()) return false;
  return settings_row.FieldByName(QStringLiteral("PAFTAAGIRLIKMERKEZI")).toBool();
}

void ReportRowsWithoutNeighbourhood(settings::ModuleContext& context, const QString& text) {
  data::Dataset& counts = context.DM().qrSorgu();
  // qrSorgu is a shared dataset, so it is closed before reopening it for this query and closed
  // again afterwards.
  counts.Close();
  counts.Open(QStringLiteral("CountWithoutNeighbourhood"));
  const int blocks = counts.FieldByName(QStringLiteral("ADA")).toInt();
  const int parcels = counts.FieldByName(QStringLiteral("PARSEL")).toInt();
  counts.Close();
  // text takes blocks as %1 and parcels as %2; nothing is logged when both are zero.
  if (blocks > 0 || parcels > 0) context.Window().AddLog(text.arg(blocks).arg(parcels));
}

QString LayerNameOf(settings::ModuleContext& context, const host::ICadObj& object) {
  return context.Layers().GetLayer(object.GetLayerIndex())->GetName();
}

}  // namespace parvex::cadastre
