// The sample project of two neighbourhoods, whose block and parcel numbers begin again at the
// border, through the whole batch and the operations around it: every parcel, structure and way
// row must be its own neighbourhood's.
#include <QMap>
#include <algorithm>

#include "SampleProject.h"
#include "cadastre/OperationRegistry.h"
#include "cadastre/RunCheckedOperations.h"
#include "cadastre/SetAside.h"
#include "cadastre/labels/LabelsFixture.h"
#include "drawing/PathGeometry.h"
#include "geometry/TextHelpers.h"
#include "host/HostTypes.h"
#include "report/Report.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

using geometry::TurkishTitleCase;
using geometry::TurkishUpperCase;

/// The label layers the test compares, with the items that write them.
const QStringList kLayers = {QStringLiteral("PARSEL_EMALIK"), QStringLiteral("TAPU_ALAN"),
                             QStringLiteral("ALAN_FARK"), QStringLiteral("ESKI_PARSELNO"),
                             QStringLiteral("TECVIZ_DURUM")};
const QString kItems = QStringLiteral("0,7,8,10,14");

/// Texts by layer, each list sorted.
using Labels = QMap<QString, QStringList>;

QString PlaceOf(const drawing::Vertex& v) {
  return QStringLiteral("%1;%2").arg(v.x, 0, 'f', 2).arg(v.y, 0, 'f', 2);
}

class SampleNeighbourhoodsTest : public LabelsFixture {
 protected:
  void SetUp() override {
    LabelsFixture::SetUp();
    if (IsSkipped()) return;
    cli::Sample sample =
        cli::MakeSample({.blocks = 1, .seed = 3, .neighbourhoods = 2, .faults = 0});
    // A way over the border between the two neighbourhoods, through the southern parcels on
    // both sides of it (x is the northing).
    drawing::ObjectData road;
    road.kind = host::kPolylineKind;
    road.layer = sample.drawing.FindLayer(QStringLiteral("TESCILSIZ_YOL"));
    road.name = QStringLiteral("MAHALLE YOLU");
    road.path = {{4400020, 500167.5}, {4400021, 500207.5}, {4400020, 500247.5}};
    sample.drawing.AddObject(std::move(road));
    *drawing.Doc() = std::move(sample.drawing);
    cli::FillSampleProject(*dm, sample, 3);
    dm->tblListeLayer().Close();
    dm->tblListeLayer().Open();
    Attach();
    context.LoadSettings();
  }

  /// The new neighbourhood of a point: the tag value of the new-neighbourhood outline holding it.
  QString NeighbourhoodAt(const drawing::Vertex& point) const {
    const int layer = drawing.Doc()->FindLayer(QStringLiteral("YENI_MAHALLE"));
    for (const auto& object : drawing.Doc()->Objects()) {
      if (object && object->layer == layer && drawing::PointInRing(object->path, point)) {
        return object->tag_value;
      }
    }
    return {};
  }

