// Contract of the project procedures and work queries, run on every backend.
#include <QSqlError>
#include <QSqlRecord>

#include "DataTestSupport.h"
#include "data/Catalogue.h"

namespace parvex::data::test {
namespace {

// Fixture shared by every test below: each test starts from a project holding one neighbourhood
// and two register rows. The helpers read through the same connection, dm().ConParvex(), that the
// procedures write through.
class Procedures : public ProjectFixture {
 protected:
  // The base SetUp runs first; when it marks the backend as skipped, the inserts are left out and
  // the test body is not expected to run.
  void SetUp() override {
    ProjectFixture::SetUp();
    if (IsSkipped()) return;
    // Neighbourhood id 12 is the mahid that most calls below pass.
    Sql(QStringLiteral("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (12, 'Merkez')"));
    // Two register rows under old neighbourhood code 7: row 1001 is block '10' parcel '3', and row
    // 1002 is parcel '25' with a NULL block. The matching cases in the first test rely on exactly
    // these values.
    Sql(
        QStringLiteral("INSERT INTO Zemin (ID, MahalleKoyKodu, MahalleKoyAdi, Ada, Parsel, "
                       "Yuzolcum, KutukTip) VALUES "
                       "(1001, 7, 'Eski Köy', '10', '3', 950.5, 'Tapu Kütük'), "
                       "(1002, 7, 'Eski Köy', NULL, '25', 400, 'Tapu Kütük')"));
  }
  // Table and condition are pasted into the SQL text, so callers pass literal SQL fragments such
  // as "MAHID IS NULL"; the default condition counts all rows. A failed exec is recorded as a
  // non-fatal expectation failure, and the function then returns -1 because there is no row.
  int Count(const QString& table, const QString& where = QStringLiteral("1 = 1")) {
    QSqlQuery q(dm().ConParvex());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)));
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Returns the columns of the first result row only, or an empty list when there is none. Callers
  // that use .value(0) on an empty list get a null QVariant rather than a crash.
  QVariantList Row(const QString& sql) {
    QSqlQuery q(dm().ConParvex());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    QVariantList out;
    if (q.next())
      for (int i = 0; i < q.record().count(); ++i) out << q.value(i);
    return out;
  }
  // Calls spParselYaz with its ten values in this order: mahid, block, parcel, sheet "F21-c-12",
  // area 512.25, layer, old mahid, old block, old parcel, and 97.5. The old mahid defaults to 7,
  // the register code seeded in SetUp. Later checks read 512.25 back as YUZOLCUM and 97.5 as
  // IKINCIOLCU.
  void Parcel(const QVariant& mahid, const QString& ada, const QString& parsel,
              const QVariant& emahid = 7, const QString& eada = {}, const QString& eparsel = {},
              const QString& layer = QStringLiteral("YENI_PARSEL")) {
    dm().CallProcedure(QStringLiteral("spParselYaz"),
                       {mahid, ada, parsel, QStringLiteral("F21-c-12"), 512.25, layer, emahid, eada,
                        eparsel, 97.5});
  }
};

// Four parcels exercise each branch of the register match. 10/3 under code 7 matches row 1001. Old
// block "0" with parcel 25 matches row 1002, whose block is NULL. 10/99 matches nothing. The
// fourth parcel has no old neighbourhood at all.
TEST_P(Procedures, ParselYazMatchesTheRegisterAndSetsTheParcelType) {
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"), 7, QStringLiteral("10"),
         QStringLiteral("3"));
  Parcel(12, QStringLiteral("101"), QStringLiteral("2"), 7, QStringLiteral("0"),
         QStringLiteral("25"));
  Parcel(12, QStringLiteral("101"), QStringLiteral("3"), 7, QStringLiteral("10"),
         QStringLiteral("99"));
  Parcel(12, QStringLiteral("101"), QStringLiteral("4"), QVariant(), QString(), QString());
  struct Case {
    const char* parsel;
    QVariant zemin;
    int tip;
  };
  // Expected outcomes: a match gives PARSELTIP 1 with the ZEMINID filled in, an unmatched old
  // parcel gives type 2 with ZEMINID NULL, and a missing old neighbourhood gives type 3.
  const Case cases[] = {{"1", 1001, 1}, {"2", 1002, 1}, {"3", QVariant(), 2}, {"4", QVariant(), 3}};
  for (const Case& c : cases) {
    const QVariantList row =
        Row(QStringLiteral(
                "SELECT ZEMINID, PARSELTIP, YUZOLCUM, PAFTANO, TABAKA, IKINCIOLCU FROM tblParsel "
                "WHERE MAHID = 12 AND ADANO = '101' AND PARSELNO = '%1'")
                .arg(QLatin1String(c.parsel)));
    // Stops this test when the parcel row is missing, because indexing an empty list below would
    // be out of range.
    ASSERT_EQ(row.size(), 6) << c.parsel;
    // Both sides are turned into null or long long, because the backends can return the id column
    // as different integer types.
    EXPECT_EQ(row[0].isNull() ? QVariant() : QVariant(row[0].toLongLong()),
              c.zemin.isNull() ? QVariant() : QVariant(c.zemin.toLongLong()))
        << c.parsel;
    EXPECT_EQ(row[1].toInt(), c.tip) << c.parsel;
    // These columns come from Parcel's fixed values, so every case must carry them.
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 512.25);
    EXPECT_EQ(row[3].toString(), QStringLiteral("F21-c-12"));
    EXPECT_DOUBLE_EQ(row[5].toDouble(), 97.5);
  }
}

