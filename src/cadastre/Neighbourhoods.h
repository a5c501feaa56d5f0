#pragma once

#include <QSet>
#include <QString>
#include <vector>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

/// \file
/// The neighbourhood at a point of the drawing: the one home of the rule every operation that
/// writes a neighbourhood id with its rows follows.
namespace parvex::cadastre {

/// The outlines on `layers` that hold `point`, in drawing order. Only the outlines near the point
/// are looked at; outlines a scan of the region at the point delivers merely because they are
/// near are not counted. None when `layers` selects no layer.
std::vector<host::Ref<host::ICadObj>> OutlinesHolding(settings::ModuleContext& context,
                                                      const host::Ref<host::ICadEnumSet>& layers,
                                                      const host::ICadCoor& point);

/// Which neighbourhood a lookup gives: the new one (outlines of the role "Yeni Mahalle", box
/// "Yeni Mahalle Adı") or the old one (role "Eski Mahalle", box "Eski Mahalle Adı").
enum class NeighbourhoodKind { New, Old };

/// Which outline gives the id where outlines overlap at a point.
enum class Overlapping { LastWins, FirstWins };

/// The neighbourhood id at reference points, one object after another.
///
/// With "Mahalle Bilgisini Grafikten Al" checked, the tag value of the outline holding the point
/// (the last one in drawing order when several do, or the first as `overlapping` says). When none
/// holds the point, the id found for the previous object stays. Without the check box, the key of
/// the neighbourhood box.
class NeighbourhoodLookup {
 public:
  explicit NeighbourhoodLookup(settings::ModuleContext& context,
                               NeighbourhoodKind kind = NeighbourhoodKind::New,
                               Overlapping overlapping = Overlapping::LastWins);
  /// The id at the point; also kept as the current id.
  const QString& At(const host::ICadCoor& point);
  /// The id at the centroid of an outline (found only when the id comes from the drawing).
  const QString& AtCentroid(const host::ICadObj& outline);
  const QString& Current() const { return id_; }
  /// True when the id comes from outlines in the drawing (the check box is checked).
  bool FromDrawing() const { return from_drawing_; }

 private:
  settings::ModuleContext& context_;
  NeighbourhoodKind kind_;
  Overlapping overlapping_;
  bool from_drawing_;
  QString id_;
};

/// A neighbourhood id as rows and the drawing both write it, for comparing the two: a whole
/// number without blanks or leading zeros; empty when none is known.
QString NeighbourhoodKey(const QString& id);

/// Parcel numbers of the project by neighbourhood, for "has it a row" questions: block numbers
/// repeat between neighbourhoods. A parcel asked for without a neighbourhood id has a row when
/// its number has one in any neighbourhood.
class ParcelKeys {
 public:
  void Insert(const QString& id, const QString& block, const QString& parcel);
  bool Contains(const QString& id, const QString& block, const QString& parcel) const;

 private:
  QSet<QString> keys_;
  QSet<QString> numbers_;
};

}  // namespace parvex::cadastre
