// Contract of the data module's datasets, run on every backend.
#include <QSqlError>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <QDateTime>

#include "DataTestSupport.h"
#include "data/RowStore.h"

namespace parvex::data::test {
namespace {

// Each test of this fixture gets a new project on the backend named by its parameter. The helpers
// below write through the data module's catalogue procedure and read a dataset back as text.
class Datasets : public ProjectFixture {
 protected:
  // Writes one parcel through spParselYaz. Only the block, the parcel and the optional
  // eada/eparsel pair vary; the other values are fixed. So every parcel has the 512.25 that the
  // label test's Fark of -438.25 is measured from (512.25 - 950.5).
  void Parcel(const QString& ada, const QString& parsel, const QString& eada = {},
              const QString& eparsel = {}) {
    dm().CallProcedure(
        QStringLiteral("spParselYaz"),
        {12, ada, parsel, QString(), 512.25, QStringLiteral("YP"), 7, eada, eparsel, 1.0});
  }
  // Walks from First to Eof, so the cursor ends past the last row. On a partly read list the walk
  // reads the rest, as MovingOnReadsAsFarAsNeededInOrder shows by getting all 30 blocks.
  QStringList Column(Dataset& ds, const QString& field) {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldText(field);
    return out;
  }
};

TEST_P(Datasets, LayerRolesTableHasItsColumnsAndGetsItsFirstRowOnEdit) {
  Dataset& layers = dm().tblListeLayer();
  layers.Open();
  // A new project starts with no layer row; the single row checked later is the one the edits
  // below create.
  ASSERT_EQ(layers.RecordCount(), 0);
  struct Column {
    const char* name;
    QMetaType::Type type;
    int size;
  };
  // The size is the text limit the dataset reports for the column; the non-text columns report 0.
  const Column columns[] = {{"ID", QMetaType::Int, 0},
                            {"ESKIMAHALLE", QMetaType::QString, 50},
                            {"YENIADA", QMetaType::QString, 500},
                            {"YAPIYIL", QMetaType::QString, 500},
                            {"PAFTAAGIRLIKMERKEZI", QMetaType::Bool, 0},
                            {"MALIKYAZIBOYU", QMetaType::Double, 0},
                            {"SAYPAFTANOKTA_HT", QMetaType::Double, 0},
                            {"SAYPAFTANOKTA_DMAX", QMetaType::Double, 0},
                            {"ANAYON", QMetaType::Bool, 0},
                            {"MUKERRER", QMetaType::QString, 50}};
  for (const Column& c : columns) {
    // A negative index means the column is missing, so the assertion stops before Fields() is
    // indexed with it.
    const int index = layers.FieldIndex(QLatin1String(c.name));
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(layers.Fields()[index].type, c.type) << c.name;
    EXPECT_EQ(layers.FieldSize(QLatin1String(c.name)), c.size) << c.name;
  }
  // Only ten of the 57 columns are checked by type and size; the first and last names fix the ends
  // of the column order.
  EXPECT_EQ(layers.FieldCount(), 57);
  EXPECT_EQ(layers.Fields().first().name, QStringLiteral("ID"));
  EXPECT_EQ(layers.Fields().last().name, QStringLiteral("MUKERRER"));

  // On the empty table Edit goes into Insert rather than failing, so the first edit creates the
  // table's one row.
  layers.Edit();
  EXPECT_EQ(layers.State(), DatasetState::Insert);
  // 600 characters go into a column of size 500; after reopening only the first 500 come back.
  layers.SetField(QStringLiteral("YENIADA"), QString(600, u'A'));
  layers.SetField(QStringLiteral("ESKIMAHALLE"), QStringLiteral("Eski Mahalle;Sınır"));
  layers.SetField(QStringLiteral("PAFTAAGIRLIKMERKEZI"), true);
  // A text given to a Double column is converted and reads back as "2.5".
  layers.SetField(QStringLiteral("MALIKYAZIBOYU"), QStringLiteral("2.5"));
  layers.Post();
  // This second Edit changes the row just posted rather than adding one, so the count after
  // reopening is still 1.
  layers.Edit();
  // YAPI is not in the checked list, yet it keeps a text with a semicolon and a dotted capital İ
  // unchanged.
  layers.SetField(QStringLiteral("YAPI"), QStringLiteral("BINA;BİNA 2"));
  layers.Post();
  // Closing and opening again makes every value below come from the project rather than from the
  // edited row.
  layers.Close();
  layers.Open();
  ASSERT_EQ(layers.RecordCount(), 1);
  EXPECT_EQ(layers.FieldText(QStringLiteral("YENIADA")), QString(500, u'A'));
  EXPECT_EQ(layers.FieldText(QStringLiteral("ESKIMAHALLE")), QStringLiteral("Eski Mahalle;Sınır"));
  EXPECT_EQ(layers.FieldText(QStringLiteral("YAPI")), QStringLiteral("BINA;BİNA 2"));
  EXPECT_EQ(layers.FieldByName(QStringLiteral("PAFTAAGIRLIKMERKEZI")), QVariant(true));
  // A true Bool shows as the text "True", while FieldByName gives the Bool itself.
  EXPECT_EQ(layers.FieldText(QStringLiteral("PAFTAAGIRLIKMERKEZI")), QStringLiteral("True"));
  EXPECT_EQ(layers.FieldText(QStringLiteral("MALIKYAZIBOYU")), QStringLiteral("2.5"));
  // A column never set reads as an empty text.
  EXPECT_EQ(layers.FieldText(QStringLiteral("DERE")), QString());
  // After reopening, the dataset is no longer editing, so SetField must throw.
  EXPECT_THROW(layers.SetField(QStringLiteral("DERE"), QStringLiteral("x")),
               DataError);  // not editing
}

TEST_P(Datasets, BoundaryTypesAndNeighbourhoods) {
  Dataset& types = dm().tblListeSinirTip();
  types.Open();
  // The project comes with the 15 boundary types, numbered 1 to 15 in order.
  ASSERT_EQ(types.RecordCount(), 15);
  QStringList ids = Column(types, QStringLiteral("ID"));
  EXPECT_EQ(ids.first(), QStringLiteral("1"));
  EXPECT_EQ(ids.last(), QStringLiteral("15"));
  ASSERT_TRUE(types.Locate(QStringLiteral("ID"), 3));
  EXPECT_EQ(types.FieldText(QStringLiteral("SINIRTIP")), QStringLiteral("Çekişmeli Sınır"));

  dm().tblMahale().Open();
  // With tblMahalle empty, FirstMahalle gives an empty text rather than throwing.
  EXPECT_EQ(dm().FirstMahalle(), QString());
  // The date is written as text by plain SQL; the dataset must still return it as a QDateTime.
  Sql(
      QStringLiteral("INSERT INTO tblMahalle (TAKBISID, MAHALLE, ILANTARIHI) VALUES (12, 'Merkez', "
                     "'2020-05-01 10:30:00')"));
  // Rows added by plain SQL are seen only after Requery.
  dm().tblMahale().Requery();
  EXPECT_EQ(dm().FirstMahalle(), QStringLiteral("Merkez"));
  EXPECT_EQ(dm().LastMahalle(), QStringLiteral("Merkez"));
  EXPECT_EQ(dm().tblMahale().FieldByName(QStringLiteral("ILANTARIHI")).toDateTime(),
            QDateTime(QDate(2020, 5, 1), QTime(10, 30)));
  // This row has no ILANTARIHI, and a null date must not stop the dataset from reading.
  Sql(QStringLiteral("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (13, 'Yeni')"));
  dm().tblMahale().Requery();
  EXPECT_EQ(dm().FirstMahalle(), QStringLiteral("Merkez"));
  EXPECT_EQ(dm().LastMahalle(), QStringLiteral("Yeni"));
  // After LastMahalle the current row is the one with TAKBISID 13.
  EXPECT_EQ(dm().tblMahale().FieldByName(QStringLiteral("TAKBISID")), QVariant(13));
}

TEST_P(Datasets, ParcelListIsInNumberOrderAndTakesReviewEdits) {
  // Written out of order on purpose. Sorting the texts would give "10/10" before "10/2" and
  // "100/1" before "2/1", so the expected order shows numeric sorting, with the non-numeric block
  // "A" last.
  for (const char* name : {"100/1", "A/1", "10/10", "2/1", "10/2"}) {
    const QStringList parts = QString::fromLatin1(name).split(u'/');
    Parcel(parts[0], parts[1]);
  }
  Dataset& list = dm().qrParselListe();
  list.Requery();
  QStringList order;
  for (list.First(); !list.Eof(); list.Next())
    order << list.FieldText(QStringLiteral("ADANO")) + u'/' +
                 list.FieldText(QStringLiteral("PARSELNO"));
  EXPECT_EQ(order, (QStringList{"2/1", "10/2", "10/10", "100/1", "A/1"}));
  // The list has 18 columns. Index 1 (ZEMINID) is Double, 16 (ONAY) is Bool, and MAHID comes last.
  EXPECT_EQ(list.FieldCount(), 18);
  EXPECT_EQ(list.Fields()[1].type, QMetaType::Double);  // ZEMINID
  EXPECT_EQ(list.Fields()[16].type, QMetaType::Bool);   // ONAY
  EXPECT_EQ(list.Fields()[17].name, QStringLiteral("MAHID"));

  // Locate stops at the first row with ADANO "10", which in this order is 10/2.
  ASSERT_TRUE(list.Locate(QStringLiteral("ADANO"), QStringLiteral("10")));
  list.Edit();
  list.SetField(QStringLiteral("ONAY"), true);
  // Single quotes in the text must reach the project intact and come back unchanged.
  list.SetField(QStringLiteral("TUTANAK"), QStringLiteral("Sınır 'kontrol' edildi"));
  // ADANO cannot be written through the list; only review columns such as ONAY and TUTANAK take
  // edits.
  EXPECT_THROW(list.SetField(QStringLiteral("ADANO"), QStringLiteral("9")), DataError);
  list.Post();
  list.Requery();
  ASSERT_TRUE(list.Locate(QStringLiteral("ADANO"), QStringLiteral("10")));
  EXPECT_EQ(list.FieldByName(QStringLiteral("ONAY")), QVariant(true));
  EXPECT_EQ(list.FieldText(QStringLiteral("TUTANAK")), QStringLiteral("Sınır 'kontrol' edildi"));
  // The parcel was written with an empty eada, which the list shows as "0".
  EXPECT_EQ(list.FieldText(QStringLiteral("EAda")), QStringLiteral("0"));
}

TEST_P(Datasets, NeighbourRowsFollowTheParcelAndTakeEdits) {
  Parcel(QStringLiteral("101"), QStringLiteral("1"));
  Parcel(QStringLiteral("101"), QStringLiteral("2"));
  // Gives parcel 1 the neighbour N1 and parcel 2 the neighbour N2, so the detail rows can tell the
  // parcels apart.
  for (const char* p : {"1", "2"})
    dm().CallProcedure(QStringLiteral("spParselKomsulari"),
                       {12, QStringLiteral("101"), QLatin1String(p), 0,
                        QStringLiteral("N%1").arg(QLatin1String(p)), QStringLiteral("K"), 2});
  Dataset& list = dm().qrParselListe();
  list.Requery();
  Dataset& komsu = dm().tblKomsu();
  komsu.Open();
  // tblKomsu follows the list's current row: on the first parcel it holds N1, and after Next it
  // holds N2.
  list.First();
  EXPECT_EQ(Column(komsu, QStringLiteral("KOMSUAD")), QStringList{"N1"});
  list.Next();
  EXPECT_EQ(Column(komsu, QStringLiteral("KOMSUAD")), QStringList{"N2"});
  // A neighbour picked by hand: a new row of the current parcel.
  komsu.Insert();
  // The new row is tied to the current parcel by copying the list's ID into PARSELID.
  komsu.SetField(QStringLiteral("PARSELID"), list.FieldByName(QStringLiteral("ID")));
  komsu.SetField(QStringLiteral("KOMSUAD"), QStringLiteral("101/1"));
  komsu.SetField(QStringLiteral("TIP"), 1);
  komsu.Post();
  // Post fills in the ID the project gives the new row.
  EXPECT_FALSE(komsu.FieldByName(QStringLiteral("ID")).isNull());
  komsu.Open();
  // Parcel 101/2 now has its procedure row and the hand-added one.
  EXPECT_EQ(komsu.RecordCount(), 2);

  Dataset& review = dm().qrKomsuListe();
  review.Open();
  // qrKomsuListe spans all parcels: N1, N2 and the hand-added row, 3 in all.
  ASSERT_EQ(review.RecordCount(), 3);
  ASSERT_TRUE(review.Locate(QStringLiteral("KOMSUAD"), QStringLiteral("N2")));
  // An edit made through the review list must land in tblKomsu, as the reopened detail shows
  // below.
  review.Edit();
  review.SetField(QStringLiteral("SINIRTIP"), 5);
  review.SetField(QStringLiteral("YON"), QStringLiteral("GB"));
  review.Post();
  komsu.Open();
  ASSERT_TRUE(komsu.Locate(QStringLiteral("KOMSUAD"), QStringLiteral("N2")));
  EXPECT_EQ(komsu.FieldByName(QStringLiteral("SINIRTIP")), QVariant(5));
  EXPECT_EQ(komsu.FieldText(QStringLiteral("YON")), QStringLiteral("GB"));
  // Deleting through tblKomsu removes the row from the review list too, leaving 2.
  komsu.Delete();
  review.Requery();
  EXPECT_EQ(review.RecordCount(), 2);
}

/// 30 parcels of blocks "1" to "30": the list's number order is not the order of the texts.
class PartlyReadList : public Datasets {
 protected:
  // 30 rows give the list room to be read in parts; kFirst is the size of the first part.
  static constexpr int kParcels = 30;
  static constexpr int kFirst = 5;
  // Parcels go in from block 30 down to 1, so the insertion order differs from the list's order
  // 1..30.
  void SetUp() override {
    Datasets::SetUp();
    // On a skipped PostgreSQL case the base SetUp has no project, so nothing may be written.
    if (IsSkipped()) return;
    for (int block = kParcels; block >= 1; --block)
      Parcel(QString::number(block), QStringLiteral("1"));
  }
  /// The blocks of the rows read, in the list's order; the cursor does not move.
  static QStringList Blocks(const Dataset& list) {
    // Reads the fetched rows by index with ValueAt, so the list is read no further and its cursor
    // stays where it was.
    QStringList blocks;
    const int field = list.FieldIndex(QStringLiteral("ADANO"));
    for (int row = 0; row < list.FetchedCount(); ++row)
      blocks << list.ValueAt(row, field).toString();
    return blocks;
  }
  static QStringList AllBlocks() {
    QStringList blocks;
    for (int block = 1; block <= kParcels; ++block) blocks << QString::number(block);
    return blocks;
  }
  // Closes first, so each case starts from a read of exactly kFirst rows with more pending.
  void OpenFirstRows(Dataset& list) {
    list.Close();
    list.OpenFirst(kFirst);
    EXPECT_TRUE(list.Pending());
    EXPECT_EQ(list.FetchedCount(), kFirst);
    EXPECT_EQ(Blocks(list), AllBlocks().mid(0, kFirst));
  }
};

TEST_P(PartlyReadList, WhatNeedsTheWholeListReadsTheRestFirst) {
  struct Case {
    const char* what;
    std::function<void(TDM&, Dataset&)> act;
  };
  // Each of these actions needs the whole list or writes to the project. After any of them the
  // list must be fully read and no longer pending.
  const Case cases[] = {
      {"counting", [](TDM&, Dataset& list) { EXPECT_EQ(list.RecordCount(), kParcels); }},
      {"the last row",
       [](TDM&, Dataset& list) {
         list.Last();
         EXPECT_EQ(list.FieldText(QStringLiteral("ADANO")), QStringLiteral("30"));
       }},
      {"locating a row not read yet",
       [](TDM&, Dataset& list) {
         EXPECT_TRUE(list.Locate(QStringLiteral("ADANO"), QStringLiteral("30")));
       }},
      {"editing a row",
       [](TDM&, Dataset& list) {
         list.Edit();
         list.SetField(QStringLiteral("ONAY"), true);
         list.Post();
       }},
      {"a statement that writes",
       [](TDM& dm, Dataset&) { dm.qrExec().Execute(QStringLiteral("DeleteTblAdaKomsu")); }},
      {"a procedure",
       [](TDM& dm, Dataset&) {
         dm.CallProcedure(QStringLiteral("spParselKomsulari"),
                          {12, QStringLiteral("1"), QStringLiteral("1"), 0, QStringLiteral("N1"),
                           QStringLiteral("K"), 2});
       }},
      {"a write batch", [](TDM& dm, Dataset&) { WriteBatch batch(dm); }},
  };
  // Inside a write batch a list is read at once.
  {
    // While a batch is open, OpenFirst ignores its limit and reads all 30 rows at once.
    WriteBatch batch(dm());
    dm().qrParselListe().Close();
    dm().qrParselListe().OpenFirst(kFirst);
    EXPECT_FALSE(dm().qrParselListe().Pending());
    EXPECT_EQ(dm().qrParselListe().FetchedCount(), kParcels);
  }
  Dataset& list = dm().qrParselListe();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh partial read, so no case depends on what an earlier case
    // read.
    OpenFirstRows(list);
    c.act(dm(), list);
    EXPECT_FALSE(list.Pending());
    EXPECT_EQ(Blocks(list), AllBlocks());
  }
  // The write made while the list was being read is in the project, seen by a new reader.
  list.Close();
  list.Open();
  ASSERT_TRUE(list.Locate(QStringLiteral("ADANO"), QStringLiteral("1")));
  EXPECT_EQ(list.FieldByName(QStringLiteral("ONAY")), QVariant(true));
}

TEST_P(PartlyReadList, MovingOnReadsAsFarAsNeededInOrder) {
  Dataset& list = dm().qrParselListe();
  OpenFirstRows(list);
  // MoveTo is zero-based, so row 7 is the eighth row, block "8" (kFirst + 3). The rows up to it
  // are read on the way.
  list.MoveTo(kFirst + 2);
  EXPECT_EQ(list.FieldText(QStringLiteral("ADANO")), QString::number(kFirst + 3));
  // Rows run from 0 to 29, so 30 is past the end and throws.
  EXPECT_THROW(list.MoveTo(kParcels), DataError);
  EXPECT_EQ(Column(list, QStringLiteral("ADANO")), AllBlocks());
  EXPECT_TRUE(list.Eof());

  OpenFirstRows(list);
  // FetchMore(3) returns the number of rows read: 3 here, making 8 in all.
  EXPECT_EQ(list.FetchMore(3), 3);
  int arrived = 0;
  // FetchAll reads the remaining 22 rows, yet the callback runs once for the whole read.
  const int key = list.OnRowsArrived([&arrived] { ++arrived; });
  list.FetchAll();
  list.RemoveRowsArrived(key);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(Blocks(list), AllBlocks());
  // Closed half-read and opened again: nothing of the old read is left.
  OpenFirstRows(list);
  // Closing a half-read list drops its rows and ends the pending read, so a later Open starts
  // clean.
  list.Close();
  EXPECT_EQ(list.FetchedCount(), 0);
  EXPECT_FALSE(list.Pending());
  list.Open();
  EXPECT_EQ(list.RecordCount(), kParcels);
}

TEST_P(PartlyReadList, ReadingEachRowOnceHoldsOnlyThePartBeingRead) {
  Dataset& list = dm().qrParselListe();
  constexpr int kPart = 4;
  QStringList seen;
  int most_held = 0;
  // ReadEach calls the lambda on each row in turn, and FetchedCount is read inside it. With 30
  // rows and parts of 4, the most ever held is 4; the last part holds 2.
  list.ReadEach(
      [&] {
        seen << list.FieldText(QStringLiteral("ADANO"));
        most_held = std::max(most_held, list.FetchedCount());
      },
      kPart);
  EXPECT_EQ(seen, AllBlocks());
  EXPECT_EQ(most_held, kPart);
  // Once ReadEach returns, the dataset is closed and nothing of the read is left pending.
  EXPECT_FALSE(list.Active());
  EXPECT_FALSE(list.Pending());

  // A failure while reading leaves the dataset closed, its read ended.
  int calls = 0;
  // The throw comes on call 6, the second row of the second part, so the read fails partway.
  EXPECT_THROW(list.ReadEach(
                   [&] {
                     if (++calls == kPart + 2) throw DataError(QStringLiteral("stop"));
                   },
                   kPart),
               DataError);
  EXPECT_FALSE(list.Active());
  EXPECT_FALSE(list.Pending());
  // A writing statement right after the failed read must run normally.
  dm().qrExec().Execute(QStringLiteral("DeleteTblAdaKomsu"));

  // Inside a write batch the rows come all at once, every one of them.
  WriteBatch batch(dm());
  seen.clear();
  // Inside the batch the limit of 4 is ignored, as in the next test, yet every row still reaches
  // the callback in order.
  list.ReadEach([&] { seen << list.FieldText(QStringLiteral("ADANO")); }, kPart);
  EXPECT_EQ(seen, AllBlocks());
}

// A work query reads a catalogue statement a part at a time with the values, types and order
// the whole read gives, holding only the part being read; inside a write batch it reads at once.
TEST_P(PartlyReadList, AStatementReadAPartAtATimeGivesTheRowsOfTheWholeRead) {
  // qrSorgu opens a catalogue statement by name; here it is the same one the parcel list uses.
  Dataset& query = dm().qrSorgu();
  const QString statement = QStringLiteral("qrParselListe");
  query.Open(statement);
  // The rows of an ordinary full read, column by column, are the reference the part-by-part reads
  // must match exactly.
  std::vector<QVariantList> whole;
  for (query.First(); !query.Eof(); query.Next()) {
    QVariantList row;
    for (int i = 0; i < query.FieldCount(); ++i) row << query.FieldValue(i);
    whole.push_back(row);
  }
  query.Close();
  ASSERT_EQ(whole.size(), std::size_t{kParcels});
  constexpr int kPart = 4;
  for (const bool in_batch : {false, true}) {
    SCOPED_TRACE(in_batch ? "in a write batch" : "outside a batch");
    // std::optional lets one loop run with and without a batch; the batch ends with each pass.
    std::optional<WriteBatch> batch;
    if (in_batch) batch.emplace(dm());
    std::vector<QVariantList> parts;
    int most_held = 0;
    query.ReadEach(
        statement,
        [&] {
          QVariantList row;
          for (int i = 0; i < query.FieldCount(); ++i) row << query.FieldValue(i);
          parts.push_back(row);
          most_held = std::max(most_held, query.FetchedCount());
        },
        kPart);
    EXPECT_EQ(parts, whole);
    // Outside a batch at most 4 rows are held at once; inside a batch all 30 are.
    EXPECT_EQ(most_held, in_batch ? kParcels : kPart);
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(query.Pending());
  }
}

TEST_P(PartlyReadList, TheNeighbourListComesInTheParcelsOrder) {
  // Inside each block N2 is written before N1. The expected order below keeps that write order,
  // not alphabetical order, while the blocks follow the list's order.
  for (int block = 1; block <= kParcels; ++block)
    for (const char* name : {"N2", "N1"})
      dm().CallProcedure(QStringLiteral("spParselKomsulari"),
                         {12, QString::number(block), QStringLiteral("1"), 0, QLatin1String(name),
                          QStringLiteral("K"), 2});
  Dataset& list = dm().qrKomsuListe();
  list.Close();
  list.OpenFirst(kFirst);
  EXPECT_EQ(list.FetchedCount(), kFirst);
  // RecordCount needs the whole list, so it reads the rest past the first 5: 60 rows, two per
  // parcel.
  EXPECT_EQ(list.RecordCount(), 2 * kParcels);
  QStringList expected;
  for (const QString& block : AllBlocks())
    expected << block + QStringLiteral(":N2") << block + QStringLiteral(":N1");
  QStringList got;
  // RecordCount has read every row, so ValueAt can reach rows beyond the first part.
  for (int row = 0; row < list.RecordCount(); ++row)
    got << list.ValueAt(row, list.FieldIndex(QStringLiteral("ADANO"))).toString() + u':' +
               list.ValueAt(row, list.FieldIndex(QStringLiteral("KOMSUAD"))).toString();
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, PartlyReadList, testing::Values("sqlite", "postgresql"),
                         BackendName);

class LandRegister : public Datasets {
 protected:
  // Fills the land register that the label and owner queries join against. Register row 1004 is a
  // main property whose units are 1005 and 1006, and it is inserted after the rows that point to
  // it.
  void SetUp() override {
    Datasets::SetUp();
    if (IsSkipped()) return;
    // Row 1002 has no Ada, which the owner list shows as "0/25". Row 1003 gets no share-holders.
    Sql(
        QStringLiteral("INSERT INTO Zemin (ID, MahalleKoyKodu, Ada, Parsel, Yuzolcum, "
                       "AnaTasinmazNitelik, Mevkii, KutukTip, ZeminTip, AtZeminRef) VALUES "
                       "(1001, 7, '10', '3', 950.5, 'Tarla', 'Çayır', 'Tapu Kütük', 'ANA', NULL),"
                       "(1002, 7, NULL, '25', 400, 'Bahçe', NULL, 'Tapu Kütük', 'ANA', NULL),"
                       "(1003, 7, '11', '7', 300, NULL, NULL, 'Tapu Kütük', 'ANA', NULL),"
                       "(1005, 7, '12', '1', 90, 'Mesken', NULL, 'Kat Mülk.', 'KM', 1004),"
                       "(1006, 7, '12', '1', 80, 'Mesken', NULL, 'Kat Mülk.', 'KM', 1004),"
                       "(1004, 7, '12', '1', 600, 'Arsa', NULL, 'Tapu Kütük', 'ANA', NULL)"));
    // 10/3 has two share-holders, 0/25 has one, and only the units of 12/1 have share-holders, not
    // the main row 1004.
    Sql(
        QStringLiteral("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) VALUES "
                       "(1001, 'Ali', 'Veli', 'Hasan', 1), (1001, 'Mehmet', 'Yılmaz', 'Ahmet', 1),"
                       "(1002, 'Ayşe', NULL, 'Mustafa', 2),"
                       "(1005, 'Veli', 'Can', 'Ali', 1), (1006, 'Ela', 'Su', NULL, NULL)"));
    Sql(
        QStringLiteral("INSERT INTO tblListeKisi (ID, AD, SOYAD, BABAAD, CINSIYET) VALUES "
                       "(1, 'Zeynep', 'Kaya', 'Ali', 2), (2, 'Can', NULL, 'Efe', 1)"));
    // 101/1 points to the register's 10/3, and 101/4 points to 12/1. 101/2 points nowhere, and
    // 101/3 gets owners of its own below.
    Parcel(QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("3"));
    Parcel(QStringLiteral("101"), QStringLiteral("2"));
    Parcel(QStringLiteral("101"), QStringLiteral("3"));
    Parcel(QStringLiteral("101"), QStringLiteral("4"), QStringLiteral("12"), QStringLiteral("1"));
    // Gives parcel 3 the two persons from tblListeKisi as owners.
    Sql(
        QStringLiteral("INSERT INTO Tblparselmalik (PARSELID, KISIID) SELECT ID, 1 FROM tblParsel "
                       "WHERE PARSELNO = '3'"));
    Sql(
        QStringLiteral("INSERT INTO Tblparselmalik (PARSELID, KISIID) SELECT ID, 2 FROM tblParsel "
                       "WHERE PARSELNO = '3'"));
    // Passes 5000, the same figure the tolerance in the label test is computed with.
    dm().qrSorgu().Execute(QStringLiteral("UpdateParselOlcekMeskun"),
                           {5000, 0, QStringLiteral("10"), QStringLiteral("3"), 7});
  }
};

TEST_P(LandRegister, OwnerListGivesTheRepresentativeShareHolder) {
  Dataset& malik = dm().qrMalik();
  malik.Open();
  ASSERT_TRUE(malik.Locate(QStringLiteral("ADAPARSEL"), QStringLiteral("10/3")));
  // The share-holder's name is "Ad Soyad: BabaAd". With Soyad null, "Ayşe : Mustafa" keeps the
  // space before the colon.
  EXPECT_EQ(malik.FieldText(QStringLiteral("KISI")), QStringLiteral("Ali Veli: Hasan"));
  // In these rows MUST holds " Müşt." where there are two share-holders (10/3) and is empty where
  // there is one (0/25).
  EXPECT_EQ(malik.FieldText(QStringLiteral("MUST")), QStringLiteral(" Müşt."));
  EXPECT_EQ(malik.FieldText(QStringLiteral("Nitelik")), QStringLiteral("Tarla"));
  EXPECT_DOUBLE_EQ(malik.FieldByName(QStringLiteral("Yuzolcum")).toDouble(), 950.5);
  ASSERT_TRUE(malik.Locate(QStringLiteral("ADAPARSEL"), QStringLiteral("0/25")));
  EXPECT_EQ(malik.FieldText(QStringLiteral("KISI")), QStringLiteral("Ayşe : Mustafa"));
  EXPECT_EQ(malik.FieldText(QStringLiteral("MUST")), QString());
  ASSERT_TRUE(malik.Locate(QStringLiteral("ADAPARSEL"), QStringLiteral("11/7")));
  // A register row without share-holders gives a null KISI, not an empty text.
  EXPECT_TRUE(malik.FieldByName(QStringLiteral("KISI")).isNull());
}

TEST_P(LandRegister, LabelDataChoosesOwnersAndJudgesTheTolerance) {
  Dataset& etiket = dm().qrEtiket();
  etiket.Open();
  struct Case {
    const char* yadaparsel;
    const char* adi;
    const char* soyadi;
    const char* must;
    const char* adaparsel;
  };
  // Only the first share-holder-style name of each parcel's owners is shown in Adi/Soyadi; the
  // comments name where those owners come from.
  const Case cases[] = {
      {"101/1", "Ali", "Veli", " Müşt.", "10/3"},  // old record's share-holders
      {"101/2", "MALİYE HAZİNESİ", "", "", ""},    // no old parcel: the Treasury
      {"101/3", "Zeynep", "Kaya", " Müşt.", ""},   // owners of its own
      {"101/4", "Ela", "Su", " Müşt.", "12/1"},    // main property: the units' share-holders
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yadaparsel);
    ASSERT_TRUE(etiket.Locate(QStringLiteral("YADAPARSEL"), QString::fromUtf8(c.yadaparsel)));
    EXPECT_EQ(etiket.FieldText(QStringLiteral("Adi")), QString::fromUtf8(c.adi));
    EXPECT_EQ(etiket.FieldText(QStringLiteral("Soyadi")), QString::fromUtf8(c.soyadi));
    EXPECT_EQ(etiket.FieldText(QStringLiteral("MUST")), QString::fromUtf8(c.must));
    EXPECT_EQ(etiket.FieldText(QStringLiteral("ADAPARSEL")), QString::fromUtf8(c.adaparsel));
  }
  ASSERT_TRUE(etiket.Locate(QStringLiteral("YADAPARSEL"), QStringLiteral("101/1")));
  // Worked example: sqrt(950.5) ≈ 30.830, so 0.0004 × 5000 × 30.830 + 0.0003 × 950.5 ≈ 61.66 +
  // 0.29 = 61.95 after rounding to cents.
  const double tolerance =
      std::round((0.0004 * 5000 * std::sqrt(950.5) + 0.0003 * 950.5) * 100) / 100;
  EXPECT_DOUBLE_EQ(etiket.FieldByName(QStringLiteral("tecviz")).toDouble(), tolerance);
  EXPECT_EQ(etiket.FieldText(QStringLiteral("tecvizdurum")), QStringLiteral("DIŞINDA"));
  // 512.25 - 950.5 = -438.25. Its size is far beyond 61.95, so the verdict is DIŞINDA.
  EXPECT_DOUBLE_EQ(etiket.FieldByName(QStringLiteral("Fark")).toDouble(), -438.25);
  EXPECT_EQ(etiket.FieldText(QStringLiteral("Mevkii")), QStringLiteral("Çayır"));
  EXPECT_EQ(etiket.FieldByName(QStringLiteral("Cinsiyet")), QVariant(1));
  ASSERT_TRUE(etiket.Locate(QStringLiteral("YADAPARSEL"), QStringLiteral("101/2")));
  // 101/2 has no register row, so there is no tolerance and no verdict.
  EXPECT_TRUE(etiket.FieldByName(QStringLiteral("tecviz")).isNull());
  EXPECT_EQ(etiket.FieldText(QStringLiteral("tecvizdurum")), QString());

