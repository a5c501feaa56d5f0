// An operation that found nothing to work on says what was missing, counts it as a failure and
// is named among those that wrote nothing, whatever its own closing text says.
#include "support/OperationFixture.h"
#include "support/OperationRuns.h"

namespace parvex::testing {
namespace {

class NothingDoneTest : public OperationFixture {
 protected:
  void SetUp() override {
    OperationFixture::SetUp();
    window.values.insert(QStringLiteral("cxEmahAdi"), QStringLiteral("111"));
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
    // Any question an operation asks gets the answer true, so no case stops at a prompt.
    window.default_answer = true;
    drawing.Layer(QStringLiteral("ADA"));
    // Block 101 is drawn, but PARSEL and BOS hold no outline. BINA holds building 101/1/1 and
    // TCV_ICALAN holds an area of 101/1.
    drawing.Outline(QStringLiteral("101"), Box(0, 0, 10, 20));
    drawing.Layer(QStringLiteral("PARSEL"));
    drawing.Layer(QStringLiteral("BOS"));
    drawing.Layer(QStringLiteral("BINA"));
    drawing.Outline(QStringLiteral("101/1/1"), Box(2, 2, 4, 4));
    drawing.Layer(QStringLiteral("TCV_ICALAN"));
    drawing.Outline(QStringLiteral("101/1"), Box(1, 1, 5, 5));
    Attach();
  }
};

// One run. what names the case in failure traces, operation is the button pressed, roles are the
// role column and layer pairs set before it, and missing is the single text NothingDone must
// report.
struct NothingCase {
  const char* what;
  const char* operation;
  std::vector<std::pair<const char*, const char*>> roles;  ///< role column, layer
  const char* missing;
};

TEST_F(NothingDoneTest, EachSaysWhatWasMissing) {
  const NothingCase cases[] = {
      {"no parcel layer chosen",
       "adaparsel",
       {{"YENIADA", "ADA"}},
       "Ada/Parsel Bilgilerini Yaz: Yeni ada ya da yeni parsel tabakası seçilmemiş: hiçbir "
       "ada/parsel yazılmadı."},
      {"an empty parcel layer",
       "adaparsel",
       {{"YENIADA", "ADA"}, {"YENIPARSEL", "BOS"}},
       "Ada/Parsel Bilgilerini Yaz: Adaların içinde yeni parsel tabakalarında parsel sınırı "
       "bulunamadı: hiçbir parsel yazılmadı."},
      {"an empty block layer",
       "adaparsel",
       {{"YENIADA", "BOS"}, {"YENIPARSEL", "PARSEL"}},
       "Ada/Parsel Bilgilerini Yaz: Yeni ada tabakalarında ada sınırı bulunamadı: hiçbir "
       "ada/parsel yazılmadı."},
      {"neighbours before boundaries",
       "komsu",
       {},
       "Komşuları Yaz: SINIRLAR tabakasında sınır parçası yok: parsel komşuları yazılamadı. "
       "Önce Sınırları Bul çalıştırılmalı."},
      {"buildings before parcels",
       "bina",
       {{"YENIPARSEL", "PARSEL"}, {"YAPI", "BINA"}},
       "Bina Bilgilerini Yaz: Projede parsel kaydı yok: bina bilgileri yazılmadı. Önce "
       "Ada/Parsel Bilgilerini Yazın."},
      {"areas of parcels the project does not hold",
       "icdisalan",
       {},
       "İç/Dış Alan Oku: İç/dış alanların hiçbirinin parseli projede kayıtlı değil: iç/dış alan "
       "yazılmadı."},
  };
  // A building row that no drawn parcel matches. The final check proves a building run that found
  // no parcels left it untouched.
  Sql("INSERT INTO tblBina (MAHID, ADANO, PARSELNO, BINANO) VALUES (1, '9', '9', 'X')");
  for (const NothingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The three roles are emptied first so that one case's layers do not carry into the next.
    for (const char* role : {"YENIADA", "YENIPARSEL", "YAPI"}) Role(QString::fromLatin1(role), {});
    // Clearing PreparedFlag makes each operation prepare the sets afresh.
    context.sets.PreparedFlag = false;
    window.added_log.clear();
    window.ResetFailures();
    for (const auto& [role, layer] : c.roles)
      Role(QString::fromLatin1(role), {QString::fromLatin1(layer)});
    PressButton(c.operation, context);
    EXPECT_EQ(window.NothingDone(), QStringList{QString::fromUtf8(c.missing)});
    // The log holds the text after the first ": ". For "Komşuları Yaz: SINIRLAR tabakasında ...",
    // that is "SINIRLAR tabakasında ..." and everything after it.
    EXPECT_TRUE(
        window.added_log.contains(QString::fromUtf8(c.missing).section(QStringLiteral(": "), 1)))
        << window.added_log.join('\n').toStdString();
    // Failures were reset before the case, so exactly one failure means the empty result was
    // counted once.
    EXPECT_EQ(window.Failures(), 1);
  }
  // Buildings found before their parcels were written leave the earlier rows as they were.
  EXPECT_EQ(Rows(QStringLiteral("SELECT BINANO FROM tblBina")), QStringList{"X"});
}

}  // namespace
}  // namespace parvex::testing