TEST_P(Procedures, RepeatedParcelAndBlockWritesUpdateInsteadOfDuplicating) {
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"), 7, QStringLiteral("10"),
         QStringLiteral("99"));
  // ONAY is a boolean column, written as TRUE on PostgreSQL and 1 on SQLite. Together with TUTANAK
  // it marks the row as reviewed, so the next write can show that these columns survive a rewrite.
  Sql(QStringLiteral("UPDATE tblParsel SET ONAY = %1, TUTANAK = 'incelendi'")
          .arg(IsPg() ? "TRUE" : "1"));
  const QVariant id = Row(QStringLiteral("SELECT ID FROM tblParsel")).value(0);
  // The same neighbourhood, block and parcel are written again with old parcel 3 and layer BASKA.
  // The row count must stay 1 and the ID must be unchanged. ZEMINID turns into 1001 with type 1,
  // the layer is replaced, and TUTANAK is kept.
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"), 7, QStringLiteral("10"),
         QStringLiteral("3"), QStringLiteral("BASKA"));
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 1);
  const QVariantList row =
      Row(QStringLiteral("SELECT ID, ZEMINID, PARSELTIP, TABAKA, TUTANAK FROM tblParsel"));
  EXPECT_EQ(row[0], id);
  EXPECT_EQ(row[1].toLongLong(), 1001);
  EXPECT_EQ(row[2].toInt(), 1);
  EXPECT_EQ(row[3].toString(), QStringLiteral("BASKA"));
  EXPECT_EQ(row[4].toString(), QStringLiteral("incelendi"));
  // The same block and parcel numbers in another neighbourhood are another parcel.
  Parcel(13, QStringLiteral("101"), QStringLiteral("1"));
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 2);

  // The same block is written twice, with area 1000 and then 1500.5; a single row remains and it
  // holds the later value.
  for (double area : {1000.0, 1500.5})
    dm().CallProcedure(QStringLiteral("spAdaYaz"),
                       {12, 7, QStringLiteral("101"), area, QStringLiteral("F21")});
  EXPECT_EQ(Count(QStringLiteral("tblAda")), 1);
  EXPECT_DOUBLE_EQ(Row(QStringLiteral("SELECT ADAALAN FROM tblAda")).value(0).toDouble(), 1500.5);
}

// Block 101 is written directly with area 900, while block 102 exists only through its parcels.
// spAdaListeDoldur is called twice to show that a second fill adds no rows.
TEST_P(Procedures, AdaListeDoldurAddsTheBlocksOnlyParcelsName) {
  dm().CallProcedure(QStringLiteral("spAdaYaz"), {12, 7, QStringLiteral("101"), 900.0, QString()});
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
  Parcel(12, QStringLiteral("102"), QStringLiteral("1"));
  Parcel(12, QStringLiteral("102"), QStringLiteral("2"));
  dm().CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  dm().CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  EXPECT_EQ(Count(QStringLiteral("tblAda")), 2);
  // The block that was written directly keeps its own area; the fill does not replace it with the
  // parcel total.
  EXPECT_DOUBLE_EQ(
      Row(QStringLiteral("SELECT ADAALAN FROM tblAda WHERE ADANO = '101'")).value(0).toDouble(),
      900.0);
  // 1024.5 is the sum of the two parcel areas in block 102: 2 × 512.25.
  EXPECT_DOUBLE_EQ(
      Row(QStringLiteral("SELECT ADAALAN FROM tblAda WHERE ADANO = '102'")).value(0).toDouble(),
      1024.5);
  // The same block number in another neighbourhood is another block.
  Parcel(13, QStringLiteral("101"), QStringLiteral("1"));
  dm().CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  // Block 101 under neighbourhood 13 gets its own row, with the area of its single parcel, 512.25.
  EXPECT_EQ(Count(QStringLiteral("tblAda"), QStringLiteral("ADANO = '101'")), 2);
  EXPECT_DOUBLE_EQ(Row(QStringLiteral("SELECT ADAALAN FROM tblAda WHERE ADANO = '101' AND "
                                      "MAHALLE_ID = 13"))
                       .value(0)
                       .toDouble(),
                   512.25);
}