  // The area becomes 960, a difference of 9.5. With MESKUN 1 the settled tolerance of about 28.63
  // applies, so the parcel is inside.
  Sql(QStringLiteral("UPDATE tblParsel SET YUZOLCUM = 960, MESKUN = 1 WHERE PARSELNO = '1'"));
  etiket.Requery();
  ASSERT_TRUE(etiket.Locate(QStringLiteral("YADAPARSEL"), QStringLiteral("101/1")));
  EXPECT_EQ(etiket.FieldText(QStringLiteral("tecvizdurum")), QStringLiteral("İÇİNDE"));

  Dataset& yetiket = dm().qrYetiket();
  yetiket.Open();
  // qrYetiket has two columns fewer than qrEtiket, and tecviz is one of the missing ones.
  EXPECT_EQ(yetiket.FieldCount(), etiket.FieldCount() - 2);
  EXPECT_FALSE(yetiket.HasField(QStringLiteral("tecviz")));
  ASSERT_TRUE(yetiket.Locate(QStringLiteral("YADAPARSEL"), QStringLiteral("101/3")));
  EXPECT_EQ(yetiket.FieldText(QStringLiteral("Adi")), QStringLiteral("Zeynep"));
  EXPECT_EQ(yetiket.FieldByName(QStringLiteral("Cinsiyet")), QVariant(2));

