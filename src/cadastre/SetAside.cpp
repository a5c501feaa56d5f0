/*
 * Finds the outlines that operations must pass over and logs each once. On the first scan question
 * of a run, the YeniAda, YeniParsel and Yapi roles are scanned for faulty rings. For the last two,
 * names carried by several outlines within one neighbourhood are also flagged. SetAsideRun owns
 * the module-wide open_run for one host. ScopedScan::Next asks IsSetAside at each position and
 * skips flagged ones. The first skip of an object writes a log line, routed through the innermost
 * registered CallsInOrder when calls are in flight, so it keeps call order.
 */
#include "cadastre/SetAside.h"

#include <QStringList>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/SetAsideTexts.h"
#include "geometry/RingCheck.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/LayerSets.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = set_aside::text;

// An object is described by its layer, its name when that is not blank, and its drawing position.
QString ObjectPlace(settings::ModuleContext& context, const host::ICadObj& object, int position) {
  const QString layer = LayerNameOf(context, object);
  const QString name = object.GetName();
  if (name.trimmed().isEmpty()) return text::kUnnamedObject.arg(layer, QString::number(position));
  return text::kNamedObject.arg(layer, name, QString::number(position));
}

// Empty prefix, so the line reads: place, then kSetAside, then the error message.
ObjectFailure SetAsideFailure() { return ObjectFailure::Log({}, text::kSetAside); }

bool SetAsideOnError(CallsInOrder& calls, settings::ModuleContext& context,
                     const host::ICadObj& object, int position, const std::function<void()>& act) {
  // done stays false when act threw, because the assignment after act is skipped; ForOneObject has
  // then queued the report.
  bool done = false;
  ForOneObject(calls, context.Window(), SetAsideFailure(), ObjectPlace(context, object, position),
               [&] {
                 act();
                 done = true;
               });
  return done;
}

int RemoveTagged(host::CadSObj& host, const host::Ref<host::ICadEnumSet>& kinds,
                 const QString& tag) {
  // Removed once the scan has ended: the scan never delivers from a drawing it changed.
  std::vector<std::pair<int, host::Ref<host::ICadObj>>> found;
  {
    auto holder = host.CreateObjectHolder();
    // Next skips set-aside objects, so this never removes an object the run has flagged.
    ScopedScan scan(host, nullptr, host::EnumSetVariant{}, settings::LayerSets::Variant(kinds));
    while (scan.Next(*holder)) {
      if (holder->GetTagName() != tag) continue;
      found.emplace_back(host.GetScanPosition(), holder);
      // A fresh holder keeps the stored Ref pointing at the matched object instead of being
      // refilled.
      holder = host.CreateObjectHolder();
    }
  }
  for (const auto& [position, object] : found) host.DeleteObject(position, *object);
  return static_cast<int>(found.size());
}

namespace {

std::vector<geometry::RingVertex> VerticesOf(const host::ICadPline& ring) {
  std::vector<geometry::RingVertex> vertices;
  const int count = ring.VertexCount();
  vertices.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto v = ring.GetVertex(i);
    vertices.push_back({v->GetX(), v->GetY()});
  }
  return vertices;
}

// kNone maps to an empty string, which OutlineFaultOf treats as no fault.
QString RingFaultText(geometry::RingFault fault) {
  switch (fault) {
    case geometry::RingFault::kNone:
      return {};
    case geometry::RingFault::kTooFewVertices:
      return text::kTooFewVertices;
    case geometry::RingFault::kNoArea:
      return text::kNoArea;
    case geometry::RingFault::kSelfIntersecting:
      return text::kSelfIntersecting;
  }
  return {};
}

}  // namespace