// Each case must throw a DataError whose message contains the given text, and nothing may reach
// tblParsel or tblAda. The cases cover a non-integer mahid, a NULL mahid, a NULL fourth value, a
// 51-character string where 50 is the limit, 3 values where 5 are needed, and "12,5" given where a
// number is expected.
TEST_P(Procedures, NeighbourhoodIdsAreCheckedBeforeWriting) {
  struct Case {
    const char* procedure;
    QVariantList values;
    const char* message;
  };
  const QString t = QStringLiteral("x");
  const Case cases[] = {
      {"spParselYaz",
       {QStringLiteral("12a"), t, t, t, 1.0, t, 7, t, t, 1.0},
       "'12a' tam sayı değil"},
      {"spParselKomsulari",
       {QVariant(), t, t, 1, t, t, 1},
       "spParselKomsulari için mahalle kodu gerekli"},
      {"spMukererYaz",
       {7, t, t, QVariant(), t, t, t, 1.0, 1.0, 1},
       "spMukererYaz için mahalle kodu gerekli (4. değer boş)"},
      {"spBinaYaz", {12, t, t, QString(51, u'B'), t, 1.0, 1.0, t, t}, "50 karakterden uzun"},
      {"spAdaYaz", {12, 7, t}, "spAdaYaz 5 değer alır, 3 değer verildi"},
      {"spParselYaz", {12, t, t, t, QStringLiteral("12,5"), t, 7, t, t, 1.0}, "'12,5' sayı değil"},
  };
  for (const Case& c : cases) {
    try {
      dm().CallProcedure(QString::fromLatin1(c.procedure), c.values);
      // Reached only when the call did not throw, so the bad input was accepted.
      ADD_FAILURE() << c.procedure << " accepted " << c.message;
    } catch (const DataError& e) {
      // The expected text is non-ASCII, so it is decoded from UTF-8 before the substring check.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.what();
    }
  }
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 0);
  EXPECT_EQ(Count(QStringLiteral("tblAda")), 0);
}

// A block outside every neighbourhood outline (or written with no neighbourhood chosen) is
// written without an id, and writing it again updates its rows instead of adding new ones.
TEST_P(Procedures, BlocksAndParcelsWithoutANeighbourhoodAreWrittenOnce) {
  // Two runs, each writing a block and a parcel with a NULL id and then with an empty-string id,
  // followed by a list fill. Both forms have to land on the same rows. The block ends with area
  // 101.0, from the second run's 100.0 + 1, and the fill does not overwrite it.
  for (int run = 0; run < 2; ++run) {
    for (const QVariant& id : {QVariant(), QVariant(QString(""))}) {
      dm().CallProcedure(QStringLiteral("spAdaYaz"),
                         {id, QVariant(), QStringLiteral("101"), 100.0 + run, QString()});
      Parcel(id, QStringLiteral("101"), QStringLiteral("1"));
    }
    dm().CallProcedure(QStringLiteral("spAdaListeDoldur"), {});
  }
  // The same block and parcel under neighbourhood 12 are a second row, separate from the one
  // without a neighbourhood.
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
  EXPECT_EQ(Count(QStringLiteral("tblParsel"), QStringLiteral("MAHID IS NULL")), 1);
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 2);
  EXPECT_EQ(Count(QStringLiteral("tblAda"), QStringLiteral("MAHALLE_ID IS NULL")), 1);
  EXPECT_EQ(Row(QStringLiteral("SELECT ADAALAN FROM tblAda WHERE MAHALLE_ID IS NULL")),
            QVariantList{101.0});
  // An optional old neighbourhood may be empty text.
  Parcel(12, QStringLiteral("1"), QStringLiteral("1"), QString(""), QString(), QString());
  EXPECT_EQ(Count(QStringLiteral("tblParsel"), QStringLiteral("EMAHID IS NULL")), 1);
}