  // Looks up the new parcel from its register block and parcel: 10/3 leads back to 101/1.
  dm().qrExec().Open(QStringLiteral("SelectParselTapu"),
                     {QStringLiteral("10"), QStringLiteral("3")});
  ASSERT_EQ(dm().qrExec().RecordCount(), 1);
  EXPECT_EQ(dm().qrExec().FieldText(QStringLiteral("ADANO")) + u'/' +
                dm().qrExec().FieldText(QStringLiteral("PARSELNO")),
            QStringLiteral("101/1"));
}

// The counts a run's summary shows come in the order of their tables on every backend, also
// when PostgreSQL counts the tables in parallel (made cheap here for the small test tables).
TEST_P(Datasets, ProjectRowCountsComeInTheOrderOfTheirTables) {
  Parcel(QStringLiteral("101"), QStringLiteral("1"));
  // These PostgreSQL settings make a parallel plan likely even for small tables, so the order of
  // the result cannot come from a single scan by chance.
  if (IsPg()) {
    for (const char* setting :
         {"parallel_setup_cost = 0", "parallel_tuple_cost = 0", "min_parallel_table_scan_size = 0",
          "max_parallel_workers_per_gather = 4"})
      Sql(QStringLiteral("SET ") + QLatin1String(setting));
  }
  Dataset& counts = dm().qrSorgu();
  counts.Open(QStringLiteral("CountProjectRows"));
  EXPECT_EQ(Column(counts, QStringLiteral("TABLO")),
            (QStringList{"tblAda", "tblParsel", "tblParsel (Zemin eşleşen)", "tblParselKomsu",
                         "tblAdaKomsu", "tblBina", "tblKoordinat"}));
  // The second count is tblParsel, which holds the one parcel written above.
  EXPECT_EQ(Column(counts, QStringLiteral("ADET")).value(1), QStringLiteral("1"));
}

