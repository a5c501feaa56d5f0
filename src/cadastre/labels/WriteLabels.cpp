#include "cadastre/labels/WriteLabels.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/labels/LabelNumbers.h"
#include "cadastre/labels/LabelRows.h"
#include "cadastre/labels/LabelTexts.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/RoleControls.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = labels::text;
using geometry::TurkishTitleCase;
using geometry::TurkishUpperCase;
using labels::FixedTwoDecimals;
using labels::NumberAsText;

namespace {

enum Item {
  kOldOwner = 0,
  kOldOwnerFather = 1,
  kNewOwner = 2,
  kNewOwnerFather = 3,
  kNewOwnerGender = 4,
  kOldQuality = 5,
  kNewQuality = 6,
  kLandRegisterArea = 7,
  kAreaDifference = 8,
  kLocality = 9,
  kOldNumber = 10,
  kNewNumber = 11,
  kRenumberPoints = 12,
  kRenameBuildings = 13,
  kTolerance = 14,
};

/// The owner columns of a label row, composed as the owner items show them.
struct Owner {
  QString first, surname, father, shared;
  int gender = 0;

  static Owner Of(labels::LabelRows& rows) {
    return {rows.Text(QStringLiteral("Adi")), rows.Text(QStringLiteral("Soyadi")),
            rows.Text(QStringLiteral("Babaadi")), rows.Text(QStringLiteral("MUST")),
            rows.Value(QStringLiteral("Cinsiyet")).toInt()};
  }
  QString Name() const {
    return TurkishTitleCase(first) + QLatin1Char(' ') + TurkishUpperCase(surname);
  }
  QString Short() const { return Name() + TurkishTitleCase(shared); }
  QString WithFather(const QString& before_shared) const {
    if (father.isEmpty()) return Name() + before_shared + TurkishTitleCase(shared);
    return Name() + QLatin1Char(':') + TurkishTitleCase(father) + before_shared +
           TurkishTitleCase(shared);
  }
  QString GenderWord() const {
    if (gender == 1) return text::kSon;
    if (gender == 2) return text::kDaughter;
    return QStringLiteral(" ");
  }
};

bool AtLeastTwo(const QString& label) { return label.trimmed().size() >= 2; }
bool NotEmpty(const QString& label) { return !label.trimmed().isEmpty(); }

/// Removes and re-adds the label layers of the checked items; returns the new index of each
/// layer name. A layer shared by several checked items is renewed once, so that every item
/// writes into the layer that stays. Sets `removed` when an existing layer was deleted.
QHash<QString, int> RenewLabelLayers(host::CadLayerManagerMC& layers, const LabelItems& items,
                                     bool& removed) {
  QStringList names;
  for (int item = 0; item < static_cast<int>(items.size()); ++item) {
    if (!items[item] || text::kItemLayers[item].isEmpty()) continue;
    if (item == kTolerance) {
      names << text::kItemLayers[item] << text::kToleranceVerdictLayer;
    } else {
      names << text::kItemLayers[item];
    }
  }
  QHash<QString, int> result;
  for (const QString& name : names) {
    if (result.contains(name)) continue;
    const int existing = layers.FindLayer(name);
    if (existing > 0) {
      layers.DeleteLayer(existing, -1);
      removed = true;
    }
    result.insert(name, layers.AddLayer(name, 5));
  }
  return result;
}

/// The layers checked in a multi-layer role control that the drawing has.
host::Ref<host::ICadEnumSet> CheckedLayers(settings::ModuleContext& context,
                                           const QString& control) {
  auto set = context.Host().CreateEnumSet();
  for (const QString& name : context.Window().Roles().CheckedItems(control)) {
    const int index = context.Layers().FindLayer(name);
    if (index >= 0) set->Add(index);
  }
  return set;
}

QString PadToFour(const QString& field) {
  return field.size() >= 4 ? field : QString(4 - field.size(), QLatin1Char('0')) + field;
}

/// "101/1" → "01010001": the first two parts, each left-padded with "0" to four characters.
void RenumberPoints(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  auto layers = CheckedLayers(context, QStringLiteral("cbLYRNOKTATABAKA"));
  if (layers->Count() == 0) return;  // no point layer chosen: nothing to rename
  auto point = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, layers->AsVariant(), context.sets.PointKinds->AsVariant());
  while (scan.Next(*point)) {
    const QString name = point->GetName();
    if (!name.contains(QLatin1Char('/'))) continue;
    const int position = host.GetScanPosition();
    const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
    if (parts.size() < 2) throw BadInput(text::kPointNameNotRenumbered + name);
    point->SetName(PadToFour(parts[0]) + PadToFour(parts[1]));
    host.UpdateObject(position, *point);
  }
  scan.End();
  host.RefreshView();
}

