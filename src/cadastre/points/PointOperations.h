#pragma once

namespace parvex::settings {
struct ModuleContext;
}

/// \file
/// The point and accuracy operations and what their buttons do. Those that throw leave the
/// message to their registry line, which shows the failure with the operation's prefix.
namespace parvex::cadastre {

/// "Noktaları Yaz": rebuilds the point registry (`tblKoordinat`, `tblKoorParsel`) from the
/// drawing. Corner phase: every vertex of every new parcel and block outline is matched with the
/// new points within 0.01 of it (distance rounded to the millimetre), each registered with the
/// field-measured and digitised points at the same place (coordinates equal to the centimetre,
/// or the digitised point whose position-error circle holds the vertex), listed as a corner of
/// its outline and tagged "PARSELNOKTA"; a vertex without a point gets a circle on "NOKTA_HATA"
/// and a log line. Then the block points (detail points naming the block within 35 m of it,
/// control points "P…"/"N…") and the control points no block reached (block "000").
///
/// Only points registered by this run are skipped by the later phases; tags left by an earlier
/// run take no part. A point whose number the registry cannot hold (longer than its column, or
/// a detail point's number that names no block) is set aside: a log line names its layer,
/// name and drawing position, it is neither written nor tagged, and the run goes on. Any other
/// failure stops the run with "Nokta işleminde hata oluştu.." + the reason; what was written
/// before stays.
void WritePoints(settings::ModuleContext& context);

/// "MK İçin Daire At": a circle of the maximum position error around every digitised point, on
/// the point's own layer, per digitisation role with a positive stored value; tacheometric
/// points take the staff-reading rule when "Takeometrik için MİR kullan" is checked. Each circle
/// is tagged "MKDAIRE" with its point's name; the tagged circles of an earlier run are removed
/// first.
void DrawPositionErrorCircles(settings::ModuleContext& context);

/// "Seçilen Noktalara Ata": writes the scale of "Ölçek" and the "Meskun" flag into the new
/// parcels matched with the old parcels whose points the user selects. A selected point whose
/// name holds no "ada/parsel" is set aside (a log line names its layer, name and drawing
/// position) and the others are updated.
void AssignScaleAndSettlement(settings::ModuleContext& context);

/// "Eski Parsellere Nokta At": renews the old-parcel point layer with one point, named like the
/// area, at the centroid of every old-parcel area; the layer sets are rebuilt afterwards.
void GenerateOldParcelPoints(settings::ModuleContext& context);

/// "İç/Dış Alan Oku": stores the (absolute) area of every named outline of "TCV_ICALAN" /
/// "TCV_DISALAN" as IcAlan / DisAlan of the parcel it names, a new one with "Yeni Ada/Parsel
/// den" checked, else the new parcels matched with the old land-register parcel it names.
void ReadInsideOutsideAreas(settings::ModuleContext& context);

}  // namespace parvex::cadastre
