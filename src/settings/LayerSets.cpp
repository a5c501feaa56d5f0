/*
 * Turns the role controls into host sets of layer indices that filter scans, and answers lookups
 * on them. Build makes each set afresh from the controls' items, checks and texts. RoleSets pairs
 * the eleven role sets with their column names for LayerSet and HoldsLayer. Variant and
 * VariantOrAll convert a set into the value a scan takes, and differ only in what an empty set
 * means.
 */
#include "settings/LayerSets.h"

#include <array>

#include "host/CadLayerManagerMC.h"
#include "host/CadSObj.h"
#include "host/ICadEnumSet.h"
#include "settings/RoleCatalogue.h"
#include "settings/RoleControls.h"

namespace parvex::settings {

namespace {

QString Control(const QString& prefix, const QString& role) { return prefix + role; }

}  // namespace

void LayerSets::Build(host::CadSObj& host, const host::CadLayerManagerMC& layers,
                      const RoleControls& controls, const std::function<void()>& post_pending) {
  // Cleared first, so a throw anywhere below, `post_pending` included, leaves the sets marked as
  // not coming from one build.
  PreparedFlag = false;
  if (post_pending) post_pending();

  const QString multi = RoleCatalogue::kMultiPrefix;
  const QString single = RoleCatalogue::kSinglePrefix;

  const std::pair<host::Ref<host::ICadEnumSet>*, const char*> multi_roles[] = {
      {&YeniAda, "YENIADA"},
      {&EskiParselAlan, "ESKIPARSELALAN"},
      {&YeniParsel, "YENIPARSEL"},
      {&KomsuAlan, "KOMSUALAN"},
      {&Yapi, "YAPI"},
      {&Irtifak, "IRTIFAK"}};
  for (const auto& [set, role] : multi_roles) {
    *set = host.CreateEnumSet();
    const QString control = Control(multi, QString::fromLatin1(role));
    const QStringList items = controls.Items(control);
    for (int i = 0; i < items.size(); ++i) {
      // Each checked item is looked up by its caption. A list with nothing checked leaves the set
      // empty, which Variant turns into {-1}, so the scan selects no layer.
      if (controls.IsItemChecked(control, i)) (*set)->Add(layers.FindLayer(items[i]));
    }
  }

  const std::pair<host::Ref<host::ICadEnumSet>*, const char*> single_roles[] = {
      {&EskiMahalle, "ESKIMAHALLE"}, {&YeniMahalle, "YENIMAHALLE"}, {&EskiParsel, "ESKIPARSEL"}};
  for (const auto& [set, role] : single_roles) {
    *set = host.CreateEnumSet();
    (*set)->Add(layers.FindLayer(controls.Text(Control(single, QString::fromLatin1(role)))));
  }

  auto build_points = [&](host::Ref<host::ICadEnumSet>& set, const std::vector<QString>& roles) {
    set = host.CreateEnumSet();
    for (const QString& role : roles) {
      const int index = layers.FindLayer(controls.Text(Control(single, role)));
      // Skips the -1 of an unknown name and also layer 0. With every point role unset, the set
      // stays empty.
      if (index > 0) set->Add(index);
    }
  };
  build_points(Say, RoleCatalogue::DigitisationRoles());
  build_points(Olc, RoleCatalogue::FieldMeasurementRoles());

  const std::pair<host::Ref<host::ICadEnumSet>*, int> kind_sets[] = {
      {&OutlineKinds, host::kPolylineKind},
      {&PointKinds, host::kPointKind},
      {&TextKinds, host::kTextKind},
      {&SheetKinds, host::kSheetKind},
      {&CircleKinds, host::kCircleKind}};
  for (const auto& [set, kind] : kind_sets) {
    *set = host.CreateEnumSet();
    (*set)->Add(kind);
  }
  // An empty Ref, which Variant turns into the empty value the host reads as every layer.
  AllLayers.reset();

  PreparedFlag = true;
}

/// The role sets with their role names, one list for every lookup by role.
static std::array<std::pair<const host::Ref<host::ICadEnumSet>*, const char*>, 11> RoleSets(
    const LayerSets& s) {
  // Only the role sets are listed. The kind sets, AllLayers and SheetLayerSet are left out, so
  // LayerSet never returns them, and HoldsLayer checks the sheet set on its own.
  return {{{&s.YeniAda, "YENIADA"},
           {&s.EskiParselAlan, "ESKIPARSELALAN"},
           {&s.YeniParsel, "YENIPARSEL"},
           {&s.KomsuAlan, "KOMSUALAN"},
           {&s.Yapi, "YAPI"},
           {&s.Irtifak, "IRTIFAK"},
           {&s.EskiMahalle, "ESKIMAHALLE"},
           {&s.YeniMahalle, "YENIMAHALLE"},
           {&s.EskiParsel, "ESKIPARSEL"},
           {&s.Say, "SAY"},
           {&s.Olc, "OLC"}}};
}

host::Ref<host::ICadEnumSet> LayerSets::LayerSet(const QString& role) const {
  for (const auto& [set, name] : RoleSets(*this)) {
    if (role == QLatin1String(name)) return *set;
  }
  return {};
}

bool LayerSets::HoldsLayer(int index) const {
  auto holds = [index](const host::Ref<host::ICadEnumSet>& set) {
    // A set not yet built, or already released, holds nothing.
    if (!set) return false;
    for (int i = 0; i < set->Count(); ++i) {
      if (set->Item(i) == index) return true;
    }
    return false;
  };
  for (const auto& entry : RoleSets(*this)) {
    if (holds(*entry.first)) return true;
  }
  return holds(SheetLayerSet);
}

host::EnumSetVariant LayerSets::Variant(const host::Ref<host::ICadEnumSet>& set) {
  if (!set) return {};
  host::EnumSetVariant value = set->AsVariant();
  // An empty value would mean every layer to the host; {-1} makes the filter match none.
  if (value.empty()) value.push_back(-1);
  return value;
}

host::EnumSetVariant LayerSets::VariantOrAll(const host::Ref<host::ICadEnumSet>& set) {
  return set ? set->AsVariant() : host::EnumSetVariant{};
}

void LayerSets::ReleaseAll() {
  // All eighteen sets, the sheet layer set included.
  for (host::Ref<host::ICadEnumSet>* set :
       {&YeniAda, &EskiParselAlan, &YeniParsel, &KomsuAlan, &Yapi, &Irtifak, &EskiMahalle,
        &YeniMahalle, &EskiParsel, &Say, &Olc, &OutlineKinds, &PointKinds, &TextKinds, &SheetKinds,
        &CircleKinds, &AllLayers, &SheetLayerSet}) {
    set->reset();
  }
  PreparedFlag = false;
}

}  // namespace parvex::settings
