#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationRunner.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/points/PointSupport.h"
#include "cadastre/points/PointTexts.h"
#include "data/TDM.h"
#include "geometry/TextHelpers.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = points::text;

namespace {

/// The scale denominator of "Ölçek": digits only, so that "5.000" or "5,000" (a thousands
/// separator or a decimal comma?) is never read as 5.
qlonglong ScaleOf(const QString& value) {
  const QString digits = value.trimmed();
  bool ok = !digits.isEmpty();
  for (const QChar c : digits) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  const qlonglong scale = ok ? digits.toLongLong(&ok, 10) : 0;
  if (!ok || scale <= 0) throw BadInput(text::kBadScale.arg(value));
  return scale;
}

}  // namespace

void AssignScaleAndSettlement(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::Dataset& query = context.DM().qrSorgu();
  const int settled = window.IsChecked(settings::ctl::cbMeskun) ? 1 : 0;
  auto selection = host.CreateSelection();
  auto point = host.CreateObjectHolder();
  if (!selection->PromptSelect(text::kSelectPrompt, {host::kPointKind})) return;
  const auto& old_points = context.sets.EskiParsel;
  const int old_layer = SelectsLayers(old_points) ? old_points->Item(0) : -1;
  if (old_layer < 0) {
    NothingToWorkOn(context, text::kNoOldPointLayer);
    return;
  }
  NeighbourhoodLookup old_neighbourhood(context, NeighbourhoodKind::Old);
  // The rows are committed a thousand at a time, not one by one: a whole project's old parcels
  // are picked at once.
  data::WriteBatch batch(context.DM());
  CallsInOrder calls(context.DM());
  int picked = 0;
  int filled = 0;
  for (int i = 0; i < selection->Count(); ++i) {
    selection->GetItem(i, *point);
    if (point->GetLayerIndex() != old_layer) continue;
    ++picked;
    // A point whose name gives no old parcel is set aside; the others are updated.
    QStringList fields;
    const QString name = point->GetName();
    if (!SetAsideOnError(calls, context, *point, selection->GetItemPosition(i), [&] {
          fields = geometry::SplitDelimited(QLatin1Char('/'), name);
          if (fields.size() < 2) throw BadInput(text::kNoParcelField.arg(name));
        })) {
      continue;
    }
    const QString& old_id = old_neighbourhood.At(*point->GetCoor());
    const qlonglong scale = ScaleOf(window.Value(settings::ctl::editOlcek));
    query.Close();
    const int updated =
        query.Execute(QStringLiteral("UpdateParselOlcekMeskun"),
                      {scale, settled, fields[0], fields[1], points::NeighbourhoodCode(old_id)});
    if (updated > 0) ++filled;
    window.AddLog(name + (updated > 0 ? text::kScaleFilled : text::kNoOldParcelRow));
  }
  calls.Flush();
  batch.Commit();
  if (filled == 0)
    NothingToWorkOn(context, picked == 0 ? text::kNoOldPointsPicked : text::kNoScaleRows);
}

}  // namespace parvex::cadastre
