#include "cadastre/labels/WriteOwnerAttributes.h"

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "cadastre/labels/LabelNumbers.h"
#include "cadastre/labels/LabelRows.h"
#include "cadastre/labels/LabelTexts.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = labels::text;

void WriteOwnerAttributes(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  host::CadLayerManagerMC& layers = context.Layers();
  data::TDM& dm = context.DM();
  // The owner rows are read before the drawing changes: a project that cannot give them
  // leaves the labels as they are.
  labels::LabelRows records(dm.qrMalik(), QStringLiteral("ADAPARSEL"), QStringLiteral("MAHID"));
  data::Dataset& settings_row = dm.tblListeLayer();
  const double h = settings_row.Active() && !settings_row.IsEmpty()
                       ? settings_row.FieldByName(QStringLiteral("MALIKYAZIBOYU")).toDouble()
                       : 0.0;

  // Every label layer the drawing lacks is made, in this order, so that no label is lost.
  for (const QString& name :
       {text::kOwnerLayer, text::kQualityLayer, text::kAreaLayer, text::kPointNameLayer}) {
    if (layers.FindLayer(name) < 0) host.AddLayer(name, 5);
  }

  // The label layers hold labels of others too ("TAPU_ALAN" those of "Etiket"): only the texts
  // of an earlier run of this operation, known by their tag, are renewed.
  RemoveTagged(host, context.sets.TextKinds, text::kOwnerTextTag);

  // The old neighbourhood of a point as the parcel writing takes it for the label points:
  // block numbers repeat between neighbourhoods.
  NeighbourhoodLookup neighbourhood(context, NeighbourhoodKind::Old, Overlapping::FirstWins);
  const bool title_case = window.IsChecked(settings::ctl::cxMalikLCase);
  auto cased = [&](const QString& label) {
    return title_case ? geometry::TurkishTitleCase(label) : label;
  };
  auto point = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, settings::LayerSets::Variant(context.sets.EskiParsel),
                  settings::LayerSets::Variant(context.sets.PointKinds));
  while (scan.Next(*point)) {
    const QString name = point->GetName();
    const QString key = name.contains(QLatin1Char('/')) ? name : QStringLiteral("0/") + name;
    auto at = point->GetCoor();
    const auto found = records.Locate(neighbourhood.At(*at), key);
    if (found == labels::LabelRows::Found::Several) {
      window.ReportFailure(settings::WindowState::Shown::Log,
                           text::kOwnerSeveralNeighbourhoods.arg(key));
      continue;
    }
    if (found == labels::LabelRows::Found::None) {
      window.ReportFailure(settings::WindowState::Shown::Message, text::kNoLandRegisterRow + key);
      continue;
    }
    auto write = [&](double below, const QString& layer, const QString& label) {
      auto position = host.CreateCoor(at->GetY(), at->GetX() - below, 0.0);
      auto entity = host.CreateText(*position, label, 0.0, h, 0.0, text::kLabelCentre,
                                    layers.FindLayer(layer));
      entity->SetTagName(text::kOwnerTextTag);
      entity->SetTagValue(name);
      host.AddObject(*entity);
    };
    write(0.0, text::kPointNameLayer, QLatin1Char('(') + name + QLatin1Char(')'));
    write(1.5 * h, text::kOwnerLayer,
          cased(records.Text(QStringLiteral("KISI")) + records.Text(QStringLiteral("MUST"))));
    write(3 * h, text::kQualityLayer, cased(records.Text(QStringLiteral("Nitelik"))));
    write(5 * h, text::kAreaLayer, labels::NumberAsText(records.Value(QStringLiteral("Yuzolcum"))));
  }
}

}  // namespace parvex::cadastre
