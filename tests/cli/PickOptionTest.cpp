/*
 * Runs the teksinir operation through `parvex run`, answering its choices with --pick options
 * instead of interactive input. SetUp saves a drawing of two tagged polylines on SINIRLAR and
 * creates the project PVX_PICK in a SQLite instance inside the same temporary folder. Run passes
 * each pick in order, and Types reads back name=tag_value for every object of the written
 * out.gpkg.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "cli/CliRunner.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/formats/DrawingFile.h"

namespace {

using parvex::drawing::DrawingBuilder;

using parvex::cli::test::CliRun;
using parvex::cli::test::Parvex;

/// "Tek Sınır Belirle" from the command line: two pieces on "SINIRLAR" answered by --pick.
class PickOption : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    DrawingBuilder b;
    b.Layer("SINIRLAR", 5);
    // P2WD starts with an empty tag value and P3WD with 5, so Types can tell changed values from
    // unchanged ones.
    b.Polyline("P2WD", {{0, 10}, {20, 10}}).Tag("1", "");
    b.Polyline("P3WD", {{0, 20}, {20, 20}}).Tag("2", "5");
    drawing = dir.filePath("pieces.gpkg");
    parvex::drawing::SaveDrawing(*b.Doc(), drawing);
    const CliRun made = Parvex({"project", "create", "PVX_PICK", "--instance", Instance()});
    ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  }
  QString Instance() const { return "sqlite://" + dir.path(); }
  CliRun Run(const QStringList& picks) {
    QStringList args = {"run",
                        "--drawing",
                        drawing,
                        "--project",
                        "PVX_PICK",
                        "--instance",
                        Instance(),
                        "--ops",
                        "teksinir",
                        "--out",
                        dir.filePath("out.gpkg")};
    // Each pick becomes its own --pick option, kept in the order given.
    for (const QString& pick : picks) args << "--pick" << pick;
    return Parvex(args);
  }
  QStringList Types() {
    QStringList types;
    const auto document = parvex::drawing::LoadDrawing(dir.filePath("out.gpkg"));
    for (const auto& object : document.Objects()) {
      if (object) types << object->name + "=" + object->tag_value;
    }
    return types;
  }

  QTemporaryDir dir;
  QString drawing;
};

TEST_F(PickOption, EachPickAnswersOnePieceInTurn) {
  // Picks are LAYER:NAME pairs; once both are answered, the two pieces hold the tag values 14 and
  // 12.
  const CliRun run = Run({"SINIRLAR:P2WD", "SINIRLAR:P3WD"});
  EXPECT_EQ(run.exit_code, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(Types(), (QStringList{"P2WD=14", "P3WD=12"}));
}

TEST_F(PickOption, APickNamingNoObjectFailsClearly) {
  // A well-formed pick that names no object fails with exit 1 and reports on stdout, while
  // out.gpkg still holds the original values.
  const CliRun run = Run({"SINIRLAR:P9WD"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.out.contains("Hata Oluştu...")) << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("SINIRLAR:P9WD")) << run.out.toStdString();
  EXPECT_EQ(Types(), (QStringList{"P2WD=", "P3WD=5"}));
}

TEST_F(PickOption, AMalformedPickIsRefused) {
  // A pick without its layer part is a usage error, exit 2, and the message shows the expected
  // form.
  const CliRun run = Run({"P2WD"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(run.err.contains("LAYER:NAME")) << run.err.toStdString();
}

}  // namespace