/// The one of `parcels` ("ada/parsel") whose new-parcel outline holds `point`; empty when none
/// does.
QString ParcelHolding(settings::ModuleContext& context, const QStringList& parcels,
                      const host::ICadCoor& point) {
  for (const auto& outline : OutlinesHolding(context, context.sets.YeniParsel, point)) {
    const QString name = outline->GetName();
    if (parcels.contains(name)) return name;
  }
  return {};
}

/// "0/1/A" → "101/1/A": the old block and parcel of a building name replaced by the new ones
/// of the parcel made from that old parcel whose outline (on the new-parcel layers) holds the
/// building's centroid. A building that stands in none of the parcels made from its old parcel
/// keeps its name: where an old parcel was split, only the new parcel it stands in is its own.
/// Old and new parcels are those of the neighbourhoods at the centroid; where the old
/// neighbourhood is not known and old parcels of several neighbourhoods carry the name, the
/// building keeps its name and a log line says why.
void RenameBuildings(settings::ModuleContext& context) {
  host::CadSObj& host = context.Host();
  auto layers = CheckedLayers(context, QStringLiteral("cbLYRYAPI"));
  if (layers->Count() == 0) return;  // no building layer chosen: nothing to rename

  // Old "ada/parsel" → the new parcels made from it, read once instead of one look-up per
  // building. Keys join the old block and parcel with a control character, which no name part
  // holds.
  struct Made {
    QString old_neighbourhood, neighbourhood, name;
  };
  const QChar joint(0x1F);
  QHash<QString, QList<Made>> new_numbers;
  data::Dataset& view = context.DM().qrExec();
  view.Close();
  view.Open(QStringLiteral("SelectParselTapuAll"));
  for (view.First(); !view.Eof(); view.Next()) {
    if (view.FieldValue(1).isNull()) continue;
    const QString old_number = view.FieldText(0) + joint + view.FieldText(1);
    new_numbers[old_number] << Made{NeighbourhoodKey(view.FieldText(4)),
                                    NeighbourhoodKey(view.FieldText(5)),
                                    view.FieldText(2) + QLatin1Char('/') + view.FieldText(3)};
  }
  view.Close();

  NeighbourhoodLookup old_neighbourhood(context, NeighbourhoodKind::Old, Overlapping::FirstWins);
  NeighbourhoodLookup new_neighbourhood(context);
  auto building = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, layers->AsVariant(), context.sets.OutlineKinds->AsVariant());
  while (scan.Next(*building)) {
    const QString name = building->GetName();
    const int position = host.GetScanPosition();
    const QStringList parts = geometry::SplitDelimited(QLatin1Char('/'), name);
    if (parts.size() != 3) {
      context.Window().ReportFailure(settings::WindowState::Shown::Log,
                                     name + text::kBadBuildingName);
      continue;
    }
    const auto found = new_numbers.constFind(parts[0] + joint + parts[1]);
    if (found == new_numbers.constEnd()) continue;
    auto centroid = building->GetPline()->Centroid();
    const QString old_id = NeighbourhoodKey(old_neighbourhood.At(*centroid));
    const QString new_id = NeighbourhoodKey(new_neighbourhood.At(*centroid));
    QStringList names;
    QSet<QString> old_ids;
    for (const Made& made : *found) {
      if (!old_id.isEmpty() && made.old_neighbourhood != old_id) continue;
      if (!new_id.isEmpty() && made.neighbourhood != new_id) continue;
      names << made.name;
      old_ids.insert(made.old_neighbourhood);
    }
    if (old_ids.size() > 1) {
      context.Window().ReportFailure(settings::WindowState::Shown::Log,
                                     text::kBuildingSeveralNeighbourhoods.arg(name));
      continue;
    }
    const QString own = ParcelHolding(context, names, *centroid);
    if (own.isEmpty()) continue;
    building->SetName(own + QLatin1Char('/') + parts[2]);
    host.UpdateObject(position, *building);
  }
  scan.End();
  host.RefreshView();
}