  /// The texts each parcel's labels must show, by the place they stand (its centroid), from the
  /// label row of its own neighbourhood and name.
  QMap<QString, Labels> Expected() {
    data::Dataset& rows = dm->qrEtiket();
    rows.Close();
    rows.Open();
    QMap<QString, Labels> row_labels;  // by neighbourhood + "|" + name, the first row
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const QString key = rows.FieldText(QStringLiteral("MAHID")) + QLatin1Char('|') +
                          rows.FieldText(QStringLiteral("YADAPARSEL"));
      if (row_labels.contains(key)) continue;
      Labels& labels = row_labels[key];
      labels[kLayers[0]] << TurkishTitleCase(rows.FieldText(QStringLiteral("Adi"))) + " " +
                                TurkishUpperCase(rows.FieldText(QStringLiteral("Soyadi"))) +
                                TurkishTitleCase(rows.FieldText(QStringLiteral("MUST")));
      const auto decimals = [&](const char* column) {
        const QVariant value = rows.FieldByName(QString::fromLatin1(column));
        return value.isNull() ? QStringList{}
                              : QStringList{Regional(QString::number(value.toDouble(), 'f', 2))};
      };
      labels[kLayers[1]] << decimals("Yuzolcum");
      labels[kLayers[2]] << decimals("Fark");
      const QString old_number = rows.FieldText(QStringLiteral("ADAPARSEL"));
      if (!old_number.isEmpty()) labels[kLayers[3]] << old_number;
      const QString verdict = rows.FieldText(QStringLiteral("tecvizdurum"));
      if (!verdict.isEmpty()) labels[kLayers[4]] << verdict;
    }
    QMap<QString, Labels> expected;
    const int layer = drawing.Doc()->FindLayer(QStringLiteral("PARSEL"));
    for (const auto& object : drawing.Doc()->Objects()) {
      if (!object || object->layer != layer || object->kind != host::kPolylineKind) continue;
      const drawing::Vertex centroid = drawing::RingCentroid(object->path);
      const QString key = NeighbourhoodAt(centroid) + QLatin1Char('|') + object->name;
      EXPECT_TRUE(row_labels.contains(key)) << key.toStdString();
      Labels& at = expected[PlaceOf(centroid)];
      for (const QString& name : kLayers) {
        const QStringList texts = row_labels.value(key).value(name);
        if (!texts.isEmpty()) at[name] << texts;
      }
    }
    for (Labels& labels : expected) {
      for (QStringList& texts : labels) texts.sort();
    }
    return expected;
  }

  /// The label texts in the drawing, by the place they stand.
  QMap<QString, Labels> Written() const {
    QMap<QString, Labels> written;
    for (const QString& name : kLayers) {
      for (const auto& text : TextObjectsOn(name)) {
        written[PlaceOf(text.path.front())][name] << text.text;
      }
    }
    for (Labels& labels : written) {
      for (QStringList& texts : labels) texts.sort();
    }
    return written;
  }
};

