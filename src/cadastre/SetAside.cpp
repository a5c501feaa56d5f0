#include "cadastre/SetAside.h"

#include <QStringList>
#include <map>
#include <unordered_map>
#include <vector>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "geometry/RingCheck.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/LayerSets.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text {
/// "Not worked on: layer PARSEL, name '101/1', position 12: its outline crosses itself".
inline const QString kSetAside = QStringLiteral("İşlenmeyen nesne: tabaka %1, ad %2, konum %3: %4");
inline const QString kQuotedName = QStringLiteral("'%1'");
inline const QString kNoName = QStringLiteral("yok");
inline const QString kOpen = QStringLiteral("sınırı kapalı değil");
inline const QString kTooFewVertices = QStringLiteral("sınırında üçten az farklı köşe var");
inline const QString kNoArea = QStringLiteral("sınırı bir alan çevrelemiyor");
inline const QString kSelfIntersecting = QStringLiteral("sınırı kendini kesiyor");
inline const QString kSeveralParts = QStringLiteral("birden çok parçadan oluşuyor");
inline const QString kDuplicateName =
    QStringLiteral("aynı ad aynı mahallede %1 nesnede var (konumlar: %2)");
}  // namespace text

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
  if (object.GetFlags() % 2 == 0) return text::kOpen;
  auto poly = object.GetComplexPoly();
  auto outers = poly->OuterRings();
  if (outers->Count() > 1) return text::kSeveralParts;
  if (outers->Count() == 0) return text::kTooFewVertices;
  auto holes = poly->HoleRings();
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
    bool named = false;
  };

  settings::ModuleContext* context = nullptr;
  host::CadSObj* host = nullptr;
  bool found = false;
  bool finding = false;
  std::unordered_map<int, Entry> by_position;

  void Find();
  void FindIn(const host::Ref<host::ICadEnumSet>& role);
  QString NeighbourhoodOf(const host::ICadObj& object);
};

namespace {
/// The run open now (one thread: operations never run side by side).
std::unique_ptr<SetAsideRun::Objects> open_run;
}  // namespace

QString SetAsideRun::Objects::NeighbourhoodOf(const host::ICadObj& object) {
  if (!context->Window().IsChecked(settings::ctl::cxMahGeo)) return {};
  const auto outlines =
      OutlinesHolding(*context, context->sets.YeniMahalle, *object.GetPline()->Centroid());
  return outlines.empty() ? QString() : outlines.back()->GetTagValue();
}

void SetAsideRun::Objects::FindIn(const host::Ref<host::ICadEnumSet>& role) {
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
      if (by_position.count(position)) continue;
      const QString name = holder->GetName();
      if (QString fault = OutlineFaultOf(*holder); !fault.isEmpty()) {
        by_position.emplace(position,
                            Entry{LayerNameOf(*context, *holder), name, std::move(fault)});
      } else if (!name.isEmpty()) {
        ++name_count[name];
      }
    }
  }
  // Then the names carried twice, within one neighbourhood.
  struct Carrier {
    int position;
    QString layer;
  };
  std::map<std::pair<QString, QString>, std::vector<Carrier>> carriers;
  {
    ScopedScan scan(*host, nullptr, layers, kinds);
    while (scan.Next(*holder)) {
      const int position = host->GetScanPosition();
      if (by_position.count(position)) continue;
      const QString name = holder->GetName();
      if (name.isEmpty() || name_count[name] < 2) continue;
      carriers[{name, NeighbourhoodOf(*holder)}].push_back(
          {position, LayerNameOf(*context, *holder)});
    }
  }
  for (const auto& [key, group] : carriers) {
    if (group.size() < 2) continue;
    QStringList positions;
    for (const Carrier& carrier : group) positions << QString::number(carrier.position);
    const QString reason =
        text::kDuplicateName.arg(group.size()).arg(positions.join(QStringLiteral(", ")));
    for (const Carrier& carrier : group) {
      by_position.emplace(carrier.position, Entry{carrier.layer, key.first, reason});
    }
  }
}

void SetAsideRun::Objects::Find() {
  found = true;
  finding = true;
  try {
    FindIn(context->sets.YeniAda);
    FindIn(context->sets.YeniParsel);
    FindIn(context->sets.Yapi);
  } catch (...) {
    finding = false;
    throw;
  }
  finding = false;
}

SetAsideRun::SetAsideRun(settings::ModuleContext& context) {
  host::CadSObj* host = &context.Host();
  if (open_run && open_run->host == host) return;
  open_run = std::make_unique<Objects>();
  open_run->context = &context;
  open_run->host = host;
  owner_ = true;
}

SetAsideRun::~SetAsideRun() {
  if (owner_) open_run.reset();
}

bool IsSetAside(host::CadSObj& host) {
  SetAsideRun::Objects* run = open_run.get();
  if (!run || run->host != &host || run->finding) return false;
  if (!run->found) run->Find();
  if (run->by_position.empty()) return false;
  const auto entry = run->by_position.find(host.GetScanPosition());
  if (entry == run->by_position.end()) return false;
  SetAsideRun::Objects::Entry& object = entry->second;
  if (!object.named) {
    object.named = true;
    const QString name = object.name.isEmpty() ? text::kNoName : text::kQuotedName.arg(object.name);
    run->context->Window().ReportFailure(
        settings::WindowState::Shown::Log,
        text::kSetAside.arg(object.layer, name, QString::number(entry->first), object.reason));
  }
  return true;
}

}  // namespace parvex::cadastre