// The first two calls carry identical values and must leave one row. Changing only the fourth
// value, SINIRTIP, from 5 to 0 adds a second row, so that value is part of what tells neighbour
// rows apart.
TEST_P(Procedures, ParcelNeighboursNeedTheParcelAndAreNotRepeated) {
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
  const int parcel = Row(QStringLiteral("SELECT ID FROM tblParsel")).value(0).toInt();
  const QVariantList values = {12, QStringLiteral("101"),   QStringLiteral("1"),
                               5,  QStringLiteral("101/2"), QStringLiteral("KD"),
                               1};
  dm().CallProcedure(QStringLiteral("spParselKomsulari"), values);
  dm().CallProcedure(QStringLiteral("spParselKomsulari"), values);
  QVariantList other = values;
  other[3] = 0;
  dm().CallProcedure(QStringLiteral("spParselKomsulari"), other);
  EXPECT_EQ(Count(QStringLiteral("tblParselKomsu")), 2);
  const QVariantList row = Row(QStringLiteral(
      "SELECT PARSELID, KOMSUAD, SINIRTIP, YON, TIP FROM tblParselKomsu ORDER BY ID"));
  // PARSELID is looked up from neighbourhood 12, block 101, parcel 1; the other columns are stored
  // as given.
  EXPECT_EQ(row, (QVariantList{parcel, QStringLiteral("101/2"), 5, QStringLiteral("KD"), 1}));
  // Parcel 101/9 was never written, so the call must be refused with a message naming the parcel
  // and the neighbourhood. No neighbour row may be added.
  try {
    dm().CallProcedure(QStringLiteral("spParselKomsulari"),
                       {12, QStringLiteral("101"), QStringLiteral("9"), 1, QStringLiteral("x"),
                        QStringLiteral("K"), 2});
    ADD_FAILURE() << "a neighbour of an unwritten parcel was accepted";
  } catch (const DataError& e) {
    EXPECT_TRUE(e.Message().contains(
        QStringLiteral("spParselKomsulari: 101/9 parseli (mahalle 12) tblParsel'de yok")))
        << e.what();
  }
  EXPECT_EQ(Count(QStringLiteral("tblParselKomsu")), 2);
}