TEST_P(SampleNeighbourhoodsTest, EveryParcelShowsItsOwnNeighbourhoodsRows) {
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  for (const QString& box : cadastre::BatchBoxes()) window.checks.insert(box, true);
  window.default_answer = true;
  window.checks.insert(QStringLiteral("cbMuhNitelik"), true);
  window.values.insert(QStringLiteral("cbEtiket"), kItems);
  {
    const cadastre::SetAsideRun set_aside(context);
    cadastre::RunCheckedOperations(context);
    PressButton("muhdesat", context);
    PressButton("etiket", context);
  }
  EXPECT_EQ(window.Failures(), 0) << window.added_log.join("\n").toStdString();

  // Both neighbourhoods hold the same parcel numbers, and their records differ.
  EXPECT_EQ(Rows("SELECT MAHID, COUNT(*) FROM tblParsel GROUP BY MAHID ORDER BY MAHID"),
            (QStringList{"2001|21", "2011|21"}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParsel A JOIN tblParsel B ON B.ADANO = A.ADANO "
                 "AND B.PARSELNO = A.PARSELNO AND B.MAHID > A.MAHID"),
            QStringList{"21"});
  // Each parcel's old record is one of its own old neighbourhood.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParsel P JOIN Zemin Z ON Z.ID = P.ZEMINID "
                 "WHERE Z.MahalleKoyKodu <> P.EMAHID OR P.MAHID - 1000 <> P.EMAHID"),
            QStringList{"0"});

  const QMap<QString, Labels> expected = Expected();
  EXPECT_EQ(Written(), expected);
  EXPECT_EQ(expected.size(), 42);

  // The structures and the ways link to the parcels of their own neighbourhood.
  EXPECT_EQ(Rows("SELECT M.MAHID, COUNT(*) FROM tblParselMuhdesat M JOIN tblParsel P "
                 "ON P.ID = M.PARSELID AND P.MAHID = M.MAHID GROUP BY M.MAHID ORDER BY M.MAHID"),
            (QStringList{"2001|5", "2011|5"}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselMuhdesat"), QStringList{"10"});
  EXPECT_EQ(Rows("SELECT T.MAHID, T.ADANO || '/' || T.PARSELNO FROM tblParselTescilsiz T "
                 "JOIN tblParsel P ON P.ID = T.PARSELID AND P.MAHID = T.MAHID "
                 "WHERE T.TABAKA = 'TESCILSIZ_YOL' AND T.PARSELNO IN ('1', '2', '9', '10') "
                 "ORDER BY T.MAHID, T.PARSELNO"),
            (QStringList{"2001|101/10", "2001|101/9", "2011|101/1", "2011|101/2"}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM tblParselTescilsiz WHERE PARSELID IS NULL"),
            QStringList{"0"});
}

// The renewal report of the same run: a page for block 101 of each neighbourhood, every parcel
// with its own outline and every finding on the parcel it was found on.
TEST_P(SampleNeighbourhoodsTest, TheReportKeepsEachNeighbourhoodsBlocksAndFindings) {
  window.checks.insert(QStringLiteral("cxMahGeo"), true);
  for (const QString& box : cadastre::BatchBoxes()) window.checks.insert(box, true);
  window.default_answer = true;
  {
    const cadastre::SetAsideRun set_aside(context);
    cadastre::RunCheckedOperations(context);
  }
  ASSERT_EQ(window.Failures(), 0) << window.added_log.join("\n").toStdString();
  const report::Report report = report::CollectReport(*context.host, *context.layers, *dm);

  QStringList omitted;
  for (const report::Omission& o : report.omissions) omitted << o.name + ": " + o.reason;
  EXPECT_EQ(omitted, QStringList{});
  QStringList blocks;
  for (const auto& [block, parcels] : report.Blocks()) {
    blocks << QStringLiteral("%1 %2: %3")
                  .arg(report.parcels[parcels.front()].neighbourhood, block)
                  .arg(parcels.size());
  }
  EXPECT_EQ(blocks, (QStringList{"2001 101: 21", "2011 101: 21"}));
  for (const report::Parcel& p : report.parcels) {
    ASSERT_FALSE(p.outline.empty()) << report::ParcelLabel(p, true).toStdString();
    drawing::Path ring;
    for (const QPointF& v : p.outline.front()) ring.push_back({v.x(), v.y()});
    EXPECT_EQ(NeighbourhoodAt(drawing::RingCentroid(ring)), p.neighbourhood)
        << report::ParcelLabel(p, true).toStdString();
  }

  // A finding of the drawing lies on its parcel's outline; one of a row names the row's parcel.
  QStringList ways;
  for (const report::Finding& f : report.findings) {
    const auto parcel = std::find_if(report.parcels.begin(), report.parcels.end(), [&](auto& p) {
      return p.neighbourhood == f.neighbourhood && p.block == f.block && p.parcel == f.parcel;
    });
    ASSERT_NE(parcel, report.parcels.end());
    if (f.kind == report::FindingKind::UnregisteredWay) {
      ways << f.neighbourhood + '|' + f.block + '/' + f.parcel;
    } else if (f.marker && (f.kind == report::FindingKind::UncoveredEdge ||
                            f.kind == report::FindingKind::CornerWithoutPoint)) {
      drawing::Path ring;
      for (const QPointF& v : parcel->outline.front()) ring.push_back({v.x(), v.y()});
      EXPECT_TRUE(drawing::PointOnPath(ring, {f.marker->x(), f.marker->y()}, true, 0.011))
          << report::ParcelLabel(*parcel, true).toStdString();
    }
  }
  QStringList rows =
      Rows("SELECT MAHID || '|' || ADANO || '/' || PARSELNO FROM tblParselTescilsiz");
  ways.sort();
  rows.sort();
  EXPECT_EQ(ways, rows);
  EXPECT_FALSE(ways.isEmpty());
}

PARVEX_ON_EVERY_BACKEND(SampleNeighbourhoodsTest);

}  // namespace
}  // namespace parvex::testing