QString OutlineFaultOf(const host::ICadObj& object) {
  // Flags with the lowest bit clear (even values) are reported as open; only odd values go on to
  // the ring checks.
  if (object.GetFlags() % 2 == 0) return text::kOpen;
  auto poly = object.GetComplexPoly();
  auto outers = poly->OuterRings();
  // More than one outer ring is reported as several parts; zero outer rings as too few vertices.
  if (outers->Count() > 1) return text::kSeveralParts;
  if (outers->Count() == 0) return text::kTooFewVertices;
  auto holes = poly->HoleRings();
  // One index covers outer rings first, then holes. With 1 outer ring and 2 holes, i=0 is the
  // outer ring and i=1,2 are holes 0 and 1. The first faulty ring decides the reason.
  for (int i = 0; i < outers->Count() + holes->Count(); ++i) {
    auto ring = i < outers->Count() ? outers->Item(i) : holes->Item(i - outers->Count());
    const QString fault = RingFaultText(geometry::CheckRing(VerticesOf(*ring)));
    if (!fault.isEmpty()) return fault;
  }
  return {};
}

/// The set-aside objects of the open run, by drawing position.
struct SetAsideRun::Objects {
  struct Entry {
    QString layer;
    QString name;
    QString reason;
    // Set once this object's log line is written, so each object is reported once per run.
    bool named = false;
  };

  settings::ModuleContext* context = nullptr;
  host::CadSObj* host = nullptr;
  // found means Find has been attempted for this run. finding is true only while Find's own scans
  // run.
  bool found = false;
  bool finding = false;
  std::unordered_map<int, Entry> by_position;
  std::unordered_set<int> named;  ///< named by an operation that set it aside itself

  void Find();
  void FindIn(const host::Ref<host::ICadEnumSet>& role, bool one_row_per_name);
  QString NeighbourhoodOf(const host::ICadObj& object);
};

namespace {
/// The run open now (one thread: operations never run side by side).
std::unique_ptr<SetAsideRun::Objects> open_run;
/// The calls in flight, innermost last.
std::vector<CallsInOrder*> calls_in_flight;
}  // namespace

QString SetAsideRun::Objects::NeighbourhoodOf(const host::ICadObj& object) {
  // With the box off, every outline of a name falls into one group, regardless of neighbourhood.
  if (!context->Window().IsChecked(settings::ctl::cxMahGeo)) return {};
  const auto outlines =
      OutlinesHolding(*context, context->sets.YeniMahalle, *object.GetPline()->Centroid());
  // The tag value of the last outline holding the centroid is used; when none holds it, the value
  // is empty.
  return outlines.empty() ? QString() : outlines.back()->GetTagValue();
}

void SetAsideRun::Objects::FindIn(const host::Ref<host::ICadEnumSet>& role, bool one_row_per_name) {
  // A role that selects no layer is skipped rather than being scanned across every layer.
  if (!SelectsLayers(role)) return;
  const auto layers = settings::LayerSets::Variant(role);
  const auto kinds = settings::LayerSets::Variant(context->sets.OutlineKinds);
  auto holder = host->CreateObjectHolder();
  // First the faulty outlines and how often each name occurs among the sound ones.
  std::unordered_map<QString, int> name_count;
  {
    ScopedScan scan(*host, nullptr, layers, kinds);
    while (scan.Next(*holder)) {
      const int position = host->GetScanPosition();
      // Positions flagged under an earlier role are skipped, so an object keeps its first reason.
      if (by_position.count(position)) continue;
      const QString name = holder->GetName();
      // Faulty outlines are flagged at once and never counted, so they cannot become duplicate
      // carriers.
      if (QString fault = OutlineFaultOf(*holder); !fault.isEmpty()) {
        by_position.emplace(position,
                            Entry{LayerNameOf(*context, *holder), name, std::move(fault)});
      } else if (!name.isEmpty()) {
        ++name_count[name];
      }
    }
  }
  if (!one_row_per_name) return;
  // Then the names carried twice, within one neighbourhood.
  struct Carrier {
    int position;
    QString layer;
  };
  std::map<std::pair<QString, QString>, std::vector<Carrier>> carriers;
  {
    // A second scan is needed because name_count is complete only after the first; only names
    // counted twice or more are grouped.
    ScopedScan scan(*host, nullptr, layers, kinds);
    while (scan.Next(*holder)) {
      const int position = host->GetScanPosition();
      if (by_position.count(position)) continue;
      const QString name = holder->GetName();
      if (name.isEmpty() || name_count[name] < 2) continue;
      // Groups are keyed by name and neighbourhood, so the same name in two different
      // neighbourhoods gives two groups of one.
      carriers[{name, NeighbourhoodOf(*holder)}].push_back(
          {position, LayerNameOf(*context, *holder)});
    }
  }
  for (const auto& [key, group] : carriers) {
    // Groups of one are not duplicates and stay unflagged.
    if (group.size() < 2) continue;
    QStringList positions;
    for (const Carrier& carrier : group) positions << QString::number(carrier.position);
    // Every carrier gets the same reason, with the group's size and all its positions, for example
    // 3 and "4, 9, 17".
    const QString reason =
        text::kDuplicateName.arg(group.size()).arg(positions.join(QStringLiteral(", ")));
    for (const Carrier& carrier : group) {
      by_position.emplace(carrier.position, Entry{carrier.layer, key.first, reason});
    }
  }
}

