/*
 * Tests CollectReport, which reads a drawing's parcel outlines and error-marker layers together
 * with a project database. It produces a Report of findings tied to parcels, findings it could not
 * place, omissions and gaps. WriteReport is also tested: it renders the Report as HTML pages and a
 * CSV file. Each fixture builds its drawing in a DrawingBuilder and fills the project tables with
 * Sql. Collect then opens a session from the builder's current state and passes the main and layer
 * objects with dm() to CollectReport. Every parameterised test runs once per backend, sqlite and
 * postgresql.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data/DataTestSupport.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "host/Host.h"
#include "report/Report.h"
#include "report/WriteReport.h"

namespace parvex::report {
namespace {

using data::test::BackendName;
using data::test::ProjectFixture;

// Returns the four corners of an axis-aligned rectangle, starting at (x0, y0).
drawing::Path Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Formats a finding as "kind block/parcel", then the value, " tecviz " with the tolerance, and the
// detail in brackets, each only when present. For example: "tecviz_disi 101/1 100 tecviz 16.37";
// an unplaced finding gives "kapsanmayan_kenar /".
QString Line(const Finding& f) {
  QString s = KindCode(f.kind) + u' ' + f.block + u'/' + f.parcel;
  if (f.value) s += u' ' + QString::number(*f.value);
  if (f.tolerance) s += QStringLiteral(" tecviz ") + QString::number(*f.tolerance);
  if (!f.detail.isEmpty()) s += QStringLiteral(" [") + f.detail + u']';
  return s;
}

/// Two parcels side by side with one marker of every error layer, a marker far from any
/// parcel, and a project holding a third parcel the drawing lacks.
class CollectReportTest : public ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    if (IsSkipped()) return;
    // 101/1 spans (0,0) to (40,40) and 101/2 sits directly north of it, so they share the edge at
    // y=40, which runs from x 0 to 40.
    b.Layer("PARSEL").Outline("101/1", Box(0, 0, 40, 40)).Tag("YPARSEL", "1");
    b.Outline("101/2", Box(0, 40, 40, 80)).Tag("YPARSEL", "2");
    // Uncovered edges: the west edge of 101/1 and, twice, the edge both parcels share.
    b.Layer("PGSNR_HATA").Circle("", 0, 20, 4).Circle("", 20, 40, 4).Circle("", 20, 40, 4);
    // This marker is far from both parcels and becomes the only unplaced finding.
    b.Circle("", 500, 500, 4);
    // The line and circle both lie on the shared edge, and they are reported once, for 101/1 with
    // value 20 and both parcel names.
    b.Layer("SINIRHATA").Line("", {10, 40}, {30, 40}).Circle("", 20, 40, 10);
    // A marker on the corner (40,0) of 101/1, reported with value 1.
    b.Layer("NOKTA_HATA").Circle("", 40, 0, 2);
    // This polygon matches the tblBinaOverlap row for building 101/1/1, which sits on 101/2; its
    // area is 10×10 = 100.
    b.Layer("BINA_TECAVUZ").Outline("1T101/1/1", Box(30, 30, 40, 40));
    // Easement area 10×10 = 100, tagged ENH, for 101/1.
    b.Layer("PGIRTIFAK_ALN").Outline("IR_1", Box(0, 0, 10, 10)).Tag("ENH", "101/1");
    // Duplicate area 20×20 = 400 in 101/2; its tag 5/1 becomes the detail.
    b.Layer("PGMUKERRER_ALN").Outline("MKR1", Box(0, 40, 20, 60)).Tag("5/1", "101/2");

    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum) VALUES (5, '1', '1', 1500), "
        "(6, '1', '2', 1590)");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad) VALUES (5, 'Ayşe', 'Yılmaz')");
    // Parcel 3 exists only in the database, which produces the one omission. Parcels 1 and 2
    // differ in MESKUN and get tolerances 16.37 and 16.43.
    Sql("INSERT INTO tblParsel (ID, ADANO, PARSELNO, YUZOLCUM, OLCEK, MESKUN, ZEMINID, PARSELTIP) "
        "VALUES (1, '101', '1', 1600, 1000, 1, 5, 1), (2, '101', '2', 1600, 1000, 0, 6, 1), "
        "(3, '101', '3', 900, NULL, NULL, NULL, 3)");
    // The pair 101/1 and 101/2 has boundary type 0, which yields the tanimsiz_sinir finding; the
    // third row is a road neighbour of 101/1.
    Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) VALUES "
        "(1, '101/2', 0, 'K', 1), (2, '101/1', 0, 'G', 1), (1, 'Yol', 3, 'B', 2)");
    // Building 7 of 101/2 has area 50 with 0 of it inside the parcel, giving parsel_disi_bina 50.
    Sql("INSERT INTO tblBina (ADANO, PARSELNO, BINANO, ALAN, PARSELICIALAN) VALUES "
        "('101', '1', '1', 100, 100), ('101', '2', '7', 50, 0)");
    Sql("INSERT INTO tblBinaOverlap (ADANO, PARSELNO, BINANO, KOMSUAD, ALAN, TIP) VALUES "
        "('101', '1', '1', '101/2', 100, 1)");
    Sql("INSERT INTO tblParselTescilsiz (ADANO, PARSELNO, TUR, TABAKA) VALUES "
        "('101', '2', 'Yol', 'TESCILSIZ_YOL')");
  }
  // The session is built from b as it stands, so entities and rows a test adds before calling this
  // are included.
  Report Collect() {
    auto session = b.Session();
    return CollectReport(*session->Main(), *session->Layers(), dm());
  }
  drawing::DrawingBuilder b;
};

TEST_P(CollectReportTest, EveryMarkerFindsItsParcelAndValue) {
  const Report report = Collect();
  QStringList found;
  for (const Finding& f : report.findings) found << Line(f);
  EXPECT_EQ(found, (QStringList{
                       "kapsanmayan_kenar 101/1 40",
                       "kapsanmayan_kenar 101/1 40",
                       "kapsanmayan_kenar 101/2 40",
                       "cift_sinir_tipi 101/1 20 [101/1 | 101/2]",
                       "noktasiz_kose 101/1 1",
                       "bina_tecavuz 101/1 100 [Bina 101/1/1, üzerinde: 101/2]",
                       "irtifak_parcasi 101/1 100 [ENH]",
                       "mukerrer_alan 101/2 400 [5/1]",
                       "parsel_disi_bina 101/2 50 [Bina 101/2/7]",
                       "tescilsiz_gecis 101/2 [Yol (TESCILSIZ_YOL)]",
                       "tanimsiz_sinir 101/1 [101/1 ile 101/2]",
                       "tecviz_disi 101/1 100 tecviz 16.37",
                   }));
  // The marker at (500,500) has no parcel, so it keeps an empty block and parcel and its own
  // point.
  ASSERT_EQ(report.unplaced.size(), 1u);
  EXPECT_EQ(Line(report.unplaced[0]), "kapsanmayan_kenar /");
  EXPECT_EQ(report.unplaced[0].marker, QPointF(500, 500));

  QStringList omitted;
  for (const Omission& o : report.omissions) omitted << o.what + u' ' + o.name + u' ' + o.reason;
  EXPECT_EQ(omitted, (QStringList{"Parsel 101/3 veritabanında var, çizimde yok"}));
  // Every error layer and neighbour rows are present, so nothing is missing.
  EXPECT_TRUE(report.gaps.isEmpty()) << report.gaps.join(u'\n').toStdString();
}

// A marker of an uncovered edge belongs to the parcel whose edge has its midpoint there, not to
// the neighbour whose outline passes through it: 101/4 has a vertex on the boundary with 101/5
// that 101/5 lacks, so none of the three edges there is covered.
TEST_P(CollectReportTest, AnUncoveredEdgeMarkerGoesToTheParcelWhoseEdgeItHalves) {
  // 101/4's north side has a vertex at (116,40), which splits it into edges of 16 (100 to 116) and
  // 24 (116 to 140). 101/5's south side is one edge of 40. The markers at 120, 108 and 128 halve
  // these three edges.
  b.Layer("PARSEL").Outline("101/4", {{100, 0}, {140, 0}, {140, 40}, {116, 40}, {100, 40}});
  b.Tag("YPARSEL", "4");
  b.Outline("101/5", Box(100, 40, 140, 80)).Tag("YPARSEL", "5");
  b.Layer("PGSNR_HATA").Circle("", 120, 40, 4).Circle("", 108, 40, 4).Circle("", 128, 40, 4);
  // Both parcels get database rows so that they are matched.
  Sql("INSERT INTO tblParsel (ID, ADANO, PARSELNO, PARSELTIP) VALUES (4, '101', '4', 1), "
      "(5, '101', '5', 1)");
  const Report report = Collect();
  QStringList found;
  for (const Finding& f : report.findings) {
    // Only parcels 4 and 5 are kept, to leave out the fixture's own findings.
    if (f.block == QLatin1String("101") && f.parcel.toInt() >= 4) found << Line(f);
  }
  EXPECT_EQ(found, (QStringList{"kapsanmayan_kenar 101/5 40", "kapsanmayan_kenar 101/4 16",
                                "kapsanmayan_kenar 101/4 24"}));
}

// Only an encroachment polygon with its row of tblBinaOverlap is reported, each row once: the
// polygons of an earlier run drawn again, and those of a building mended since (its row is gone),
// are none.
TEST_P(CollectReportTest, EncroachmentsAreThosePolygonsThatHaveTheirRow) {
  // This adds a second copy of 1T101/1/1, a polygon for building 101/2/7 that has no overlap row,
  // and a third copy of 1T101/1/1.
  b.Layer("BINA_TECAVUZ").Outline("1T101/1/1", Box(30, 30, 40, 40));
  b.Outline("1T101/2/7", Box(0, 40, 5, 45));
  b.Outline("1T101/1/1", Box(30, 30, 40, 40));
  const Report report = Collect();
  QStringList found;
  for (const Finding& f : report.findings) {
    if (f.kind == FindingKind::Encroachment) found << Line(f);
  }
  EXPECT_EQ(found, QStringList{"bina_tecavuz 101/1 100 [Bina 101/1/1, üzerinde: 101/2]"});
}

// The boundary-error kind has 3 findings on parcels and 1 unplaced, 4 in all. Overall there are 12
// on parcels and 1 unplaced, 13 in all.
TEST_P(CollectReportTest, TheIndexListsWhatItCouldNotPlaceAndItsCountsAddUp) {
  Report report = Collect();
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("rapor"));
  WriteReport(report, out);
  QFile file(out + QStringLiteral("/index.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString index = QString::fromUtf8(file.readAll());
  // Only the part of the page from the unplaced section's heading onwards is searched.
  const QString omitted = index.mid(index.indexOf(QStringLiteral("Rapora alınamayanlar</h2>")));
  EXPECT_TRUE(omitted.contains(QStringLiteral("<tr><td>Parsel</td><td>101/3</td>")));
  // The unplaced marker is listed with number 13, after the twelve findings on parcels.
  EXPECT_TRUE(omitted.contains(
      QStringLiteral("<tr><td>13</td><td>Nolu parselde sınır hatası</td><td></td><td></td>")));
  // Kind by kind and in total: on parcels + not placed = all.
  EXPECT_TRUE(index.contains(QStringLiteral(
      "<tr><td>Nolu parselde sınır hatası</td><td>3</td><td>1</td><td>4</td></tr>")));
  EXPECT_TRUE(index.contains(
      QStringLiteral("<tr><td><strong>Toplam</strong></td><td>12</td><td>1</td><td>13</td></tr>")));
}

// 101/3 has no outline, so it has no difference or tolerance and is marked " çizimde yok". All
// three database rows are written, and two of them are matched to drawn parcels.
TEST_P(CollectReportTest, ParcelsCarryRegisterToleranceOwnersAndNeighbours) {
  const Report report = Collect();
  QStringList parcels;
  for (const Parcel& p : report.parcels) {
    QStringList neighbours;
    for (const Neighbour& n : p.neighbours)
      neighbours << n.name + u' ' + n.direction + u' ' + n.type;
    parcels << QStringLiteral("%1/%2 fark %3 tecviz %4 %5 (%6) [%7]%8")
                   .arg(p.block, p.parcel, p.difference ? QString::number(*p.difference) : "-",
                        p.tolerance ? QString::number(*p.tolerance) : "-", p.verdict,
                        p.owners.join(u','), neighbours.join(QStringLiteral(", ")),
                        p.outline.empty() ? QStringLiteral(" çizimde yok") : QString());
  }
  EXPECT_EQ(parcels, (QStringList{
                         "101/1 fark 100 tecviz 16.37 DIŞINDA (Ayşe Yılmaz) [101/2 K 0, Yol B "
                         "Çekişmeli Sınır]",
                         "101/2 fark 10 tecviz 16.43 İÇİNDE () [101/1 G 0]",
                         "101/3 fark - tecviz -  () [] çizimde yok",
                     }));
  EXPECT_EQ(report.parcels_written, 3);
  EXPECT_EQ(report.parcels_matched, 2);
}

TEST_P(CollectReportTest, OwnersAndNeighboursReachEveryParcelOfALargeProject) {
  // Thousands of parcels are read a range of IDs at a time: the rows on either side of a range's
  // end, and those of the last range, still reach their parcels in order.
  Sql("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 5012) "
      "INSERT INTO tblParsel (ID, ADANO, PARSELNO, PARSELTIP) "
      "SELECT i, '900', CAST(i AS VARCHAR(10)), 3 FROM n");
  Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum) VALUES (7, '900', '5007', 10)");
  Sql("UPDATE tblParsel SET ZEMINID = 7 WHERE ID = 5007");
  Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad) VALUES (7, 'Veli', 'Kaya'), (7, 'Ali', "
      "'Kaya')");
  // Neighbour rows sit around 5006 and 5007 and at the last ID, 5012, plus one row for ID 99999,
  // which no parcel has.
  Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) VALUES "
      "(5006, '900/5007', 3, 'K', 1), (5007, '900/5006', 3, 'G', 1), (5012, 'Yol', 3, 'B', 2), "
      "(5012, '900/5011', 3, 'D', 1), (99999, '1/1', 3, 'K', 1)");
  const Report report = Collect();
  // IDs 10 to 5012 add 5003 parcels to block 900; with the fixture's 3 that makes 5006.
  ASSERT_EQ(report.parcels.size(), 5006u);
  QStringList found;
  for (const Parcel& p : report.parcels) {
    QStringList neighbours;
    for (const Neighbour& n : p.neighbours) neighbours << n.name + u' ' + n.direction;
    if (p.block == QLatin1String("900") && (!p.owners.isEmpty() || !neighbours.isEmpty()))
      found << p.parcel + u' ' + p.owners.join(u',') + u' ' + neighbours.join(u',');
  }
  // Sorting makes the check independent of parcel order. The owners still read Ali before Veli,
  // though they were inserted the other way round.
  found.sort();
  EXPECT_EQ(found, (QStringList{"5006  900/5007 K", "5007 Ali Kaya,Veli Kaya 900/5006 G",
                                "5012  Yol B,900/5011 D"}));

  // Neighbour rows of no parcel of the project still show that neighbours were written.
  Sql("DELETE FROM tblParselKomsu WHERE PARSELID <> 99999");
  // Only the row for ID 99999 is left.
  EXPECT_FALSE(Collect().gaps.contains(
      QStringLiteral("Projede komşu kaydı yok (komşular henüz yazılmamış)")));
}

// The bare drawing has only the PARSEL layer and the neighbour table is emptied, giving seven
// gaps: each missing error layer plus the missing neighbours.
TEST_P(CollectReportTest, MissingLayersAndNeighboursMakeTheReportIncomplete) {
  Sql("DELETE FROM tblParselKomsu");
  drawing::DrawingBuilder bare;
  bare.Layer("PARSEL").Outline("101/1", Box(0, 0, 40, 40)).Tag("YPARSEL", "1");
  auto session = bare.Session();
  const Report report = CollectReport(*session->Main(), *session->Layers(), dm());
  EXPECT_EQ(report.gaps.size(), 7) << report.gaps.join(u'\n').toStdString();
  EXPECT_TRUE(report.gaps.contains(QStringLiteral(
      "\"PGMUKERRER_ALN\" tabakası çizimde yok: bu tabakanın bulguları rapora alınamadı")));
  EXPECT_TRUE(
      report.gaps.contains(QStringLiteral("Projede komşu kaydı yok (komşular henüz yazılmamış)")));
}

TEST_P(CollectReportTest, ADrawingOfAnotherProjectIsRefused) {
  // Moving every database parcel to block 202 leaves the drawing's block 101 with no match, so the
  // report is refused with BadInput.
  Sql("UPDATE tblParsel SET ADANO = '202'");
  EXPECT_THROW(Collect(), BadInput);
  drawing::DrawingBuilder empty;
  // A parcel without a YPARSEL tag is refused as well.
  empty.Layer("PARSEL").Outline("101/1", Box(0, 0, 40, 40));  // never written: no "YPARSEL"
  auto session = empty.Session();
  EXPECT_THROW(CollectReport(*session->Main(), *session->Layers(), dm()), BadInput);
}

/// Two neighbourhoods side by side whose blocks both begin at 101: each finding, block and
/// parcel must stay in its own neighbourhood. Parcel 101/2 of the second neighbourhood is drawn
/// outside both outlines, so its number alone cannot say which of the two it is.
class TwoNeighbourhoodsReportTest : public ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    if (IsSkipped()) return;
    // MERKEZ (code 2001) covers y from 0 to 100, and YENİ (code 2011) covers y from 100 to 200.
    b.Layer("YENI_MAHALLE").Outline("MERKEZ", Box(0, 0, 100, 100)).Tag("MAHALLE", "2001");
    b.Outline("YENİ", Box(0, 100, 100, 200)).Tag("MAHALLE", "2011");
    b.Layer("PARSEL").Outline("101/1", Box(0, 0, 40, 40)).Tag("YPARSEL", "1");
    b.Outline("101/2", Box(0, 40, 40, 80)).Tag("YPARSEL", "2");
    // The second 101/1, at y 100 to 140, lies in YENİ; the second 101/2, at y 200 to 240, lies
    // outside both outlines.
    b.Outline("101/1", Box(0, 100, 40, 140)).Tag("YPARSEL", "3");
    b.Outline("101/2", Box(0, 200, 40, 240)).Tag("YPARSEL", "4");
    // Uncovered edges: the south edge of each 101/1.
    b.Layer("PGSNR_HATA").Circle("", 0, 20, 4).Circle("", 0, 120, 4);
    b.Layer("PGIRTIFAK_ALN").Outline("IR_1", Box(0, 100, 10, 110)).Tag("ENH", "101/1");

    // tblListeLayer names YENI_MAHALLE as the neighbourhood layer, and tblMahalle gives each code
    // the name its outline is drawn with.
    Sql("INSERT INTO tblListeLayer (YENIMAHALLE) VALUES ('YENI_MAHALLE')");
    Sql("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (2001, 'MERKEZ'), (2011, 'YENİ')");
    Sql("INSERT INTO tblParsel (ID, MAHID, ADANO, PARSELNO, PARSELTIP) VALUES "
        "(1, 2001, '101', '1', 1), (2, 2001, '101', '2', 1), (3, 2011, '101', '1', 1), "
        "(4, 2011, '101', '2', 1)");
    // The same pair of parcels without a boundary type in each neighbourhood.
    Sql("INSERT INTO tblParselKomsu (PARSELID, KOMSUAD, SINIRTIP, YON, TIP) VALUES "
        "(1, '101/2', 0, 'K', 1), (2, '101/1', 0, 'G', 1), (3, '101/2', 0, 'K', 1), "
        "(4, '101/1', 0, 'G', 1)");
    // The building and the unregistered crossing belong only to YENİ's 101/1 (PARSELID 3).
    Sql("INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO, PARSELID, ALAN, PARSELICIALAN) "
        "VALUES (2011, '101', '1', '1', 3, 50, 0)");
    Sql("INSERT INTO tblParselTescilsiz (MAHID, ADANO, PARSELNO, PARSELID, TUR, TABAKA) VALUES "
        "(2011, '101', '1', 3, 'Yol', 'TESCILSIZ_YOL')");
  }
  Report Collect() {
    auto session = b.Session();
    return CollectReport(*session->Main(), *session->Layers(), dm());
  }
  drawing::DrawingBuilder b;
};

TEST_P(TwoNeighbourhoodsReportTest, FindingsBlocksAndParcelsStayInTheirNeighbourhood) {
  const Report report = Collect();
  QStringList found;
  // Each finding is prefixed with the name of its neighbourhood.
  for (const Finding& f : report.findings) found << f.neighbourhood_name + u' ' + Line(f);
  EXPECT_EQ(found, (QStringList{
                       "MERKEZ kapsanmayan_kenar 101/1 40",
                       "YENİ kapsanmayan_kenar 101/1 40",
                       "YENİ irtifak_parcasi 101/1 100 [ENH]",
                       "YENİ parsel_disi_bina 101/1 50 [Bina 101/1/1]",
                       "YENİ tescilsiz_gecis 101/1 [Yol (TESCILSIZ_YOL)]",
                       "MERKEZ tanimsiz_sinir 101/1 [101/1 ile 101/2]",
                       "YENİ tanimsiz_sinir 101/1 [101/1 ile 101/2]",
                   }));
  // Both markers fall on a parcel, so nothing is unplaced.
  EXPECT_TRUE(report.unplaced.empty());
  // Each parcel has its own outline; the one the drawing does not place stays out.
  QStringList outlines;
  for (const Parcel& p : report.parcels) {
    // ParcelLabel(p, true) adds the neighbourhood in parentheses. The first vertex's y shows which
    // outline the parcel was given.
    outlines << ParcelLabel(p, true) + u' ' +
                    (p.outline.empty() ? QStringLiteral("-")
                                       : QString::number(p.outline.front().front().y()));
  }
  EXPECT_EQ(outlines, (QStringList{"101/1 (MERKEZ) 0", "101/2 (MERKEZ) 40", "101/1 (YENİ) 100",
                                   "101/2 (YENİ) -"}));
  QStringList omitted;
  for (const Omission& o : report.omissions) omitted << o.name + QStringLiteral(": ") + o.reason;
  // The 101/2 drawn outside both outlines cannot be assigned, because 101/2 exists in two
  // neighbourhoods, so YENİ's 101/2 stays undrawn.
  EXPECT_EQ(omitted, (QStringList{"101/2 (mahallesiz): bu ada/parsel projede birden çok mahallede "
                                  "var ve çizim parselin hangi mahallede olduğunu göstermiyor",
                                  "101/2 (YENİ): veritabanında var, çizimde yok"}));
  // Blocks groups parcel indices per block and neighbourhood: 0 and 1 for MERKEZ, 2 and 3 for
  // YENİ.
  const auto blocks = report.Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].second, (std::vector<int>{0, 1}));
  EXPECT_EQ(blocks[1].second, (std::vector<int>{2, 3}));
}

// One page per block of each neighbourhood, titled with it; the findings files name it.
TEST_P(TwoNeighbourhoodsReportTest, EachNeighbourhoodsBlockHasItsPage) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("rapor"));
  // Each block of each neighbourhood gets a numbered page: ada_0001.html for MERKEZ and
  // ada_0002.html for YENİ.
  WriteReport(Collect(), out);
  const auto read = [&](const char* name) {
    QFile file(out + u'/' + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
  };
  const QString index = read("index.html");
  EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"ada_0001.html\">101 (MERKEZ)</a>")));
  EXPECT_TRUE(index.contains(QStringLiteral("<a href=\"ada_0002.html\">101 (YENİ)</a>")));
  const QString first = read("ada_0001.html");
  const QString second = read("ada_0002.html");
  EXPECT_TRUE(first.contains(QStringLiteral("<title>Ada 101 (MERKEZ)</title>")));
  EXPECT_TRUE(second.contains(QStringLiteral("<title>Ada 101 (YENİ)</title>")));
  EXPECT_TRUE(second.contains(QStringLiteral(">Parsel 101/1 (YENİ)</h3>")));
  // The second neighbourhood's findings are on its page only.
  EXPECT_EQ(first.count(QStringLiteral("Tescilsiz Yol/Dere/Ark")), 0);
  EXPECT_EQ(second.count(QStringLiteral("<td>Tescilsiz Yol/Dere/Ark</td>")), 1);
  // Split on CRLF, the CSV has a header and the seven findings, 8 lines. Each row ends with the
  // neighbourhood's code and name.
  const QStringList csv = read("bulgular.csv").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(csv.size(), 8);
  EXPECT_TRUE(csv[0].endsWith(QStringLiteral(";dogu_y;kuzey_x;mahalle_kodu;mahalle")));
  EXPECT_TRUE(csv[1].endsWith(QStringLiteral(";2001;MERKEZ"))) << csv[1].toStdString();
  EXPECT_TRUE(csv[2].endsWith(QStringLiteral(";2011;YENİ"))) << csv[2].toStdString();
}

// TurkishNumber rounds to the given number of decimals and uses a comma. 16.3651 rounds to 16,37,
// and -0.001 becomes 0,00 with no minus sign.
TEST(TurkishNumber, UsesADecimalCommaWhateverTheLocale) {
  const std::pair<double, const char*> cases[] = {
      {1234.5, "1234,50"}, {-0.001, "0,00"}, {16.3651, "16,37"}, {-2.5, "-2,50"}};
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(TurkishNumber(value, 2), QString::fromUtf8(expected)) << value;
  }
}

// Each fixture runs once per backend, with its name taken from BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, CollectReportTest, ::testing::Values("sqlite", "postgresql"),
                         BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, TwoNeighbourhoodsReportTest,
                         ::testing::Values("sqlite", "postgresql"), BackendName);

}  // namespace
}  // namespace parvex::report
