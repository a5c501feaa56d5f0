/*
 * Checks boundary typing: the pure combination of a piece's current type text with an added type,
 * the typing of boundary pieces from lines on role layers, the handling of two typed lines lying
 * on each other, a failure inside a batch run, the case with no boundary pieces, and typing pieces
 * picked one by one. The fixture draws pieces on the boundary layer and lines on type layers, then
 * attaches the drawing and binds the roles before any operation runs, so every drawing step must
 * come before AttachWithRoles.
 */
#include <deque>

#include "cadastre/RunCheckedOperations.h"
#include "cadastre/neighbours/BoundaryTypes.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "support/OperationFixture.h"

namespace parvex::testing {
namespace {

namespace text = cadastre::neighbours::text;

// One row of the table: the piece's current type text, the type added to it, and the id expected
// back, where 0 means the pair does not combine.
struct CombineCase {
  QString current;
  int type;
  int expected;
};

// Combinations can chain: "1" with 5 gives 8, and "8" with 6 then gives 13. A repeated type ("5"
// with 5), a pair the table lacks ("1" with 2) and currents outside it ("99", "-1", "0") all give
// 0 rather than throwing.
TEST(CombineBoundaryType, FollowsTheCombinationTable) {
  const std::vector<CombineCase> cases = {
      {"1", 5, 8},   {"1", 6, 9},   {"1", 4, 10}, {"4", 5, 11}, {"5", 6, 12}, {"8", 6, 13},
      {"10", 5, 14}, {"11", 6, 15}, {"1", 1, 0},  {"5", 5, 0},  {"9", 5, 0},  {"8", 5, 0},
      {"1", 2, 0},   {"2", 5, 0},   {"5", 1, 0},  {"12", 6, 0}, {"13", 1, 0}, {"15", 4, 0},
      {"99", 1, 0},  {"7", 5, 0},   {"-1", 5, 0}, {"0", 5, 0},
  };
  for (const CombineCase& c : cases) {
    EXPECT_EQ(cadastre::CombineBoundaryType(c.current, c.type), c.expected)
        << c.current.toStdString() << " + " << c.type;
  }
  // Only text that is not a plain integer throws BadInput: letters, a comma list, the empty string
  // and a decimal "1.0" alike.
  for (const QString bad : {"abc", "1,5", "", "1.0"}) {
    EXPECT_THROW(cadastre::CombineBoundaryType(bad, 5), BadInput) << bad.toStdString();
  }
}

/// Boundary pieces on "SINIRLAR" and lines on the type layers.
class BoundaryTypes : public OperationFixture {
 protected:
  // The boundary layer is made current before each piece is drawn. The piece is a two-vertex
  // polyline tagged "1" with the given type, and its position is returned so tests can read its
  // tag and colour back.
  int Piece(const QString& name, const QString& type, drawing::Vertex a, drawing::Vertex b) {
    drawing.Layer(text::kBoundaryLayer, 5);
    return drawing.Polyline(name, {a, b}).Tag("1", type).Last();
  }
  void TypeLine(const QString& layer, drawing::Vertex a, drawing::Vertex b) {
    drawing.Layer(layer).Line("", a, b);
  }
  void TypePolyline(const QString& layer, const drawing::Path& path) {
    drawing.Layer(layer).Polyline("", path);
  }
  // Each boundary role is bound to the layer that TypeLine draws on. The earthquake role is bound
  // to "0", which the test below expects to be skipped.
  void AttachWithRoles() {
    Attach();
    Role("SABITSINIR", {"SABIT"});
    Role("GECERLISINIR", {"GECERLI"});
    Role("GECERLISAYSINIR", {"GECSAY"});
    Role("DEPREMSINIR", {"0"});
  }
  // Both readers go by object position, so each stays valid only while objects keep the positions
  // that Piece returned.
  QString TypeAt(int position) { return drawing.Doc()->ObjectAt(position)->tag_value; }
  int ColourAt(int position) { return drawing.Doc()->ObjectAt(position)->colour; }
};

// Pieces c and d already carry types and keep them. Piece f lies under one SABIT line, one GECERLI
// polyline and one reversed GECSAY polyline, and its expected value is 13. Piece e only shares the
// GECERLI line that crosses into a, so it stays untyped.
TEST_F(BoundaryTypes, LinesTypeThePiecesHoldingTheirEndsAndMidpoint) {
  const int a = Piece("P2WD", "", {0, 10}, {20, 10});
  const int e = Piece("P5WD", "", {20, 10}, {40, 10});
  const int b = Piece("P3WD", "", {0, 20}, {20, 20});
  const int c = Piece("KN1WB", "9", {0, 0}, {20, 0});
  const int d = Piece("P4WK", "12", {20, 0}, {20, 10});
  const int f = Piece("P6WB", "", {0, 30}, {20, 30});
  TypeLine("SABIT", {2, 10}, {18, 10});
  TypeLine("SABIT", {5, 20}, {5, 20.005});  // 0.005 long: ignored
  TypeLine("SABIT", {0, 30}, {20, 30});
  TypeLine("GECERLI", {10, 10}, {30, 10});  // over two pieces: types neither
  TypeLine("GECERLI", {1, 0}, {19, 0});
  TypeLine("GECERLI", {20, 1}, {20, 9});
  TypePolyline("GECERLI", {{0, 30}, {10, 30}, {20, 30}});
  TypePolyline("GECSAY", {{20, 30}, {0, 30}});
  TypeLine("0", {2, 20}, {18, 20});  // the earthquake role names layer 0: skipped
  AttachWithRoles();

  // A run without conflicts returns true. It shows a single kTypesTaken dialog and does not create
  // the overlap layer.
  EXPECT_TRUE(cadastre::AssignBoundaryTypesFromLayers(context));

  EXPECT_EQ(TypeAt(a), "1");
  EXPECT_EQ(ColourAt(a), 16);
  EXPECT_EQ(TypeAt(e), "");
  EXPECT_EQ(TypeAt(b), "");
  EXPECT_EQ(TypeAt(c), "9");
  EXPECT_EQ(TypeAt(d), "12");
  EXPECT_EQ(TypeAt(f), "13");
  EXPECT_EQ(ColourAt(f), 2);
  EXPECT_EQ(window.Dialogs(), QStringList{text::kTypesTaken});
  EXPECT_EQ(context.Layers().FindLayer(text::kOverlapLayer), -1);

  // A second run combines with the first run's ids.
  window.checks.insert(QStringLiteral("cbTabakaSinir"), true);
  cadastre::AssignBoundaryTypesFromLayers(context);
  EXPECT_EQ(TypeAt(a), "1");
  EXPECT_EQ(TypeAt(f), "13");
  EXPECT_EQ(window.Dialogs(), QStringList{text::kTypesTaken});  // not again while batch-checked
}

// The two lines cover the same span of a, so typing stops at the question. Answering no leaves a
// untyped and creates the overlap layer with colour 40. The later line is moved onto that layer
// and a circle of radius 8 is added to mark the spot.
TEST_F(BoundaryTypes, LinesOfTwoTypesOnEachOtherAreMarkedAndAsked) {
  const int a = Piece("P2WD", "", {0, 10}, {20, 10});
  TypeLine("SABIT", {2, 10}, {18, 10});
  TypeLine("GECERLI", {2, 10}, {18, 10});
  // The GECERLI line is the last object drawn, so the marking circle is expected right after it at
  // moved + 1.
  const int moved = drawing.Last();
  AttachWithRoles();

  window.answers = {false};
  cadastre::AssignBoundaryTypesFromLayers(context);
  EXPECT_EQ(window.questions, QStringList{text::kDoubleTypeQuestion});
  EXPECT_TRUE(window.messages.isEmpty());
  EXPECT_EQ(TypeAt(a), "");
  const int overlap = context.Layers().FindLayer(text::kOverlapLayer);
  ASSERT_GT(overlap, 0);
  EXPECT_EQ(context.Layers().GetLayer(overlap)->GetColour(), 40);
  EXPECT_EQ(drawing.Doc()->ObjectAt(moved)->layer, overlap);
  const auto* circle = drawing.Doc()->ObjectAt(moved + 1);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->kind, host::kCircleKind);
  EXPECT_EQ(circle->layer, overlap);
  EXPECT_DOUBLE_EQ(circle->radius, 8.0);