/// Height of the label texts: "Malik Yazı Boyu", 1.0 when it is 0 or empty.
double LabelHeight(settings::ModuleContext& context) {
  data::Dataset& settings_row = context.DM().tblListeLayer();
  if (!settings_row.Active() || settings_row.IsEmpty()) return 1.0;
  const double height = settings_row.FieldByName(QStringLiteral("MALIKYAZIBOYU")).toDouble();
  return height == 0.0 ? 1.0 : height;
}

/// What the labels of one run share.
struct LabelRun {
  host::CadSObj& host;
  const LabelItems& items;
  const QHash<QString, int>& layers;  ///< the renewed label layers by name
  double height;
  bool title_twice;
};

/// One text on the label layer `layer` at the parcel's centroid.
void WriteLabel(const LabelRun& run, const host::ICadCoor& centroid, const QString& layer,
                const QString& label) {
  auto entity = run.host.CreateText(centroid, label, 0.0, run.height, 0.0, text::kLabelCentre,
                                    run.layers.value(layer));
  run.host.AddObject(*entity);
}

/// The texts of the chosen items for the parcel whose land-register row `rows` stands on.
void WriteParcelLabels(const LabelRun& run, labels::LabelRows& rows,
                       const host::ICadCoor& centroid) {
  const LabelItems& items = run.items;
  auto write_item = [&](int item, const QString& label, bool condition) {
    if (items[item] && condition) WriteLabel(run, centroid, text::kItemLayers[item], label);
  };
  const Owner owner = Owner::Of(rows);
  write_item(kOldOwner, owner.Short(), true);
  write_item(kOldOwnerFather, owner.WithFather(QStringLiteral(" ")), true);
  if (items[kNewOwner] || items[kNewOwnerFather] || items[kNewOwnerGender]) {
    const QString short_name = owner.Short();
    const QString with_father = owner.WithFather(QStringLiteral(" "));
    const QString with_gender = owner.WithFather(owner.GenderWord());
    write_item(kNewOwner, short_name, AtLeastTwo(short_name));
    write_item(kNewOwnerFather, with_father, AtLeastTwo(with_father));
    write_item(kNewOwnerGender, with_gender, AtLeastTwo(with_gender));
  }
  const QString old_quality = TurkishTitleCase(rows.Text(QStringLiteral("Nitelik")));
  write_item(kOldQuality, old_quality, AtLeastTwo(old_quality));
  if (items[kNewQuality]) {
    const QString new_quality = rows.Text(QStringLiteral("YNITELIK"));
    const QString label = new_quality.isEmpty() ? old_quality : TurkishTitleCase(new_quality);
    write_item(kNewQuality, label, NotEmpty(label));
  }
  const QString area = FixedTwoDecimals(rows.Value(QStringLiteral("Yuzolcum")));
  write_item(kLandRegisterArea, area, NotEmpty(area));
  const QString difference = FixedTwoDecimals(rows.Value(QStringLiteral("Fark")));
  write_item(kAreaDifference, difference, NotEmpty(difference));
  if (items[kLocality]) {
    QString locality = TurkishTitleCase(rows.Text(QStringLiteral("Mevkii")));
    if (run.title_twice) locality = TurkishTitleCase(locality);
    write_item(kLocality, locality, NotEmpty(locality));
  }
  const QString old_number = rows.Text(QStringLiteral("ADAPARSEL"));
  write_item(kOldNumber, old_number, NotEmpty(old_number));
  const QString new_number = rows.Text(QStringLiteral("YPARSEL"));
  write_item(kNewNumber, new_number, NotEmpty(new_number));
  if (items[kTolerance]) {
    const QString verdict = rows.Text(QStringLiteral("tecvizdurum"));
    if (NotEmpty(verdict)) WriteLabel(run, centroid, text::kToleranceVerdictLayer, verdict);
    WriteLabel(run, centroid, text::kItemLayers[kTolerance],
               text::kToleranceBefore + NumberAsText(rows.Value(QStringLiteral("tecviz"))) +
                   text::kToleranceAfter);
  }
}

