/*
 * Records each structure drawn as a quality text with one `spMuhdesatYaz` call. For every quality
 * text, it finds the new-parcel outline around the text's point and takes the block and parcel
 * from that outline's name. It then gathers the owner, identity, year and locality texts inside
 * the same outline and adds the neighbourhood id found at the point. StructureLayers resolves the
 * layer indexes once from the window's boxes. Name parsing and text reading run inside a set-aside
 * guard, so a bad parcel name or year skips only that structure.
 */
#include "cadastre/labels/ReadStructureTexts.h"

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "cadastre/labels/LabelTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = labels::text;

namespace {

/// The layer index of each kind of structure text; -1 for a kind whose box is unchecked or
/// whose layer the drawing lacks.
struct StructureLayers {
  // -1 never equals a real layer index, so ReadParcelTexts ignores kinds left at -1.
  int owner = -1, year = -1, quality = -1, identity = -1, locality = -1;

  static StructureLayers Of(settings::ModuleContext& context) {
    settings::WindowState& window = context.Window();
    auto index = [&](const QString& box, const QString& control) {
      // An unchecked box gives -1 without looking up its layer.
      if (!window.IsChecked(box)) return -1;
      return context.Layers().FindLayer(window.Roles().Text(control));
    };
    StructureLayers layers;
    layers.owner = index(settings::ctl::cbMuhMalik, QStringLiteral("cxLYRMUHMALIK"));
    layers.identity = index(settings::ctl::cbTcKimlik, QStringLiteral("cxLYRTCKIMLIK"));
    layers.year = index(settings::ctl::cbMuhYil, QStringLiteral("cxLYRMUHYIL"));
    layers.quality = index(settings::ctl::cbMuhNitelik, QStringLiteral("cxLYRMUHNITELIK"));
    layers.locality = index(settings::ctl::cbMuhMevki, QStringLiteral("cxLYRMUHMEVKI"));
    return layers;
  }
  /// The layers of the owner, identity, year and locality texts.
  host::Ref<host::ICadEnumSet> OtherSet(host::CadSObj& host) const {
    auto set = host.CreateEnumSet();
    // Quality is left out, since its texts drive the scan rather than fill the record.
    for (int layer : {owner, identity, year, locality}) {
      if (layer >= 0) set->Add(layer);
    }
    return set;
  }
};

/// What the other structure texts inside one parcel say.
struct StructureRecord {
  QString owner, identity, locality;
  QVariant year;  ///< NULL when no year text was found
  QString year_text;
  bool year_found = false;
};

StructureRecord ReadParcelTexts(settings::ModuleContext& context, const host::ICadObj& parcel,
                                const StructureLayers& layers,
                                const host::Ref<host::ICadEnumSet>& other_set) {
  StructureRecord record;
  // With no other kind chosen, the record stays empty and `year_found` stays false, so YearOf is
  // never called.
  if (other_set->Count() == 0) return record;
  host::CadSObj& host = context.Host();
  auto text = host.CreateObjectHolder();
  auto region = parcel.GetRegion();
  ScopedScan scan(host, region.get(), other_set->AsVariant(), context.sets.TextKinds->AsVariant());
  while (scan.Next(*text)) {
    // The scan can deliver texts whose point lies outside the outline itself, so each point is
    // tested. Later texts of a kind overwrite earlier ones, and since the tests are separate ifs,
    // two kinds sharing a layer both take one text.
    if (!parcel.ContainsPoint(*host.GetTextPoint(*text))) continue;
    const int layer = text->GetLayerIndex();
    if (layer == layers.owner) record.owner = text->GetText();
    if (layer == layers.year) {
      record.year_text = text->GetText();
      record.year_found = true;
    }
    if (layer == layers.identity) record.identity = text->GetText();
    if (layer == layers.locality) record.locality = text->GetText();
  }
  return record;
}

/// The year of a year text: a whole number as written. \throws BadInput otherwise.
QVariant YearOf(const QString& year_text, const QString& parcel_name) {
  bool ok = false;
  // Surrounding blanks are ignored. " 1985" gives 1985, while "85a" or an empty year text fails
  // and throws.
  const int year = year_text.trimmed().toInt(&ok);
  if (!ok) {
    throw BadInput(text::kYearNotANumber + year_text + text::kInParcel + parcel_name +
                   QLatin1Char(')'));
  }
  return year;
}

/// The parcel outline holding the point, left in `parcel`; false when none does.
bool ParcelHolding(settings::ModuleContext& context, const host::ICadCoor& point,
                   host::ICadObj& parcel) {
  host::CadSObj& host = context.Host();
  auto at_point = host.RegionAtPoint(point);
  ScopedScan parcels(host, at_point.get(), settings::LayerSets::Variant(context.sets.YeniParsel),
                     context.sets.OutlineKinds->AsVariant());
  while (parcels.Next(parcel)) {
    // Only an outline that truly contains the point counts, and the first one delivered wins.
    if (parcel.ContainsPoint(point)) return true;
  }
  return false;
}

}  // namespace

void ReadStructureTexts(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  const StructureLayers layers = StructureLayers::Of(context);
  // Without a quality layer index above 0, no structure can be found, so nothing is recorded.
  if (layers.quality <= 0) return;
  const auto other_set = layers.OtherSet(host);
  auto quality_set = host.CreateEnumSet();
  quality_set->Add(layers.quality);
  NeighbourhoodLookup neighbourhood(context);
  auto quality = host.CreateObjectHolder();
  auto parcel = host.CreateObjectHolder();
  CallsInOrder calls(context.DM());
  ScopedScan qualities(host, nullptr, quality_set->AsVariant(),
                       context.sets.TextKinds->AsVariant());
  while (qualities.Next(*quality)) {
    const QString quality_text = quality->GetText();
    auto point = host.GetTextPoint(*quality);
    // A text outside every new parcel, or one with empty text, gives no call.
    if (!ParcelHolding(context, *point, *parcel) || quality_text.isEmpty()) continue;
    // A structure whose parcel or year cannot be read is set aside, named by its quality text.
    BlockParcel number;
    StructureRecord record;
    // The lambda's BadInput is caught by SetAsideOnError; a false return means this structure was
    // set aside.
    if (!SetAsideOnError(calls, context, *quality, host.GetScanPosition(), [&] {
          const QString name = parcel->GetName();
          if (!name.contains(QLatin1Char('/'))) {
            throw BadInput(text::kParcelNameWithoutSlash + name);
          }
          // The name was checked for "/" first, so ParseBlockParcel receives a name like "101/5".
          number = ParseBlockParcel(name);
          record = ReadParcelTexts(context, *parcel, layers, other_set);
          // The year is parsed only when a year text was found; otherwise `record.year` stays
          // NULL.
          if (record.year_found) record.year = YearOf(record.year_text, name);
        })) {
      continue;
    }
    // This lookup sits outside the guard, so its failure ends the whole run rather than setting
    // one structure aside.
    const QString& id = neighbourhood.At(*point);
    // The argument order must match the procedure's parameters. A missing kind is passed as an
    // empty string, and a missing year as NULL.
    context.DM().CallProcedure(QStringLiteral("spMuhdesatYaz"),
                               {id, number.block, number.parcel, record.owner, record.identity,
                                quality_text, record.year, record.locality});
  }
}

}  // namespace parvex::cadastre
