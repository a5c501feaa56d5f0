/*
 * Finds the neighbourhood id at points of the drawing and records parcel numbers per
 * neighbourhood. OutlinesHolding scans the region at a point for outlines of given layers and
 * kinds, and keeps those that contain the point. NeighbourhoodLookup takes its id either from such
 * an outline's tag or from a window box, and keeps the last id it found. NeighbourhoodKey brings
 * ids into one form, so ParcelKeys can compare ids that rows and the drawing write differently.
 */
#include "cadastre/Neighbourhoods.h"

#include "cadastre/OperationSupport.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

std::vector<host::Ref<host::ICadObj>> OutlinesHolding(settings::ModuleContext& context,
                                                      const host::Ref<host::ICadEnumSet>& layers,
                                                      const host::ICadCoor& point) {
  std::vector<host::Ref<host::ICadObj>> outlines;
  // Returning here, before the host is asked for a region, means a role that selects no layer
  // costs no scan.
  if (!SelectsLayers(layers)) return outlines;
  host::CadSObj& host = context.Host();
  auto region = host.RegionAtPoint(point);
  auto outline = host.CreateObjectHolder();
  ScopedScan scan(host, region.get(), settings::LayerSets::Variant(layers),
                  settings::LayerSets::Variant(context.sets.OutlineKinds));
  // Next fills the holder in place. A new holder is made only after a hit is kept, so a rejected
  // object's holder is reused and the kept ref is not filled again by the next object.
  while (scan.Next(*outline)) {
    if (!outline->ContainsPoint(point)) continue;
    outlines.push_back(outline);
    outline = host.CreateObjectHolder();
  }
  return outlines;
}

NeighbourhoodLookup::NeighbourhoodLookup(settings::ModuleContext& context, NeighbourhoodKind kind,
                                         Overlapping overlapping)
    : context_(context),
      kind_(kind),
      overlapping_(overlapping),
      from_drawing_(context.Window().IsChecked(settings::ctl::cxMahGeo)) {}

const QString& NeighbourhoodLookup::At(const host::ICadCoor& point) {
  const bool is_new = kind_ == NeighbourhoodKind::New;
  if (!from_drawing_) {
    id_ = context_.Window().Value(is_new ? settings::ctl::cxYmahAdi : settings::ctl::cxEmahAdi);
    return id_;
  }
  const auto outlines = OutlinesHolding(
      context_, is_new ? context_.sets.YeniMahalle : context_.sets.EskiMahalle, point);
  // When no outline holds the point, the id of the previous call is returned. Before any id has
  // been found it is the default-constructed id_.
  if (outlines.empty()) return id_;
  id_ = (overlapping_ == Overlapping::LastWins ? outlines.back() : outlines.front())->GetTagValue();
  return id_;
}

const QString& NeighbourhoodLookup::AtCentroid(const host::ICadObj& outline) {
  if (!from_drawing_) {
    id_ = context_.Window().Value(kind_ == NeighbourhoodKind::New ? settings::ctl::cxYmahAdi
                                                                  : settings::ctl::cxEmahAdi);
    return id_;
  }
  return At(*outline.GetPline()->Centroid());
}

QString NeighbourhoodKey(const QString& id) {
  const QString trimmed = id.trimmed();
  bool whole = false;
  const qlonglong number = trimmed.toLongLong(&whole);
  // Example: " 007 " gives "7". "12a" does not parse as a whole number, so it comes back trimmed
  // as "12a".
  return whole ? QString::number(number) : trimmed;
}

namespace {
/// Joins key parts with a control character, which none of them holds.
QString Joined(const QString& first, const QString& second) { return first + QChar(0x1F) + second; }
}  // namespace

void ParcelKeys::Insert(const QString& id, const QString& block, const QString& parcel) {
  const QString number = Joined(block, parcel);
  // The number is also stored without its neighbourhood, so Contains can answer for a parcel that
  // is asked for without an id.
  numbers_.insert(number);
  keys_.insert(Joined(NeighbourhoodKey(id), number));
}

bool ParcelKeys::Contains(const QString& id, const QString& block, const QString& parcel) const {
  const QString number = Joined(block, parcel);
  const QString key = NeighbourhoodKey(id);
  // Example: after Insert("05", "101", "3"), Contains("5", "101", "3") and Contains("", "101",
  // "3") are true, and Contains("6", "101", "3") is false.
  return key.isEmpty() ? numbers_.contains(number) : keys_.contains(Joined(key, number));
}

}  // namespace parvex::cadastre