// Runs each structure procedure once and then reads back one row per table. spTescilsizYaz is
// called twice and must keep one row. The first spMuhdesatYaz call is also repeated, and the 'Ev'
// call adds a second row, for a total of 2.
TEST_P(Procedures, StructureProceduresRecordTheirRows) {
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
  const QString parcel_id = Row(QStringLiteral("SELECT ID FROM tblParsel")).value(0).toString();
  // Turkish letters, a titlecase digraph and CJK characters check that text outside Latin-1 is
  // stored unchanged.
  const QString unicode = QStringLiteral("Şükrü Öğütçü İğdır \u01C5 \u6F22\u5B57");
  dm().CallProcedure(QStringLiteral("spAdaKomsulari"),
                     {12, QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("D"), 1});
  dm().CallProcedure(
      QStringLiteral("spBinaYaz"),
      {12, QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("BINA"),
       120.5, 100.25, QStringLiteral("Kargir"), QStringLiteral("1985")});
  dm().CallProcedure(QStringLiteral("spBinaOverlay"),
                     {12, QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("A"),
                      QStringLiteral("101/2"), 20.25, 1});
  dm().CallProcedure(QStringLiteral("spIrtifakYaz"),
                     {12, QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("101/1/I2"),
                      QStringLiteral("IRTIFAK"), 50.0, 12.5});
  for (int i = 0; i < 2; ++i)
    dm().CallProcedure(QStringLiteral("spTescilsizYaz"),
                       {12, QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("YOL"),
                        QStringLiteral("Yol")});
  // The first three values are the old neighbourhood, block and parcel (7, 10, 3). They come back
  // as EADA and EPARSEL together with MKRAD and TAMAMI.
  dm().CallProcedure(
      QStringLiteral("spMukererYaz"),
      {7, QStringLiteral("10"), QStringLiteral("3"), 12, QStringLiteral("101"), QStringLiteral("1"),
       QStringLiteral("MKR1"), QStringLiteral("512.25"), 512.25, 1});
  for (int i = 0; i < 2; ++i)
    dm().CallProcedure(
        QStringLiteral("spMuhdesatYaz"),
        {12, QStringLiteral("101"), QStringLiteral("1"), unicode, QStringLiteral("12345678901"),
         QStringLiteral("Ahır"), QVariant(), unicode});
  // Empty strings go in for the owner and location; YIL is given as the text "1985" and is read
  // back below as the integer 1985.
  dm().CallProcedure(QStringLiteral("spMuhdesatYaz"),
                     {12, QStringLiteral("101"), QStringLiteral("1"), QString(""), QString(""),
                      QStringLiteral("Ev"), QStringLiteral("1985"), QString("")});

  EXPECT_EQ(
      Row(QStringLiteral("SELECT MAHALLE_ID, ADANO, KOMSUAD, YON, TIP FROM tblAdaKomsu")),
      (QVariantList{12, QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("D"), 1}));
  EXPECT_EQ(Row(QStringLiteral("SELECT PARSELID, BINANO, TABAKA, NITELIK, YIL FROM tblBina")),
            (QVariantList{parcel_id.toInt(), QStringLiteral("A"), QStringLiteral("BINA"),
                          QStringLiteral("Kargir"), QStringLiteral("1985")}));
  EXPECT_DOUBLE_EQ(Row(QStringLiteral("SELECT PARSELICIALAN FROM tblBina")).value(0).toDouble(),
                   100.25);
  EXPECT_EQ(Row(QStringLiteral("SELECT KOMSUAD, TIP FROM tblBinaOverlap")),
            (QVariantList{QStringLiteral("101/2"), 1}));
  EXPECT_EQ(Row(QStringLiteral("SELECT IRTIFAKNO, TABAKA FROM TblParselIrtifak")),
            (QVariantList{QStringLiteral("101/1/I2"), QStringLiteral("IRTIFAK")}));
  EXPECT_EQ(Count(QStringLiteral("tblParselTescilsiz"),
                  QStringLiteral("TUR = 'Yol' AND PARSELID = ") + parcel_id),
            1);
  EXPECT_EQ(Row(QStringLiteral("SELECT EADA, EPARSEL, MKRAD, TAMAMI FROM TblParselMukerrer")),
            (QVariantList{QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("MKR1"), 1}));
  EXPECT_EQ(Count(QStringLiteral("tblParselMuhdesat")), 2);
  const QVariantList muhdesat = Row(
      QStringLiteral("SELECT MALIK, MEVKII, YIL FROM tblParselMuhdesat WHERE NITELIK = 'Ahır'"));
  ASSERT_EQ(muhdesat.size(), 3);
  EXPECT_EQ(muhdesat[0].toString(), unicode);
  EXPECT_EQ(muhdesat[1].toString(), unicode);
  // The null year passed in the 'Ahır' call stays NULL.
  EXPECT_TRUE(muhdesat[2].isNull());
  EXPECT_EQ(Row(QStringLiteral("SELECT YIL FROM tblParselMuhdesat WHERE NITELIK = 'Ev'"))
                .value(0)
                .toInt(),
            1985);
}

TEST_P(Procedures, QuotesAndSqlInValuesReachTheTableUnchanged) {
  const QStringList texts = {QStringLiteral("O'Brien \"x\""),
                             QStringLiteral("'); DROP TABLE tblParsel; --"),
                             QStringLiteral("a\\b%_*?"), QStringLiteral("İıŞşĞğ")};
  int n = 0;
  for (const QString& text : texts) {
    ++n;
    dm().CallProcedure(QStringLiteral("spParselYaz"),
                       {12, text.left(50), QString::number(n), text, 1.5, text.left(50), 7,
                        text.left(50), text.left(50), 2.5});
    // The lookup by block and parcel must find exactly one row, so the stored text compares equal
    // to the parameter.
    dm().qrSorgu().Open(QStringLiteral("SelectParselTip"), {text.left(50), QString::number(n)});
    EXPECT_EQ(dm().qrSorgu().RecordCount(), 1) << text.toStdString();
  }
  dm().qrParselListe().Open();
  // One row per text also shows that the DROP TABLE text did not act on the table.
  ASSERT_EQ(dm().qrParselListe().RecordCount(), texts.size());
  QStringList stored;
  for (auto& ds = dm().qrParselListe(); !ds.Eof(); ds.Next())
    stored << ds.FieldText(QStringLiteral("PAFTANO"));
  for (const QString& text : texts) EXPECT_TRUE(stored.contains(text)) << text.toStdString();
}