  // Going on types the place with the line that stayed.
  window.answers = {true};
  // The first GECERLI line now sits on the overlap layer, so a fresh copy is drawn to recreate the
  // conflict. After a yes answer, kTypesTaken arrives through messages rather than as a dialog.
  TypeLine("GECERLI", {2, 10}, {18, 10});
  cadastre::AssignBoundaryTypesFromLayers(context);
  EXPECT_EQ(TypeAt(a), "1");
  EXPECT_EQ(window.messages, QStringList{text::kTypesTaken});
}

// With both batch checks set, RunCheckedOperations types a and then throws on piece "abc". The
// window is asked to close, a keeps the "1" written before the failure, and the neighbour step
// never starts.
TEST_F(BoundaryTypes, AFailureClosesTheWindowAndKeepsTheTypesWritten) {
  const int a = Piece("P2WD", "", {0, 10}, {20, 10});
  const int bad = Piece("P3WD", "abc", {0, 20}, {20, 20});
  TypeLine("SABIT", {2, 10}, {18, 10});
  TypeLine("SABIT", {2, 20}, {18, 20});
  AttachWithRoles();
  window.checks.insert(QStringLiteral("cbTabakaSinir"), true);
  window.checks.insert(QStringLiteral("cbKomsu"), true);

  cadastre::RunCheckedOperations(context);

  // The error text is kFailure followed by the thrown message, which quotes the bad type value.
  EXPECT_EQ(window.errors, QStringList{text::kFailure + "sınır tipi 'abc' bir tam sayı değil"});
  EXPECT_TRUE(window.CloseRequested());
  EXPECT_EQ(TypeAt(a), "1");
  EXPECT_EQ(TypeAt(bad), "abc");
  // The batch ends there: no line of this step or of the neighbours, no closing message.
  EXPECT_EQ(window.log, QStringList{});
  EXPECT_TRUE(window.messages.isEmpty());
}

// With no pieces on the boundary layer, the run only shows kFindBoundariesFirst and logs nothing.
TEST_F(BoundaryTypes, WithoutBoundaryLayerOnlyAsksForBoundaries) {
  TypeLine("SABIT", {2, 10}, {18, 10});
  AttachWithRoles();
  cadastre::AssignBoundaryTypesFromLayers(context);
  EXPECT_EQ(window.Dialogs(), QStringList{text::kFindBoundariesFirst});
  EXPECT_EQ(window.log, QStringList{});
}

// The pick stub records every prompt and hands out queued positions. It returns an empty optional
// once the queue is drained, which is what ends the picking loop.
TEST_F(BoundaryTypes, PickedPiecesTakeTheSevenTypesInTurn) {
  const int untyped = Piece("P2WD", "", {0, 10}, {20, 10});
  const int valid = Piece("P3WD", "5", {0, 20}, {20, 20});
  drawing.Layer("PARSEL").Polyline("101/1", {{0, 0}, {0, 10}}).Tag("1", "");
  const int elsewhere = drawing.Last();
  AttachWithRoles();
  std::deque<int> picks;
  std::vector<QString> prompts;
  session->Viewer().pick = [&](const QString& prompt, const host::EnumSetVariant&) {
    prompts.push_back(prompt);
    std::optional<int> next;
    if (!picks.empty()) next = picks.front(), picks.pop_front();
    return next;
  };

  cadastre::AssignSingleBoundaries(context);  // cancelled at once
  EXPECT_EQ(TypeAt(untyped), "");
  EXPECT_EQ(prompts, std::vector<QString>{text::kPickBoundary});

  // The piece on PARSEL is picked but left untouched. The valid "5" becomes "12", which matches
  // the table's "5" with 6.
  picks = {untyped, elsewhere, valid};
  cadastre::AssignSingleBoundaries(context);
  EXPECT_EQ(TypeAt(untyped), "14");
  EXPECT_EQ(ColourAt(untyped), 28);
  EXPECT_EQ(TypeAt(valid), "12");
  EXPECT_EQ(TypeAt(elsewhere), "");
  // There are 5 prompts in all: 1 from the cancelled call, plus 3 for the picks, plus 1 more
  // answered empty that ends the second call.
  EXPECT_EQ(prompts.size(), 5u);
  EXPECT_TRUE(window.Dialogs().isEmpty());
  EXPECT_FALSE(window.CloseRequested());
}

}  // namespace
}  // namespace parvex::testing
