#include "cadastre/review/SelectNeighbours.h"

#include <vector>

#include "cadastre/review/ParcelListRows.h"
#include "cadastre/review/ReviewTexts.h"
#include "cadastre/review/ZoomToParcel.h"
#include "data/Dataset.h"
#include "data/TDM.h"
#include "host/CadLayerManagerMC.h"
#include "host/CadSObj.h"
#include "host/ICadEnumSet.h"
#include "host/ICadObj.h"
#include "host/Layer.h"
#include "host/PickHolder.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre::review {

namespace {

constexpr int kParcelNeighbour = 1;
constexpr int kAreaNeighbour = 2;
// The host lets the user pick one object at a time.
constexpr int kPickOne = 1;

bool Holds(const host::Ref<host::ICadEnumSet>& set, int layer) {
  if (!set) return false;
  for (int i = 0; i < set->Count(); ++i)
    if (set->Item(i) == layer) return true;
  return false;
}

QString CurrentParcelName(data::Dataset& parcels) {
  return ParcelName(parcels.FieldText(QStringLiteral("ADANO")),
                    parcels.FieldText(QStringLiteral("PARSELNO")));
}

/// Puts the parcel list on the parcel being edited; false (after a message) when there is none.
/// The parcel is named "ada/parsel", or "mahalle/ada/parsel" where block numbers repeat between
/// neighbourhoods (the neighbourhood as the list names it); a name that stands in the list for
/// parcels of several neighbourhoods, the list's own row aside, names none of them.
bool SettleCurrentParcel(settings::ModuleContext& context) {
  data::Dataset& parcels = context.DM().qrParselListe();
  settings::WindowState& window = context.Window();
  if (!parcels.Active()) parcels.Open();
  const QString wanted = window.Value(settings::ctl::GridManuelParsel);
  if (parcels.IsEmpty()) {
    window.ReportFailure(settings::WindowState::Shown::Message, text::kChooseParcelFirst);
    return false;
  }
  if (wanted.isEmpty() || CurrentParcelName(parcels) == wanted) return true;
  const std::vector<int> rows = ParcelListRows(parcels, wanted);
  if (rows.size() > 1) {
    window.ReportFailure(settings::WindowState::Shown::Message,
                         text::kParcelInSeveralNeighbourhoods.arg(wanted));
    return false;
  }
  if (rows.empty()) {
    window.ReportFailure(settings::WindowState::Shown::Message, text::kParcelNotListed.arg(wanted));
    return false;
  }
  parcels.MoveTo(rows.front());
  return true;
}

}  // namespace

void SelectNeighbours(settings::ModuleContext& context) {
  if (!SettleCurrentParcel(context)) return;
  settings::WindowState& window = context.Window();
  data::Dataset& parcels = context.DM().qrParselListe();
  data::Dataset& neighbours = context.DM().tblKomsu();
  if (!neighbours.Active()) neighbours.Open();

  host::CadSObj& host = context.Host();
  auto object = host.CreateObjectHolder();
  auto picked = host.CreatePickHolder();
  const host::EnumSetVariant kinds = settings::LayerSets::Variant(context.sets.OutlineKinds);
  while (host.PickObject(text::kPickNeighbour, kPickOne, kinds, *picked)) {
    picked->GetPicked(0, *object);
    const int layer = object->GetLayerIndex();
    window.AddLog(context.Layers().GetLayer(layer)->GetName());
    int type = 0;
    if (Holds(context.sets.YeniParsel, layer)) {
      type = kParcelNeighbour;
    } else if (Holds(context.sets.KomsuAlan, layer)) {
      type = kAreaNeighbour;
    } else {
      window.ReportFailure(settings::WindowState::Shown::Message, text::kWrongLayer);
      continue;
    }
    const QString name = object->GetName();
    if (name.trimmed().isEmpty()) {
      window.ReportFailure(settings::WindowState::Shown::Message, text::kPickedWithoutName);
      continue;
    }
    // The parcel the list shows now: the user may choose another one between two picks.
    const QVariant parcel_id = parcels.FieldByName(QStringLiteral("ID"));
    neighbours.Insert();
    try {
      neighbours.SetField(QStringLiteral("PARSELID"), parcel_id);
      neighbours.SetField(QStringLiteral("KOMSUAD"), name);
      neighbours.SetField(QStringLiteral("TIP"), type);
      neighbours.Post();
    } catch (...) {
      // The unposted row must not be posted later by a cursor move.
      neighbours.Cancel();
      throw;
    }
  }
}

}  // namespace parvex::cadastre::review
