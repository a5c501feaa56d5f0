/*
 * Tests RunCheckedOperations on a drawing with block 101 and parcel 101/1 outlined by the same
 * box. Each test checks what was written to tblParsel, the window's log lines and its messages.
 */
#include "cadastre/RunCheckedOperations.h"
#include "support/OperationFixture.h"

namespace parvex::testing {
namespace {

class BatchTest : public OperationFixture {
 protected:
  void SetUp() override {
    OperationFixture::SetUp();
    window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    drawing.Layer(QStringLiteral("ADA"));
    // The block and parcel outlines share one box, so the parcel lies inside its block.
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 20, 20));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 20, 20));
    // Attach comes after the drawing and the window values are set up.
    Attach();
  }
};

// With no checkbox ticked, the sets are still prepared and only the "Kontrol" line is logged.
TEST_F(BatchTest, NoCheckedStepOnlyPreparesTheSets) {
  cadastre::RunCheckedOperations(context);
  EXPECT_TRUE(context.sets.PreparedFlag);
  EXPECT_EQ(window.log, QStringList{"Kontrol"});
  EXPECT_EQ(window.messages, QStringList{"İşaretli işlemler  Tamamlandı"});
}

// Only the parcel role has a layer, so the block-and-parcel step writes no row and adds no log
// line, yet the batch still ends with its completion message.
TEST_F(BatchTest, BlocksAndParcelsNeedBothLayerRoles) {
  window.checks.insert(QStringLiteral("cbAdaparsel"), true);
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  cadastre::RunCheckedOperations(context);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblParsel")), QStringList{"0"});
  EXPECT_EQ(window.log, QStringList{"Kontrol"});
  EXPECT_EQ(window.messages, QStringList{"İşaretli işlemler  Tamamlandı"});
}

// With both roles set, one row is written and its log line is added, while the messages hold only
// the batch's closing text.
TEST_F(BatchTest, BlockRouteAddsItsLineAndNoMessageOfItsOwn) {
  window.checks.insert(QStringLiteral("cbAdaparsel"), true);
  Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  cadastre::RunCheckedOperations(context);
  EXPECT_EQ(Rows(QStringLiteral("SELECT ADANO, PARSELNO FROM tblParsel")), QStringList{"101|1"});
  EXPECT_EQ(window.log, (QStringList{"Kontrol", "Ada/parsel bilgileri yazıldı"}));
  EXPECT_EQ(window.messages, QStringList{"İşaretli işlemler  Tamamlandı"});
}

TEST_F(BatchTest, AnErrorStopsTheBatchWithItsMessage) {
  window.checks.insert(QStringLiteral("cbAdaparsel"), true);
  window.checks.insert(QStringLiteral("cbEskiParselEsle"), true);
  // Without tblAda the first checked step fails. The batch stops with a single message, which must
  // be the "Hata Oluştu..." form and not "Hata Oluştu!!!".
  Sql("DROP TABLE tblAda");
  cadastre::RunCheckedOperations(context);
  ASSERT_EQ(window.messages.size(), 1);
  EXPECT_TRUE(window.messages[0].startsWith("Hata Oluştu...")) << window.messages[0].toStdString();
  EXPECT_FALSE(window.messages[0].startsWith("Hata Oluştu!!!"));
}

}  // namespace
}  // namespace parvex::testing