TEST_P(Procedures, EveryCatalogueStatementRuns) {
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"), 7, QStringLiteral("10"),
         QStringLiteral("3"));
  // Only names starting with Select are opened for rows. Names starting with qr or tbl are skipped
  // before use, so `rows` is true only for Select statements; every other name is executed.
  for (const QString& name : dm().StatementNames()) {
    const bool rows =
        name.startsWith(u"Select") || name.startsWith(u"qr") || name.startsWith(u"tbl");
    if (name.startsWith(u"qr") || name.startsWith(u"tbl")) continue;  // the fixed datasets
    // Values of the declared kinds: "1" converts to every kind.
    const auto& def = Catalogue::For(instance_->Get().GetBackend()).Statement(name);
    Params exact;
    for (qsizetype i = 0; i < def.params.size(); ++i) exact << QStringLiteral("1");
    // Labels any failure inside the loop with the statement name.
    SCOPED_TRACE(name.toStdString());
    if (rows)
      EXPECT_NO_THROW(dm().qrSorgu().Open(name, exact));
    else
      EXPECT_NO_THROW(dm().qrExec().Execute(name, exact));
  }
}

TEST_P(Procedures, PointRegistryInsertsSkipKnownNumbers) {
  // Fourteen values, ending with the type code "OLC". The first insert adds the point and the
  // repeat adds nothing, so the statement returns 1 and then 0 affected rows.
  const Params corner = {QStringLiteral("P1"),
                         QStringLiteral("101"),
                         QStringLiteral("P1"),
                         4500123.125,
                         512345.5,
                         QStringLiteral("NOKTA"),
                         QString(""),
                         0.0,
                         0.0,
                         QString(""),
                         QStringLiteral("A1"),
                         1.0,
                         2.0,
                         QStringLiteral("OLC")};
  EXPECT_EQ(dm().qrSorgu().Execute(QStringLiteral("InsertKoordinatKose"), corner), 1);
  EXPECT_EQ(dm().qrSorgu().Execute(QStringLiteral("InsertKoordinatKose"), corner), 0);
  Params again = corner;
  // Inserting at index 1 shifts the later values by one, so index 6 now holds the former "NOKTA",
  // which is replaced by "NOKTA2". The result has 15 values for InsertKoordinatTekrar.
  again.insert(1, QStringLiteral("NOKTA2"));
  again[6] = QStringLiteral("NOKTA2");
  EXPECT_EQ(dm().qrSorgu().Execute(QStringLiteral("InsertKoordinatTekrar"), again), 1);
  EXPECT_EQ(dm().qrSorgu().Execute(QStringLiteral("InsertKoordinatTekrar"), again), 0);
  dm().qrSorgu().Open(QStringLiteral("SelectKoordinatNokta"), {QStringLiteral("P1")});
  // Both inserts stored point P1, so looking it up by number returns 2 rows.
  EXPECT_EQ(dm().qrSorgu().RecordCount(), 2);
  const QVariantList row =
      Row(QStringLiteral("SELECT ADA, x, y, TIP, ANO, GNO FROM tblKoordinat ORDER BY ID"));
  EXPECT_EQ(row[0].toString(), QStringLiteral("101"));
  EXPECT_DOUBLE_EQ(row[1].toDouble(), 4500123.125);
  EXPECT_EQ(row[3].toInt(), 1);
  EXPECT_EQ(row[4].toString(), QStringLiteral("A1"));
  // A point stands once in the corner list of 101/1 of each neighbourhood, and once in that of
  // the outline outside every neighbourhood.
  for (const QString& neighbourhood : {QStringLiteral("9"), QStringLiteral("10"), QString()}) {
    SCOPED_TRACE(neighbourhood.toStdString());
    const Params corner_list = {
        QStringLiteral("P1"),  QStringLiteral("101"), QStringLiteral("1"),  neighbourhood,
        QStringLiteral("101"), QStringLiteral("1"),   QStringLiteral("P1"), 3,
        neighbourhood};
    EXPECT_EQ(dm().qrSorgu().Execute(QStringLiteral("InsertKoorParsel"), corner_list), 1);
    EXPECT_EQ(dm().qrSorgu().Execute(QStringLiteral("InsertKoorParsel"), corner_list), 0);
  }
  // The first row keeps the order number 3 and neighbourhood 9. COUNT(MAHID) of 2 out of 3 rows
  // shows that the empty neighbourhood is stored as NULL.
  EXPECT_EQ(Row(QStringLiteral("SELECT SIRANO, TIP, MAHID FROM tblKoorParsel ORDER BY ID")),
            (QVariantList{3, 1, 9}));
  EXPECT_EQ(Row(QStringLiteral("SELECT COUNT(*), COUNT(MAHID) FROM tblKoorParsel")),
            (QVariantList{3, 2}));
}

