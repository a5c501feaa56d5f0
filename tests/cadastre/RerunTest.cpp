// A second run of an operation that draws leaves the drawing as the first run left it: what it
// drew before is renewed, not repeated, and what others drew on the same layers stays.
#include <QMap>

#include "drawing/Document.h"
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

/// One drawing for three drawing operations: building 101/1/B reaching into parcel 101/2 and
/// the neighbour area N1 ("Bina Tecavüz"), a digitised point with its position error ("MK İçin
/// Daire At"), old-parcel label points with their land-register record ("Malik/Nitelik Yaz"),
/// and a user's text and circle on the layers those share.
class RerunTest : public BackendOperationFixture {
 protected:
  void StateDrawing() {
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Outline(QStringLiteral("101/1"), Box(0, 0, 10, 10));
    drawing.Outline(QStringLiteral("101/2"), Box(0, 10, 10, 20));
    drawing.Layer(QStringLiteral("KOMSU"));
    drawing.Outline(QStringLiteral("N1"), Box(-10, 0, 0, 30));
    drawing.Layer(QStringLiteral("BINA"));
    drawing.Outline(QStringLiteral("101/1/B"), Box(-1, 8, 4, 12));
    drawing.Layer(QStringLiteral("FOTO"));
    drawing.Point(QStringLiteral("F1"), 50, 50);
    drawing.Circle(QString(), 50, 50, 3.0);  // drawn by the user
    drawing.Layer(QStringLiteral("ESKI"));
    drawing.Point(QStringLiteral("5/12"), 100, 50);
    drawing.Point(QStringLiteral("7"), 200, 50);
    drawing.Layer(QStringLiteral("PARSEL_MALIK"));
    drawing.Text(QStringLiteral("önceki"), 1, 1);  // written by the user
    Attach();
    Role(QStringLiteral("YENIPARSEL"), {QStringLiteral("PARSEL")});
    Role(QStringLiteral("KOMSUALAN"), {QStringLiteral("KOMSU")});
    Role(QStringLiteral("YAPI"), {QStringLiteral("BINA")});
    Role(QStringLiteral("ESKIPARSEL"), {QStringLiteral("ESKI")});

    Sql("DELETE FROM tblListeLayer");
    Sql("INSERT INTO tblListeLayer (SAYFOTONOKTA, SAYFOTONOKTA_HT, MALIKYAZIBOYU) "
        "VALUES ('FOTO', 1.5, 2)");
    dm->tblListeLayer().Open();
    Sql("INSERT INTO Zemin (ID, Ada, Parsel, Yuzolcum, AnaTasinmazNitelik) "
        "VALUES (1001, '5', '12', 1234.5, 'TARLA'), (1002, NULL, '7', 80, 'BAĞ')");
    Sql("INSERT INTO ZeminHisse (ZeminRef, Ad, Soyad, BabaAd, Cinsiyet) "
        "VALUES (1001, 'ALİ', 'IŞIK', 'VELİ', 1), (1002, 'GÜL', 'ÖZ', 'ŞÜKRÜ', 2)");
  }

  /// How many objects of each kind every layer holds, as "layer kind: count".
  QStringList Census() const {
    const auto doc = drawing.Doc();
    QMap<QString, int> counts;
    for (const auto& object : doc->Objects()) {
      if (!object) continue;
      ++counts[QStringLiteral("%1 %2")
                   .arg(doc->Layers()[size_t(object->layer)]->name)
                   .arg(object->kind)];
    }
    QStringList census;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
      census << it.key() + QStringLiteral(": ") + QString::number(it.value());
    }
    return census;
  }
};

TEST_P(RerunTest, ASecondRunLeavesTheDrawingAsTheFirstLeftIt) {
  struct Case {
    const char* operation;
    QStringList drawn;  ///< what the first run adds to the drawing
  };
  const Case cases[] = {
      {"tecavuz", {"BINA_TECAVUZ 7: 2"}},
      {"mkdaire", {"FOTO 3: 2"}},
      {"malik", {"EPARSEL_AD 5: 2", "PARSEL_MALIK 5: 3", "PARSEL_NITELIK 5: 2", "TAPU_ALAN 5: 2"}},
  };
  StateDrawing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    const QStringList before = Census();
    PressButton(c.operation, context);
    const QStringList first = Census();
    PressButton(c.operation, context);
    EXPECT_EQ(Census(), first);
    QStringList drawn;
    for (const QString& line : first) {
      if (!before.contains(line)) drawn << line;
    }
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(window.Failures(), 0);
  }
  // The encroachments are recorded once; the user's text and circle stayed.
  EXPECT_EQ(Rows(QStringLiteral("SELECT KOMSUAD, ALAN FROM tblBinaOverlap ORDER BY KOMSUAD")),
            (QStringList{"101/2|8", "N1|4"}));
  QStringList users;
  for (const auto& object : drawing.Doc()->Objects()) {
    if (object && object->tag_name.isEmpty() && (object->text == "önceki" || object->radius == 3.0))
      users << object->text;
  }
  EXPECT_EQ(users.size(), 2);
}

PARVEX_ON_EVERY_BACKEND(RerunTest);

}  // namespace
}  // namespace parvex::testing
