#pragma once

#include <QString>
#include <functional>

#include "host/HostTypes.h"

namespace parvex::settings {

class RoleControls;

/// The host sets that filter the operations' scans: one LayerSet (layer indices) per role or
/// group of roles, the one-kind sets, the all-layers set, and the sheet layer set of the layer
/// list load. An empty LayerSet as a scan filter means every layer.
///
/// `PreparedFlag` is true when the sets reflect the role controls as they were at the last
/// complete build. It does not notice later edits of the controls; saving the settings
/// rebuilds, refreshing the layers clears it.
struct LayerSets {
  // Multi-layer roles: the index of every checked layer.
  host::Ref<host::ICadEnumSet> YeniAda;         ///< new blocks (`YENIADA`)
  host::Ref<host::ICadEnumSet> EskiParselAlan;  ///< old-parcel areas (`ESKIPARSELALAN`)
  host::Ref<host::ICadEnumSet> YeniParsel;      ///< new parcels (`YENIPARSEL`)
  host::Ref<host::ICadEnumSet> KomsuAlan;       ///< neighbour areas (`KOMSUALAN`)
  host::Ref<host::ICadEnumSet> Yapi;            ///< buildings (`YAPI`)
  host::Ref<host::ICadEnumSet> Irtifak;         ///< easements (`IRTIFAK`)
  // Single-layer roles: the looked-up index, -1 when the text names no layer.
  host::Ref<host::ICadEnumSet> EskiMahalle;  ///< old neighbourhood (`ESKIMAHALLE`)
  host::Ref<host::ICadEnumSet> YeniMahalle;  ///< new neighbourhood (`YENIMAHALLE`)
  host::Ref<host::ICadEnumSet> EskiParsel;   ///< old-parcel points (`ESKIPARSEL`)
  // Point roles: the indices greater than 0 of the seven `SAY…` and the three `OLC…` roles.
  host::Ref<host::ICadEnumSet> Say;  ///< digitisation points
  host::Ref<host::ICadEnumSet> Olc;  ///< field-measurement points
  // Object-kind sets.
  host::Ref<host::ICadEnumSet> OutlineKinds;  ///< {7}
  host::Ref<host::ICadEnumSet> PointKinds;    ///< {1}
  host::Ref<host::ICadEnumSet> TextKinds;     ///< {5}
  host::Ref<host::ICadEnumSet> SheetKinds;    ///< {11}
  host::Ref<host::ICadEnumSet> CircleKinds;   ///< {3}
  host::Ref<host::ICadEnumSet> AllLayers;     ///< no set: every layer (see `Variant`)
  /// The sheet-index layers ("PINDEX…", "PİNDEX…"); rebuilt by the layer list load, not by
  /// `Build`.
  host::Ref<host::ICadEnumSet> SheetLayerSet;

  bool PreparedFlag = false;

  /// Builds every set above but the sheet layer set, in a fixed order: first `post_pending`
  /// (posts unposted edits of the settings row; may be empty), then the six multi-layer roles
  /// (new blocks, old-parcel areas, new parcels, neighbour areas, buildings, easements), the
  /// three single-layer roles (old and new neighbourhood, old-parcel points; the index is added
  /// even when it is -1), the digitisation and field-measurement points (each combo's index
  /// only when greater than 0, so layer 0 never counts), the kind sets, the all-layers set.
  /// Each new set replaces the previous one as soon as it is made. Sets `PreparedFlag` at the
  /// end.
  ///
  /// \throws host::HostError (or what `post_pending` throws) when a call fails: the sets made
  /// so far stay, the others keep their previous value, and `PreparedFlag` is cleared, since the
  /// sets no longer come from one build.
  void Build(host::CadSObj& host, const host::CadLayerManagerMC& layers,
             const RoleControls& controls, const std::function<void()>& post_pending = {});

  /// The LayerSet of a role column (`"YENIADA"`, `"ESKIMAHALLE"`, ...); `"SAY"` and `"OLC"` for
  /// the two point sets. Empty Ref for any other name.
  host::Ref<host::ICadEnumSet> LayerSet(const QString& role) const;

  /// True when a role set or the sheet layer set holds the layer `index`: such a set must be
  /// built again when that layer is removed.
  bool HoldsLayer(int index) const;

  /// The set in the value form scans take. A set that holds no layer (a role that names no
  /// layer) selects no layer: its value is {-1}, which matches nothing. An empty Ref (such as
  /// `AllLayers`) gives the empty value, which the host reads as every layer.
  static host::EnumSetVariant Variant(const host::Ref<host::ICadEnumSet>& set);
  /// The value form of a set for which an empty set means every layer (the sheet layer set, or
  /// a set an operation builds empty on purpose).
  static host::EnumSetVariant VariantOrAll(const host::Ref<host::ICadEnumSet>& set);

  /// Releases every set, the sheet layer set too, and clears `PreparedFlag`.
  void ReleaseAll();
};

}  // namespace parvex::settings
