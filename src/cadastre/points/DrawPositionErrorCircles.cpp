/*
 * Draws a position-error circle around every point of each digitisation-role layer. The layers and
 * radii come from one stored row of seven layer/value pairs, and each role's value is its radius.
 * With the reading option on, points of the tacheometric role instead take a radius built from the
 * transformation error and their staff reading, looked up by point name. Tagged circles of an
 * earlier run are removed first.
 */
#include <cmath>

#include "cadastre/OperationSupport.h"
#include "cadastre/SetAside.h"
#include "cadastre/points/PointOperations.h"
#include "cadastre/points/PointTexts.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = points::text;
using settings::LayerSets;

namespace {

/// Staff readings longer than this take the 1.0 m rule, the others 0.5 m.
constexpr double kLongReading = 100.0;
constexpr int kRoleCount = 7;
constexpr int kTacheometricPosition = 4;

/// The transformation error of the project; 0 when no constants are recorded.
double TransformationError(data::TDM& dm) {
  // Reads the first field of the first row. No row gives 0, which leaves only the staff term in
  // the radius.
  data::Dataset& query = dm.qrSorgu();
  query.Close();
  query.Open(QStringLiteral("SelectDonusumHata"));
  const double value = query.IsEmpty() ? 0.0 : query.FieldValue(0).toDouble();
  query.Close();
  return value;
}

}  // namespace

void DrawPositionErrorCircles(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  data::TDM& dm = context.DM();
  const double t = TransformationError(dm);
  host::CadSObj& host = context.Host();
  host::CadLayerManagerMC& layers = context.Layers();
  auto point = host.CreateObjectHolder();
  auto set = host.CreateEnumSet();
  const bool use_readings = window.IsChecked(settings::ctl::cxCbMirkullan);
  // The circles of an earlier run are renewed, not repeated; the points beside them stay.
  RemoveTagged(host, context.sets.CircleKinds, text::kCircleTag);

  data::Dataset& roles = dm.qrExec();
  roles.Close();
  roles.Open(QStringLiteral("SelectSayLayerHT"));
  if (!roles.IsEmpty()) {
    roles.First();
    struct Role {
      QString layer;
      double mk;
    };
    std::vector<Role> role_values;
    // The fields come in pairs: field 2i is role i's layer name and field 2i+1 is its value.
    for (int i = 0; i < kRoleCount; ++i) {
      role_values.push_back(
          {roles.FieldText(2 * i).trimmed(), roles.FieldValue(2 * i + 1).toDouble()});
    }
    roles.Close();
    // Field position 4 is the layer field of role 2, so that role's layer is the tacheometric one.
    const QString& tacheometric_name = role_values[kTacheometricPosition / 2].layer;
    const int tacheometric = tacheometric_name.isEmpty() ? -1 : layers.FindLayer(tacheometric_name);

    for (const Role& role : role_values) {
      if (role.layer.isEmpty()) continue;
      set->Clear();
      set->Add(layers.FindLayer(role.layer));
      // Written as a negation so that a zero, negative or NaN value skips the role.
      if (!(role.mk > 0)) continue;
      ScopedScan scan(host, nullptr, LayerSets::Variant(set),
                      LayerSets::Variant(context.sets.PointKinds));
      while (scan.Next(*point)) {
        auto centre = point->GetCoor();
        double radius = role.mk;
        if (use_readings && tacheometric >= 0 && point->GetLayerIndex() == tacheometric) {
          data::Dataset& reading = dm.qrSorgu();
          reading.Close();
          reading.Open(QStringLiteral("SelectMiraMesafe"), {point->GetName()});
          if (!reading.IsEmpty()) {
            reading.First();
            // Example: a reading of 120 gives 1.0, so with t = 0.3 the radius is sqrt(0.09 + 1.0)
            // ≈ 1.044. A reading of 80 gives sqrt(0.09 + 0.25) ≈ 0.583. A point with no reading
            // keeps the role's value.
            const double staff = reading.FieldValue(0).toDouble() > kLongReading ? 1.0 : 0.5;
            radius = std::sqrt(t * t + staff * staff);
          }
          reading.Close();
        }
        auto circle = host.CreateCircle(*centre, radius, point->GetLayerIndex(), 0, 0.0);
        circle->SetTagName(text::kCircleTag);
        circle->SetTagValue(point->GetName());
        host.AddObject(*circle);
      }
    }
  }
  roles.Close();
}

}  // namespace parvex::cadastre