TEST_P(Procedures, WriteBatchKeepsRowsWrittenBeforeAnError) {
  {
    // Five parcels are followed by two failing calls. The first is refused by the procedure
    // because parcel 101/1 does not exist in block 999; the second is refused by the database
    // because of the NULL block. Later writes inside the same batch must still go through.
    TDM::WriteBatch batch(dm(), 2);
    for (int i = 1; i <= 5; ++i) Parcel(12, QStringLiteral("101"), QString::number(i));
    EXPECT_THROW(dm().CallProcedure(QStringLiteral("spParselKomsulari"),
                                    {12, QStringLiteral("999"), QStringLiteral("1"), 1,
                                     QStringLiteral("x"), QStringLiteral("K"), 1}),
                 DataError);
    // Refused by the database itself (block number NULL).
    EXPECT_THROW(dm().CallProcedure(QStringLiteral("spParselYaz"),
                                    {12, QVariant(), QStringLiteral("7"), QString(), 1.0, QString(),
                                     7, QString(), QString(), 1.0}),
                 DataError);
    dm().CallProcedure(QStringLiteral("spParselKomsulari"),
                       {12, QStringLiteral("101"), QStringLiteral("1"), 1, QStringLiteral("101/2"),
                        QStringLiteral("K"), 1});
    Parcel(12, QStringLiteral("101"), QStringLiteral("6"));
    batch.Commit();
  }
  // All six parcels and the one neighbour survive, and nothing is reported lost.
  EXPECT_FALSE(dm().WritesLost());
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 6);
  EXPECT_EQ(Count(QStringLiteral("tblParselKomsu")), 1);
  // A second connection sees the rows: they are committed.
  TDM other(instance_->Get());
  other.Connect(name_);
  EXPECT_EQ(other.qrParselListe().RecordCount(), 6);
}

// Statements kept for a connection go with it: a reconnected project writes again, and the rows
// written before the reconnection are there.
TEST_P(Procedures, CallsWorkAgainAfterReconnecting) {
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
  // After a disconnect and a connect to the same project name, parcel 1 from before the reconnect
  // must still be there for the neighbour call to find it.
  dm().Disconnect();
  dm().Connect(name_);
  Parcel(12, QStringLiteral("101"), QStringLiteral("2"));
  dm().CallProcedure(QStringLiteral("spParselKomsulari"),
                     {12, QStringLiteral("101"), QStringLiteral("1"), 1, QStringLiteral("101/2"),
                      QStringLiteral("K"), 1});
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 2);
  EXPECT_EQ(Count(QStringLiteral("tblParselKomsu")), 1);
}

// An operation that stops half-way keeps what it committed and nothing else: the end of a batch
// never commits, and what it undid is known as lost.
TEST_P(Procedures, ABatchLeftWithoutCommitKeepsOnlyWhatWasCommitted) {
  {
    // Parcel 1 is committed. Parcel 2 and the DeleteTblAda call are written afterwards and never
    // committed.
    TDM::WriteBatch batch(dm(), 1000);
    Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
    batch.Commit();
    dm().qrExec().Execute(QStringLiteral("DeleteTblAda"));
    Parcel(12, QStringLiteral("101"), QStringLiteral("2"));
    // While the batch is still open, nothing counts as lost yet.
    EXPECT_FALSE(dm().WritesLost());
  }  // left by an error: no commit
  // Leaving the scope without Commit drops parcel 2 and sets WritesLost; parcel 1 stays.
  EXPECT_TRUE(dm().WritesLost());
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 1);
  // A batch that wrote nothing loses nothing.
  TDM other(instance_->Get());
  other.Connect(name_);
  { TDM::WriteBatch empty(other); }
  EXPECT_FALSE(other.WritesLost());
}