TEST_P(Datasets, AMissingTableIsNamedAndEarlierStepsStay) {
  // The table is dropped before a second TDM connects, so the failure shows up while that TDM
  // opens its datasets.
  Sql(QStringLiteral("DROP TABLE TblListeHata"));
  TDM dm2(instance_->Get());
  dm2.Connect(name_);
  dm2.tblMahale().Open();
  dm2.tblListeLayer().Open();
  try {
    dm2.tblListeHata().Open();
    FAIL() << "opened a missing table";
  } catch (const DataError& e) {
    // PostgreSQL folds unquoted names to lower case, so the name is compared without regard to
    // case.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("tbllistehata"), Qt::CaseInsensitive))
        << e.what();
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("cannot open tblListeHata"))) << e.what();
  }
  EXPECT_TRUE(dm2.Connected());
  EXPECT_TRUE(dm2.tblMahale().Active());
  EXPECT_TRUE(dm2.tblListeLayer().Active());
  // qrParselListe is active though it was never opened here, so Connect opened it. The failing
  // table leaves the connection and the datasets opened before it as they were.
  EXPECT_TRUE(dm2.qrParselListe().Active());
  EXPECT_FALSE(dm2.tblListeHata().Active());
}

TEST_P(Datasets, UnknownNamesAreRefused) {
  // Execute takes only statement names from the catalogue; raw SQL is refused.
  EXPECT_THROW(dm().qrExec().Execute(QStringLiteral("DELETE FROM tblParsel")), DataError);
  EXPECT_THROW(dm().CallProcedure(QStringLiteral("spYok"), {}), DataError);
  EXPECT_THROW(dm().DatasetByName(QStringLiteral("qrYok")), DataError);
  // DatasetByName gives back the same object as its accessor, not a copy.
  EXPECT_EQ(&dm().DatasetByName(QStringLiteral("qrEtiket")), &dm().qrEtiket());
  dm().qrSorgu().Open(QStringLiteral("SelectDonusumHata"));
  // SelectDonusumHata returns no rows on a new project, and a field read on an empty result
  // throws.
  EXPECT_TRUE(dm().qrSorgu().IsEmpty());
  EXPECT_THROW(dm().qrSorgu().FieldByName(QStringLiteral("DHATA")), DataError);
}

