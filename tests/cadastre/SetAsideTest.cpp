// Objects of the block, parcel and building layers that would corrupt rows are left out of the
// whole run: named once, counted, and the rest is written.
#include <QSqlQuery>

#include "cadastre/RunCheckedOperations.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using drawing::Path;

class SetAsideTest : public OperationFixture {
 protected:
  void SetUp() override {
    OperationFixture::SetUp();
    window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
  }

  /// Block 101 of five parcels in a row (`parcel` gives each one's name and outline), a
  /// building in each, and the roles of the three layers.
  void StateBlock(const std::function<void(int, QString&, Path&)>& parcel = {}) {
    drawing.Layer(QStringLiteral("ADA"));
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 10, 50));
    drawing.Layer(QStringLiteral("PARSEL"));
    for (int i = 0; i < 5; ++i) {
      QString name = QStringLiteral("101/%1").arg(i + 1);
      Path ring = Box(0, 10.0 * i, 10, 10.0 * i + 10);
      if (parcel) parcel(i, name, ring);
      drawing.Outline(name, ring);
      if (i == open_parcel) drawing.Flags(0);
      positions.push_back(drawing.Last());
    }
    drawing.Layer(QStringLiteral("BINA"));
    for (int i = 0; i < 5; ++i) {
      drawing.Outline(QStringLiteral("101/%1/1").arg(i + 1), Box(2, 10.0 * i + 2, 6, 10.0 * i + 6));
    }
    Attach();
    Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
  }

  QStringList SetAsideLines() const {
    return window.added_log.filter(QStringLiteral(" atlandı: "));
  }

  int Tagged(const QString& tag) {
    int n = 0;
    for (const auto& object : drawing.Doc()->Objects()) n += object && object->tag_name == tag;
    return n;
  }

  std::vector<int> positions;  // of the parcels
  int open_parcel = -1;        // drawn as an open polyline
};

struct FaultCase {
  const char* what;
  std::function<void(Path&)> spoil;
  bool open;
  const char* reason;
};

class FaultyOutlineTest : public SetAsideTest, public ::testing::WithParamInterface<FaultCase> {};

