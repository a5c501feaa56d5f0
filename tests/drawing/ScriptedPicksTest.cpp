/*
 * Checks ScriptedPicks, which answers picks from a list of "layer:name" answers. Each call spends
 * the next answer and returns the position of the first object on that layer with that name and an
 * allowed kind. Once the list is spent, a call returns nothing; an answer naming no object throws
 * HostError. Installed as the viewer's pick, it serves the host's PickObject.
 */
#include <gtest/gtest.h>

#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "drawing/ScriptedPicks.h"
#include "host/Host.h"

namespace parvex::drawing {
namespace {

TEST(ScriptedPicks, AnswersEachPickInTurnThenCancels) {
  DrawingBuilder b;
  b.Layer("PARSEL").Outline("P2WD", {{0, 0}, {0, 5}, {5, 5}});
  const int outline_elsewhere = b.Last();
  b.Layer("SINIRLAR").Line("P2WD", {0, 0}, {0, 1});
  const int line = b.Last();
  // Still on SINIRLAR: the cases for piece and area_piece expect the builder's layer to carry
  // over.
  b.Polyline("P2WD", {{0, 0}, {0, 10}});
  const int piece = b.Last();
  b.Polyline("KN1WB", {{0, 0}, {10, 0}});
  const int area_piece = b.Last();

  struct Case {
    QString answer;
    host::EnumSetVariant kinds;
    std::optional<int> position;  ///< nothing: the answer names no object
  };
  const std::vector<Case> cases = {
      {"SINIRLAR:P2WD", {host::kPolylineKind}, piece},  // the line of that name is no polyline
      {"SINIRLAR:P2WD", {}, line},                      // any kind: the first by position
      {"PARSEL:P2WD", {host::kPolylineKind}, outline_elsewhere},
      {"SINIRLAR:KN1WB", {host::kPolylineKind}, area_piece},
      {"SINIRLAR:P9WD", {host::kPolylineKind}, std::nullopt},
      {"YOK:P2WD", {}, std::nullopt},
      {"SINIRLAR:kn1wb", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // One answer per case, so the second call always meets a spent list.
    ScriptedPicks picks(b.Doc(), {c.answer});
    if (c.position) {
      EXPECT_EQ(picks(QString(), c.kinds), c.position) << c.answer.toStdString();
    } else {
      // An unknown layer or name, or a name in other letter case, throws rather than cancelling.
      EXPECT_THROW(picks(QString(), c.kinds), host::HostError) << c.answer.toStdString();
    }
    EXPECT_EQ(picks(QString(), c.kinds), std::nullopt) << "then cancelled";
  }
}

TEST(ScriptedPicks, RefusesAnswersWithoutLayerAndName) {
  DrawingBuilder b;
  for (const QString answer : {"SINIRLAR", ":P2WD", "SINIRLAR:", ""}) {
    EXPECT_THROW(ScriptedPicks(b.Doc(), {answer}), host::HostError) << answer.toStdString();
  }
}

TEST(ScriptedPicks, ReachTheModuleThroughTheHostPick) {
  DrawingBuilder b;
  b.Layer("SINIRLAR").Polyline("P2WD", {{0, 0}, {0, 10}}).Tag("1", "5");
  auto session = b.Session();
  session->Viewer().pick = ScriptedPicks(b.Doc(), {"SINIRLAR:P2WD"});
  host::CadSObj& host = *session->Main();
  auto picked = host.CreatePickHolder();
  ASSERT_TRUE(host.PickObject("Sınır Seçiniz", 1, {host::kPolylineKind}, *picked));
  auto object = host.CreateObjectHolder();
  picked->GetPicked(0, *object);
  EXPECT_EQ(object->GetTagValue(), "5");
  // The only answer went to the first PickObject, so this one reports a cancel.
  EXPECT_FALSE(host.PickObject("Sınır Seçiniz", 1, {host::kPolylineKind}, *picked));
}

}  // namespace
}  // namespace parvex::drawing
