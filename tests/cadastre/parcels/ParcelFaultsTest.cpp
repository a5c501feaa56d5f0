// Blocks and parcels when the project or the roles are not what the run expects.
#include <QSqlQuery>

#include "cadastre/parcels/WriteBlocksAndParcels.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

class ParcelFaultsTest : public OperationFixture {
 protected:
  /// A block of `count` parcels in a row, and a neighbourhood outline over everything.
  void StateBlock(int count) {
    window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    drawing.Layer(QStringLiteral("ADA"));
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 10, 10.0 * count));
    drawing.Layer(QStringLiteral("PARSEL"));
    for (int i = 0; i < count; ++i) {
      drawing.Outline(QStringLiteral("101/%1").arg(i + 1), Box(0, 10.0 * i, 10, 10.0 * i + 10));
    }
    drawing.Layer(QStringLiteral("MAHALLE"));
    drawing.Outline(QStringLiteral("mahalle"), Box(-5, -5, 20, 10.0 * count + 5))
        .Tag(QString(), QStringLiteral("9"));
    Attach();
  }

  int Tagged(const QString& tag) {
    int n = 0;
    for (const auto& object : drawing.Doc()->Objects()) n += object && object->tag_name == tag;
    return n;
  }
};

// A role that names no layer selects none: the button must not treat every outline of the
// drawing (parcels, the neighbourhood outline) as a block.
TEST_F(ParcelFaultsTest, NoBlockLayerChosenWritesAndTagsNothing) {
  StateBlock(3);
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  PressButton("adaparsel", context);
  EXPECT_EQ(Tagged(QStringLiteral("YADA")), 0);
  EXPECT_EQ(Tagged(QStringLiteral("YPARSEL")), 0);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblAda")), QStringList{"0"});
  EXPECT_EQ(window.messages, QStringList{"ada/parsel bilgileri yazıldı..."});
  EXPECT_EQ(window.NothingDone(),
            QStringList{"Ada/Parsel Bilgilerini Yaz: Yeni ada ya da yeni parsel tabakası "
                        "seçilmemiş: hiçbir ada/parsel yazılmadı."});
  EXPECT_EQ(window.Failures(), 1);
}

// No new neighbourhood chosen: the blocks and parcels are still written, without an id, and
// the run says how many stand so.
TEST_F(ParcelFaultsTest, WithoutANeighbourhoodTheRowsAreWrittenAndCounted) {
  StateBlock(3);
  window.values.insert(QStringLiteral("cxYmahAdi"), QString());
  Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  PressButton("adaparsel", context);
  PressButton("adaparsel", context);  // again: updated, not doubled
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblParsel WHERE MAHID IS NULL")),
            QStringList{"3"});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblAda WHERE MAHALLE_ID IS NULL")),
            QStringList{"1"});
  EXPECT_EQ(Tagged(QStringLiteral("YPARSEL")), 3);
  EXPECT_EQ(window.added_log.count(QStringLiteral(
                "1 ada ve 3 parsel mahalle bilgisi olmadan yazıldı (mahalle alanı dışında ya da "
                "mahalle seçilmemiş)")),
            2);
  EXPECT_EQ(window.Failures(), 0);
}

// The database fills up during the run: every parcel that cannot be written is reported and
// counts as a failure of the run, and every parcel tagged in the drawing has its row.
TEST_F(ParcelFaultsTest, AFullDatabaseIsReportedPerParcelAndNoTagLacksItsRow) {
  StateBlock(400);
  Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  QSqlQuery pages(dm->ConParvex());
  ASSERT_TRUE(pages.exec(QStringLiteral("PRAGMA page_count")) && pages.next());
  const int now = pages.value(0).toInt();
  pages.finish();
  ASSERT_TRUE(
      QSqlQuery(dm->ConParvex()).exec(QStringLiteral("PRAGMA max_page_count = %1").arg(now + 2)));
  ASSERT_TRUE(QSqlQuery(dm->ConParvex()).exec(QStringLiteral("PRAGMA cache_size = 1")));

  PressButton("adaparsel", context);

  EXPECT_GT(window.Failures(), 100);
  ASSERT_FALSE(window.messages.isEmpty());
  EXPECT_TRUE(window.messages.first().contains(QStringLiteral("__Hata Oluştu!!!...")))
      << window.messages.first();
  EXPECT_FALSE(dm->WritesLost());
  const int rows = Rows(QStringLiteral("SELECT COUNT(*) FROM tblParsel")).value(0).toInt();
  EXPECT_GT(rows, 0);
  EXPECT_EQ(Tagged(QStringLiteral("YPARSEL")), rows);
}

}  // namespace
}  // namespace parvex::testing