void SetAsideRun::Objects::Find() {
  // found is set before the try, so a Find that throws is not retried on the next question.
  found = true;
  // While finding is true, IsSetAside answers false, so the ScopedScans inside Find do not ask for
  // Find again and deliver every object.
  finding = true;
  try {
    // A block may be drawn in several outlines of one name (a block cut by a stream): each
    // holds its own parcels. A parcel or building row stands for one outline.
    FindIn(context->sets.YeniAda, false);
    FindIn(context->sets.YeniParsel, true);
    FindIn(context->sets.Yapi, true);
  } catch (...) {
    finding = false;
    throw;
  }
  finding = false;
}

SetAsideRun::SetAsideRun(settings::ModuleContext& context) {
  host::CadSObj* host = &context.Host();
  // A run already open for this host is reused without ownership, so nested runs share one set of
  // findings and only the outermost one clears it.
  if (open_run && open_run->host == host) return;
  open_run = std::make_unique<Objects>();
  open_run->context = &context;
  open_run->host = host;
  owner_ = true;
}

SetAsideRun::~SetAsideRun() {
  // Only the owner clears open_run; a nested instance leaves the outer run in place.
  if (owner_) open_run.reset();
}

void EnterCalls(CallsInOrder* calls) { calls_in_flight.push_back(calls); }

// std::erase removes every entry equal to calls.
void LeaveCalls(CallsInOrder* calls) { std::erase(calls_in_flight, calls); }

// Returns true the first time a position is named in the open run for this host, and false
// afterwards; with no matching run, every call counts as first.
bool FirstNaming(const host::CadSObj& host, int position) {
  SetAsideRun::Objects* run = open_run.get();
  if (!run || run->host != &host) return true;
  return run->named.insert(position).second;
}

bool IsSetAside(host::CadSObj& host) {
  SetAsideRun::Objects* run = open_run.get();
  if (!run || run->host != &host || run->finding) return false;
  // The findings are computed on the first question of the run, during the first scan that asks.
  if (!run->found) run->Find();
  if (run->by_position.empty()) return false;
  // GetScanPosition gives the position of the object the current scan has just delivered.
  const auto entry = run->by_position.find(host.GetScanPosition());
  if (entry == run->by_position.end()) return false;
  SetAsideRun::Objects::Entry& object = entry->second;
  if (!object.named) {
    object.named = true;
    const QString position = QString::number(entry->first);
    const QString place = object.name.trimmed().isEmpty()
                              ? text::kUnnamedObject.arg(object.layer, position)
                              : text::kNamedObject.arg(object.layer, object.name, position);
    settings::WindowState& window = run->context->Window();
    // The line is built now and captured by value, so a queued show does not depend on the run
    // still existing when it runs.
    auto report = [&window, line = place + text::kSetAside + object.reason] {
      window.ReportFailure(settings::WindowState::Shown::Log, line);
    };
    // With no calls in flight the line is written at once; otherwise it waits behind the outcomes
    // of the calls made so far in the innermost CallsInOrder.
    if (calls_in_flight.empty()) {
      report();
    } else {
      calls_in_flight.back()->Show(report);
    }
  }
  return true;
}

}  // namespace parvex::cadastre