// Each faulty parcel outline is refused with its reason; the other four are written, and no
// tag claims a row that was not written.
TEST_P(FaultyOutlineTest, IsRefusedWithItsReason) {
  const FaultCase& c = GetParam();
  open_parcel = c.open ? 2 : -1;
  StateBlock([&](int i, QString&, Path& ring) {
    if (i == 2) c.spoil(ring);
  });
  PressButton("adaparsel", context);
  EXPECT_EQ(SetAsideLines(),
            QStringList{QStringLiteral(
                            "PARSEL tabakasındaki '101/3' adlı nesne (çizim konumu %1) atlandı: %2")
                            .arg(positions[2])
                            .arg(QString::fromUtf8(c.reason))});
  EXPECT_EQ(window.Failures(), 1);
  EXPECT_EQ(Rows(QStringLiteral("SELECT PARSELNO FROM tblParsel ORDER BY PARSELNO")),
            (QStringList{"1", "2", "4", "5"}));
  EXPECT_EQ(Tagged(QStringLiteral("YPARSEL")), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, FaultyOutlineTest,
    ::testing::Values(FaultCase{"bowtie", [](Path& r) { std::swap(r[1], r[2]); }, false,
                                "sınırı kendini kesiyor"},
                      FaultCase{"spike",
                                [](Path& r) {
                                  r.insert(r.begin() + 2, {{5000, r[1].y}, r[1]});
                                },
                                false, "sınırı kendini kesiyor"},
                      FaultCase{"open", [](Path&) {}, true, "sınırı kapalı değil"},
                      FaultCase{"degenerate",
                                [](Path& r) {
                                  r = {r[0], r[1], r[0]};
                                },
                                false, "sınırında üçten az farklı köşe var"},
                      FaultCase{"noarea",
                                [](Path& r) {
                                  r = {r[0], r[1], {2 * r[1].x, r[1].y}};
                                },
                                false, "sınırı bir alan çevrelemiyor"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.what); });

// Two outlines named alike in one neighbourhood would write one row twice over: both are
// refused, each naming the other, and the building of that name is refused the same way.
TEST_F(SetAsideTest, NamesCarriedTwiceAreRefusedForEveryCarrier) {
  StateBlock([](int i, QString& name, Path&) {
    if (i == 3) name = QStringLiteral("101/3");
  });
  PressButton("adaparsel", context);
  const QString reason = QStringLiteral("aynı ad aynı mahallede 2 nesnede var (konumlar: %1, %2)")
                             .arg(positions[2])
                             .arg(positions[3]);
  EXPECT_EQ(
      SetAsideLines(),
      (QStringList{
          QStringLiteral("PARSEL tabakasındaki '101/3' adlı nesne (çizim konumu %1) atlandı: %2")
              .arg(positions[2])
              .arg(reason),
          QStringLiteral("PARSEL tabakasındaki '101/3' adlı nesne (çizim konumu %1) atlandı: %2")
              .arg(positions[3])
              .arg(reason)}));
  EXPECT_EQ(Rows(QStringLiteral("SELECT PARSELNO FROM tblParsel ORDER BY PARSELNO")),
            (QStringList{"1", "2", "5"}));
  EXPECT_EQ(window.Failures(), 2);
}

// Block numbers repeat between neighbourhoods: taken from the drawing, two blocks 101 in two
// neighbourhoods are two rows, not a duplicate.
TEST_F(SetAsideTest, TheSameNameInTwoNeighbourhoodsIsNoDuplicate) {
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  drawing.Layer(QStringLiteral("ADA"));
  drawing.Outline(QStringLiteral("101"), Box(0, 0, 10, 10));
  drawing.Outline(QStringLiteral("101"), Box(100, 0, 110, 10));
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
  drawing.Outline(QStringLiteral("101/1"), Box(100, 0, 110, 10));
  drawing.Layer(QStringLiteral("MAHALLE"));
  drawing.Outline(QStringLiteral("a"), Box(-5, -5, 50, 15)).Tag(QString(), QStringLiteral("7"));
  drawing.Outline(QStringLiteral("b"), Box(95, -5, 150, 15)).Tag(QString(), QStringLiteral("8"));
  Attach();
  Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  Role(QStringLiteral("YENIMAHALLE"), {QStringLiteral("MAHALLE")});
  PressButton("adaparsel", context);
  EXPECT_EQ(SetAsideLines(), QStringList{});
  EXPECT_EQ(Rows(QStringLiteral("SELECT MAHID, ADANO, PARSELNO FROM tblParsel ORDER BY MAHID")),
            (QStringList{"7|101|1", "8|101|1"}));
}

// A block may be drawn in several outlines of one name (a block cut by a stream): each part
// keeps its parcels, and no part is a duplicate.
TEST_F(SetAsideTest, ABlockInTwoOutlinesOfOneNameKeepsTheParcelsOfBoth) {
  drawing.Layer(QStringLiteral("ADA"));
  drawing.Outline(QStringLiteral("101"), Box(0, 0, 10, 10));
  drawing.Outline(QStringLiteral("101"), Box(0, 20, 10, 30));
  drawing.Layer(QStringLiteral("PARSEL"));
  drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
  drawing.Outline(QStringLiteral("101/2"), Box(0, 20, 10, 30));
  Attach();
  Role(QStringLiteral("YENIADA"), {QStringLiteral("ADA")});
  Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
  PressButton("adaparsel", context);
  EXPECT_EQ(SetAsideLines(), QStringList{});
  EXPECT_EQ(Rows(QStringLiteral("SELECT PARSELNO FROM tblParsel ORDER BY PARSELNO")),
            (QStringList{"1", "2"}));
  EXPECT_EQ(window.Failures(), 0);
}

// In the batch, an object left out is named once however many steps pass over it, and the
// steps after it go on: buildings, boundaries and neighbours of the sound parcels are written.
TEST_F(SetAsideTest, TheBatchNamesAnObjectOnceAndGoesOn) {
  StateBlock([](int i, QString&, Path& ring) {
    if (i == 1) std::swap(ring[1], ring[2]);
  });
  for (const char* box : {"cbAdaparsel", "cbBina", "cbSinirlar", "cbKomsu"})
    window.checks.insert(QString::fromLatin1(box), true);
  cadastre::RunCheckedOperations(context);
  EXPECT_EQ(SetAsideLines().size(), 1) << SetAsideLines().join('\n').toStdString();
  EXPECT_EQ(window.Failures(), 1);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblParsel")), QStringList{"4"});
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblBina")), QStringList{"5"});
  EXPECT_EQ(Tagged(QStringLiteral("YPARSEL")), 4);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblParselKomsu WHERE KOMSUAD LIKE '101/%'"))
                .value(0)
                .toInt(),
            4);  // 101/3-101/4 and 101/4-101/5, from both sides
  EXPECT_EQ(window.messages.last(), QStringLiteral("İşaretli işlemler  Tamamlandı"));
}

// An outline on the parcel layer that names no parcel is named by the parcels' writing and
// again by the boundary check when each runs alone; in one batch it is one failure.
TEST_F(SetAsideTest, AnOutlineNamingNoParcelIsOneFailureOfTheBatch) {
  StateBlock([](int i, QString& name, Path&) {
    if (i == 4) name = QStringLiteral("YOL");
  });
  for (const char* box : {"cbAdaparsel", "cbSinirlar"})
    window.checks.insert(QString::fromLatin1(box), true);
  cadastre::RunCheckedOperations(context);
  EXPECT_EQ(window.added_log.filter(QStringLiteral("YOL")).filter(QStringLiteral("Değil")).size(),
            1);
  EXPECT_EQ(window.Failures(), 1) << window.added_log.join('\n').toStdString();
}

// An object without geometry (a feature of a file without one) is kept in the drawing but no
// operation sees it.
TEST_F(SetAsideTest, AnObjectWithoutGeometryIsKeptButNotWorkedOn) {
  StateBlock([](int i, QString&, Path& ring) {
    if (i == 4) ring.clear();
  });
  PressButton("adaparsel", context);
  EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM tblParsel")), QStringList{"4"});
  ASSERT_NE(drawing.Doc()->ObjectAt(positions[4]), nullptr);
  EXPECT_EQ(drawing.Doc()->ObjectAt(positions[4])->name, QStringLiteral("101/5"));
  EXPECT_EQ(window.Failures(), 0);
}

}  // namespace
}  // namespace parvex::testing