/// The texts of every parcel outline that has its land-register row.
void WriteParcelsLabels(settings::ModuleContext& context, const LabelRun& run) {
  data::TDM& dm = context.DM();
  // The label data is read once: the owner columns of the new-owner items are those of the
  // old-owner items (qrYetiket is qrEtiket without its tolerance columns).
  labels::LabelRows old_rows(dm.qrEtiket(), QStringLiteral("YADAPARSEL"), QStringLiteral("MAHID"));
  // The parcel's neighbourhood, as its row was written with it: block numbers repeat between
  // neighbourhoods.
  NeighbourhoodLookup neighbourhood(context);
  ScopedProgress progress(run.host, 0, text::kLabelsProgress);
  auto outline = run.host.CreateObjectHolder();
  ScopedScan scan(run.host, nullptr, settings::LayerSets::Variant(context.sets.YeniParsel),
                  settings::LayerSets::Variant(context.sets.OutlineKinds));
  int delivered = 0;
  while (scan.Next(*outline)) {
    if (++delivered % 256 == 0) run.host.SetProgressPosition(delivered);
    auto centroid = outline->GetPline()->Centroid();
    QString name = outline->GetName();
    if (!name.contains(QLatin1Char('/'))) name.prepend(QStringLiteral("0/"));
    const auto found = old_rows.Locate(neighbourhood.At(*centroid), name);
    if (found == labels::LabelRows::Found::Several) {
      context.Window().ReportFailure(settings::WindowState::Shown::Log,
                                     text::kLabelSeveralNeighbourhoods.arg(name));
    }
    if (found != labels::LabelRows::Found::Row) continue;
    WriteParcelLabels(run, old_rows, *centroid);
  }
}

}  // namespace

LabelItems ParseLabelItems(const QString& value) {
  LabelItems items{};
  static const QRegularExpression kSeparators(QStringLiteral("[;,]"));
  for (const QString& raw : value.split(kSeparators, Qt::SkipEmptyParts)) {
    const QString part = raw.trimmed();
    if (part.isEmpty()) continue;
    bool is_number = false;
    const int number = part.toInt(&is_number);
    int index = is_number ? number : static_cast<int>(text::kItems.indexOf(part));
    if (index < 0 || index >= static_cast<int>(items.size())) {
      throw BadInput(text::kUnknownItem + part);
    }
    items[index] = true;
  }
  return items;
}

void WriteLabels(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  const LabelItems items = ParseLabelItems(window.Value(settings::ctl::cbEtiket));
  context.BuildLayerSets();
  const double height = LabelHeight(context);
  bool removed = false;
  const QHash<QString, int> label_layers = RenewLabelLayers(context.Layers(), items, removed);
  if (removed) context.BuildLayerSets();
  if (!label_layers.isEmpty()) {
    WriteParcelsLabels(context, {context.Host(), items, label_layers, height,
                                 window.IsChecked(settings::ctl::cxMalikLCase)});
  }
  if (items[kRenumberPoints]) RenumberPoints(context);
  if (items[kRenameBuildings]) RenameBuildings(context);
}

}  // namespace parvex::cadastre