// A commit the database refuses (here a deferred constraint, as a full disk or a lost server
// would) is an error of its own, and the rows of the refused transaction are known lost.
TEST_P(Procedures, ARefusedCommitIsACommitErrorAndTheRowsAreLost) {
  Sql(QStringLiteral("CREATE TABLE tblBlocker (ID INTEGER PRIMARY KEY)"));
  // The deferred foreign key lets the bad insert through, and the check fails only at commit.
  Sql(
      QStringLiteral("CREATE TABLE tblBlocked (REF INTEGER REFERENCES tblBlocker (ID) "
                     "DEFERRABLE INITIALLY DEFERRED)"));
  if (!IsPg()) Sql(QStringLiteral("PRAGMA foreign_keys = ON"));
  TDM::WriteBatch batch(dm(), 1000);
  Parcel(12, QStringLiteral("101"), QStringLiteral("1"));
  // 42 has no row in tblBlocker, so the commit is refused.
  Sql(QStringLiteral("INSERT INTO tblBlocked (REF) VALUES (42)"));
  // The refusal surfaces as CommitError. Parcel 1, written in the same transaction, is gone and
  // WritesLost is set.
  EXPECT_THROW(batch.Commit(), CommitError);
  EXPECT_TRUE(dm().WritesLost());
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 0);
  // The batch goes on in a fresh transaction.
  Parcel(12, QStringLiteral("101"), QStringLiteral("2"));
  batch.Commit();
  EXPECT_EQ(Count(QStringLiteral("tblParsel")), 1);
}

// Sheet lists and layer names are stored as the drawing gives them, however long.
TEST_P(Procedures, LongSheetListsAndLayerNamesAreStoredWhole) {
  QStringList sheets;
  // Twelve names of 15 or 16 characters joined by ", " give 10 × 15 + 2 × 16 + 11 × 2 = 204
  // characters.
  for (int i = 0; i < 12; ++i) sheets << QStringLiteral("KARŞIYAKA-F21-%1").arg(i);
  const QString pafta = sheets.join(QStringLiteral(", "));
  // The layer is 12 + 80 = 92 characters, well past the 50-character limit checked elsewhere.
  const QString layer = QStringLiteral("YENİ_PARSEL_") + QString(80, u'Ş');
  dm().CallProcedure(QStringLiteral("spParselYaz"),
                     {12, QStringLiteral("101"), QStringLiteral("1"), pafta, 10.0, layer, 7,
                      QString(), QString(), 10.0});
  dm().CallProcedure(QStringLiteral("spAdaYaz"), {12, 7, QStringLiteral("101"), 10.0, pafta});
  EXPECT_EQ(Row(QStringLiteral("SELECT PAFTANO, TABAKA FROM tblParsel")),
            (QVariantList{pafta, layer}));
  EXPECT_EQ(Row(QStringLiteral("SELECT PAFTANO FROM tblAda")), QVariantList{pafta});
}

// A lock that another connection holds ends the waiting call with a message saying so, instead
// of making the run wait for ever.
TEST_P(Procedures, ALockHeldElsewhereEndsTheCallWithAMessage) {
  // On PostgreSQL, the fixture connection holds an exclusive table lock in an open transaction
  // while a second TDM, with lock timeout 300, tries to write.
  if (!IsPg()) GTEST_SKIP() << "SQLite waits through its busy timeout";
  TDM waiting(instance_->Get());
  waiting.SetLockTimeout(300);
  waiting.Connect(name_);
  Sql(QStringLiteral("BEGIN"));
  Sql(QStringLiteral("LOCK TABLE tblParsel IN ACCESS EXCLUSIVE MODE"));
  try {
    waiting.CallProcedure(QStringLiteral("spParselYaz"),
                          {12, QStringLiteral("101"), QStringLiteral("1"), QString(), 1.0,
                           QString(), 7, QString(), QString(), 1.0});
    ADD_FAILURE() << "the call did not wait for the lock";
  } catch (const DataError& e) {
    // The call must fail with a DataError whose message reports the lock.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("beklenen kilit bırakılmadı"))) << e.what();
  }
  // Ends the fixture's transaction and releases the lock.
  Sql(QStringLiteral("ROLLBACK"));
}

// Every test runs once per backend; BackendName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Backends, Procedures, testing::Values("sqlite", "postgresql"),
                         BackendName);

}  // namespace
}  // namespace parvex::data::test