INSTANTIATE_TEST_SUITE_P(Backends, Datasets, testing::Values("sqlite", "postgresql"), BackendName);
// The settled tolerance is the smaller one: a difference that lies between the settled and the
// rural tolerance is outside for a settled parcel and inside for a rural one.
TEST_P(LandRegister, SettledParcelsAreJudgedByTheSettledTolerance) {
  const double area = 950.5;
  // Worked example: sqrt(5000 × 950.5) ≈ 2180.0, so 0.013 × 2180.0 + 0.285 ≈ 28.63.
  const double settled = 0.013 * std::sqrt(5000 * area) + 0.0003 * area;  // 28.63
  const double rural = 0.0004 * 5000 * std::sqrt(area) + 0.0003 * area;   // 61.95
  // The midpoint, about 45.29, lies above the settled tolerance and below the rural one. So the
  // same difference is judged outside or inside by MESKUN alone.
  const double difference = (settled + rural) / 2;
  Dataset& etiket = dm().qrEtiket();
  for (const auto& [meskun, verdict] : {std::pair{1, "DIŞINDA"}, std::pair{0, "İÇİNDE"}}) {
    // The area is written with two decimals, about 995.79. The tolerance is still taken from the
    // register area of 950.5, as the expected values show.
    Sql(QStringLiteral("UPDATE tblParsel SET YUZOLCUM = %1, OLCEK = 5000, MESKUN = %2 "
                       "WHERE PARSELNO = '1'")
            .arg(area + difference, 0, 'f', 2)
            .arg(meskun));
    etiket.Close();
    etiket.Open();
    ASSERT_TRUE(etiket.Locate(QStringLiteral("YADAPARSEL"), QStringLiteral("101/1")));
    EXPECT_EQ(etiket.FieldText(QStringLiteral("tecvizdurum")), QString::fromUtf8(verdict))
        << "MESKUN " << meskun;
    // tecviz is rounded to cents, so it may differ from the exact formula by up to 0.005; hence
    // the margin of 0.006.
    EXPECT_NEAR(etiket.FieldByName(QStringLiteral("tecviz")).toDouble(),
                meskun == 1 ? settled : rural, 0.006);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, LandRegister, testing::Values("sqlite", "postgresql"),
                         BackendName);

// Rows are kept packed; every value must come back as it was read: its type, a null of a type,
// a null text apart from an empty one, every unit of a text, every bit of a number.
TEST(DatasetRows, EveryValueComesBackAsItWasRead) {
  // A lone high surrogate is not valid UTF-16, so it would not survive a trip through UTF-8
  // unchanged.
  QString lone_surrogate = QStringLiteral("a");
  lone_surrogate.append(QChar(0xD800));
  // The values include typed nulls next to the invalid QVariant, a null and an empty string, and
  // an integer that a double cannot hold exactly (beyond 2^53). They also include -0.0, NaN, and
  // byte arrays containing zero bytes.
  const QVector<QVariant> values = {
      QVariant(),
      QVariant(QMetaType::fromType<QString>()),
      QVariant(QMetaType::fromType<double>()),
      QVariant(QString()),
      QVariant(QStringLiteral("")),
      QVariant(QStringLiteral("101/5")),
      QVariant(QStringLiteral("ŞİŞLİ ığüö çay")),
      QVariant(QStringLiteral("Ä é ÿ")),
      QVariant(lone_surrogate),
      QVariant(QString(300, QChar(u'x'))),
      QVariant(qlonglong(-9007199254740993)),
      QVariant(7),
      QVariant(-0.0),
      QVariant(std::nan("")),
      QVariant(512.25),
      QVariant(true),
      QVariant(false),
      QVariant(QByteArray()),
      QVariant(QByteArray("")),
      QVariant(QByteArray("\0\1\2", 3)),
      QVariant(QDateTime(QDate(2026, 12, 17), QTime(16, 30, 5, 120))),
  };
  // Compares type and nullness first. Doubles are compared bit for bit, so NaN matches NaN and
  // -0.0 does not match 0.0. Strings and byte arrays must also match in nullness, not only in
  // content.
  auto same = [](const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid() || a.isNull() != b.isNull() || a.metaType() != b.metaType())
      return false;
    if (a.metaType().id() == QMetaType::Double) {
      const double x = a.toDouble(), y = b.toDouble();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    if (a.metaType().id() == QMetaType::QString)
      return a.toString().isNull() == b.toString().isNull() && a.toString() == b.toString();
    if (a.metaType().id() == QMetaType::QByteArray)
      return a.toByteArray().isNull() == b.toByteArray().isNull() &&
             a.toByteArray() == b.toByteArray();
    return a == b;
  };
  RowStore rows;
  rows.Append(values);
  QVector<QVariant> reversed(values.rbegin(), values.rend());
  // The second row holds the values in reverse, so every column holds two different types across
  // the rows.
  rows.Append(reversed);
  for (int c = 0; c < values.size(); ++c) {
    EXPECT_TRUE(same(rows.Value(0, c), values[c])) << "column " << c;
    EXPECT_TRUE(same(rows.Value(1, c), reversed[c])) << "column " << c << " of the second row";
  }
  const QVector<QVariant> whole = rows.Row(0);
  ASSERT_EQ(whole.size(), values.size());
  for (int c = 0; c < values.size(); ++c) EXPECT_TRUE(same(whole[c], values[c])) << c;

  // Changing or removing a row leaves the others as they were.
  rows.Append({QVariant(QStringLiteral("son"))});
  // Row 0 is replaced by a shorter row of two values. After Remove(1) the row "son" moves up to
  // index 1.
  rows.Set(0, {QVariant(QStringLiteral("yeni")), QVariant(3)});
  rows.Remove(1);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.Row(0), (QVector<QVariant>{QStringLiteral("yeni"), 3}));
  EXPECT_EQ(rows.Value(1, 0), QVariant(QStringLiteral("son")));
}

}  // namespace
}  // namespace parvex::data::test
