/*
 * Turns vectors between drawing points into side codes for boundary pieces and block pairs. A
 * vector is built from host geometry, BearingGrads turns it into an angle in grads, and
 * DirectionCode sorts that angle into four or eight sectors. The settings row chooses between the
 * two sortings each time a code is made.
 */
#include "cadastre/boundaries/Direction.h"

#include <cmath>

#include "data/TDM.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"

namespace parvex::cadastre {

long double BearingGrads(long double dX, long double dY) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double length = std::sqrt(dX * dX + dY * dY);
  // dY / (dX − L) is the tangent of half the angle less a half turn, so doubling and adding 200
  // gives the full bearing: east (0, 1) gives L = 1, atan(−1) = −50 grads, then −100 + 200 = 100;
  // south (−1, 0) gives atan(0) = 0, so 200.
  return (std::atan(dY / (dX - length)) * 200.0L / pi) * 2.0L + 200.0L;
}

QString DirectionCode(long double a, bool main_only) {
  // Every comparison is false for an undefined angle, which therefore falls through to "B".
  if (main_only) {
    // Neighbouring ranges overlap between integers and the first test wins: 50.5 passes both this
    // test and the next, and gives "B".
    if (a > 350 || a < 51) return QStringLiteral("B");
    if (a > 50 && a < 151) return QStringLiteral("K");
    if (a > 150 && a < 251) return QStringLiteral("D");
    if (a > 250 && a < 351) return QStringLiteral("G");
    return QStringLiteral("B");
  }
  // Eight sectors about 50 grads wide, centred on multiples of 50: 0 "B", 50 "KB", 100 "K", and on
  // round to 350 "GB".
  if (a > 375 || a < 26) return QStringLiteral("B");
  if (a > 25 && a < 76) return QStringLiteral("KB");
  if (a > 75 && a < 126) return QStringLiteral("K");
  if (a > 125 && a < 176) return QStringLiteral("KD");
  if (a > 175 && a < 226) return QStringLiteral("D");
  if (a > 225 && a < 276) return QStringLiteral("GD");
  if (a > 275 && a < 326) return QStringLiteral("G");
  if (a > 325 && a < 376) return QStringLiteral("GB");
  return QStringLiteral("B");
}

bool MainDirectionsOnly(settings::ModuleContext& context) {
  data::Dataset& settings_row = context.DM().tblListeLayer();
  if (!settings_row.Active() || settings_row.IsEmpty()) return false;
  return settings_row.FieldByName(QStringLiteral("ANAYON")).toBool();
}

QString PieceDirection(settings::ModuleContext& context, const host::ICadPline& piece) {
  const auto first = piece.GetVertex(0);
  // A piece of one vertex gives a zero vector, hence NaN and "B".
  const auto last = piece.GetVertex(piece.VertexCount() - 1);
  const long double dX = static_cast<long double>(first->GetX()) - last->GetX();
  const long double dY = static_cast<long double>(first->GetY()) - last->GetY();
  return DirectionCode(BearingGrads(dX, dY), MainDirectionsOnly(context));
}

QString BlockDirection(settings::ModuleContext& context, const host::ICadObj& a,
                       const host::ICadObj& b) {
  host::CadSObj& host = context.Host();
  auto common = host.CreatePline();
  host.CommonBoundary(b, a, *common);
  if (common->VertexCount() < 2) return QStringLiteral("Yok");
  const auto towards = common->Centroid();
  const auto from = a.GetPline()->Centroid();
  const long double dX = static_cast<long double>(towards->GetX()) - from->GetX();
  const long double dY = static_cast<long double>(towards->GetY()) - from->GetY();
  // The table names the side for a direction of travel along the boundary; this vector points
  // at the neighbour, so it is turned a quarter turn into that frame first.
  return DirectionCode(BearingGrads(-dY, dX), MainDirectionsOnly(context));
}

}  // namespace parvex::cadastre
