/*
 * Builds the fixed description of every settings-table column once, with its type, size, editing
 * control, caption, tab and group, and answers lookups over it. Role columns get control names
 * formed from a prefix and the column, so KindOfControlName and ColumnOfControlName can recover
 * kind and column from a name alone. Other columns carry their control name verbatim. All lookups
 * search the one static vector linearly, and the pointers they return stay valid for the program's
 * lifetime.
 */
#include "settings/RoleCatalogue.h"

namespace parvex::settings {

namespace {

// A check-list role: the control name is the multi prefix plus the column, e.g. YENIADA gives
// cbLYRYENIADA, a string column of the given size.
RoleColumn Multi(const char* column, int size, const QString& caption, const QString& tab,
                 const QString& group = {}) {
  const QString name = QString::fromLatin1(column);
  return {name,
          ColumnType::String,
          size,
          QStringLiteral("cbLYR") + name,
          ControlKind::MultiLayer,
          caption,
          tab,
          group};
}

// A combo role: the control name is the single prefix plus the column, e.g. SABITSINIR gives
// cxLYRSABITSINIR.
RoleColumn Single(const char* column, int size, const QString& caption, const QString& tab,
                  const QString& group = {}) {
  const QString name = QString::fromLatin1(column);
  return {name,
          ColumnType::String,
          size,
          QStringLiteral("cxLYR") + name,
          ControlKind::SingleLayer,
          caption,
          tab,
          group};
}

// A column edited directly on the current row. The control name is given as is, not built from the
// column, and the size is 0 because these columns are not strings.
RoleColumn Bound(const char* column, ColumnType type, const char* control, ControlKind kind,
                 const QString& caption, const QString& tab, const QString& group = {}) {
  return {QString::fromLatin1(column),
          type,
          0,
          QString::fromLatin1(control),
          kind,
          caption,
          tab,
          group};
}

// Push order is the table order that Columns and Roles report. Tab and group constants are only
// captions, so entries of one tab need not be adjacent, as NOKTATABAKA shows.
std::vector<RoleColumn> MakeColumns() {
  const QString kGenel = QStringLiteral("Genel Sabitler");
  const QString kSinir = QStringLiteral("Sınır Tipleri");
  const QString kSay = QStringLiteral("Sayısallaştırma Sabitleri");
  const QString kIslemler = QStringLiteral("İşlemler");
  const QString kSayGroup = QStringLiteral("Sayısallaştırma");
  const QString kOlcGroup = QStringLiteral("Arazi Ölçüleri");
  const QString kMuhGroup = QStringLiteral("Kadastro Muhdesat Bilgileri");
  std::vector<RoleColumn> c;
  // The key has no control and kind None, so it is neither a role nor found by FindControl.
  c.push_back({QStringLiteral("ID"), ColumnType::Integer, 0, {}, ControlKind::None, {}, {}, {}});
  c.push_back(Single("ESKIMAHALLE", 50, QStringLiteral("Eski Mahalle"), kGenel));
  c.push_back(Single("YENIMAHALLE", 50, QStringLiteral("Yeni Mahalle"), kGenel));
  c.push_back(Multi("YENIADA", 500, QStringLiteral("Yeni Ada"), kGenel));
  c.push_back(Multi("YENIPARSEL", 500, QStringLiteral("Yeni Parsel"), kGenel));
  c.push_back(Single("ESKIPARSEL", 50, QStringLiteral("Eski Parsel Nokta"), kGenel));
  c.push_back(Multi("YAPI", 500, QStringLiteral("Yapı"), kGenel));
  c.push_back(Single("YAPINITELIK", 500, QStringLiteral("Yapı Nitelik"), kGenel));
  c.push_back(Single("YAPIYIL", 500, QStringLiteral("Yapı Yıl"), kGenel));
  c.push_back(Multi("IRTIFAK", 500, QStringLiteral("İrtifak"), kGenel));
  c.push_back(Multi("KOMSUALAN", 500, QStringLiteral("Komşu Alan"), kGenel));
  c.push_back(Single("TESCILSIZYOL", 500, QStringLiteral("Tescilsiz Yol"), kGenel));
  c.push_back(Multi("ESKIPARSELALAN", 500, QStringLiteral("Eski Parsel Alan"), kGenel));
  c.push_back(Single("SABITSINIR", 50, QStringLiteral("Sabit Sınır"), kSinir));
  c.push_back(Single("GECERLISINIR", 50, QStringLiteral("Geçerli Sınır"), kSinir));
  c.push_back(Single("GECERLISAYSINIR", 50, QStringLiteral("Geçerli Say. Sınır"), kSinir));
  c.push_back(Single("BELIRSIZSINIR", 50, QStringLiteral("Belirsiz Sınır"), kSinir));
  // The control name cbPaftaMerkez starts with "cbPaf", not the multi prefix, so KindOfControlName
  // gives None for it despite the check-box kind.
  c.push_back(Bound("PAFTAAGIRLIKMERKEZI", ColumnType::Boolean, "cbPaftaMerkez",
                    ControlKind::DataAwareCheckBox,
                    QStringLiteral("Paftaları Ağırlık Merkezinden Al"), kSinir));
  c.push_back(Single("DEGISEBILIRSINIR", 50, QStringLiteral("Değişebilir Sınır"), kSinir));
  c.push_back(Single("CEKISMELISINIR", 50, QStringLiteral("Çekişmeli Sınır"), kSinir));
  c.push_back(Single("DEPREMSINIR", 50, QStringLiteral("Deprem Son. Ol. Snr"), kSinir));
  // The control name differs from the column name, so the column can only be found through
  // FindControl, not through ColumnOfControlName.
  c.push_back(Bound("TECAVUZALANEKLE", ColumnType::Boolean, "cxIrtifakAd",
                    ControlKind::DataAwareCheckBox, QStringLiteral("İrtifakları Adından Al"),
                    kSinir));
  // The only Float column outside the error loop; it is edited as text on the current row.
  c.push_back(Bound("MALIKYAZIBOYU", ColumnType::Float, "cxEditYaziBoy", ControlKind::DataAwareEdit,
                    QStringLiteral("Malik Yazı Boyu"), kSinir));
  c.push_back(Multi("NOKTATABAKA", 500, QStringLiteral("Yeni Nokta"), kGenel));
  c.push_back(Single("SAYFOTONOKTA", 50, QStringLiteral("Fotogrametrik Nokta"), kSay, kSayGroup));
  c.push_back(Single("SAYPRIZMNOKTA", 50, QStringLiteral("Prizmatik Nokta"), kSay, kSayGroup));
  c.push_back(Single("SAYTAKEONOKTA", 50, QStringLiteral("Takeometrik Nokta"), kSay, kSayGroup));
  c.push_back(Single("SAYGPSNOKTA", 50, QStringLiteral("GPS Nokta"), kSay, kSayGroup));
  c.push_back(Single("SAYELKTAKEONOKTA", 50, QStringLiteral("Elk. Takeo Nokta"), kSay, kSayGroup));
  c.push_back(
      Single("SAYFOTOPAFTANOKTA", 50, QStringLiteral("Foto. Pafta Nokta"), kSay, kSayGroup));
  c.push_back(Single("SAYPAFTANOKTA", 50, QStringLiteral("Pafta Nokta"), kSay, kSayGroup));
  c.push_back(Single("OLCGPSNOKTA", 50, QStringLiteral("GPS Nokta"), kSay, kOlcGroup));
  c.push_back(Single("OLCPRIZMNOKTA", 50, QStringLiteral("Prizmatik Nokta"), kSay, kOlcGroup));
  c.push_back(Single("OLCTAKEONOKTA", 50, QStringLiteral("Takeometrik Nokta"), kSay, kOlcGroup));
  // The error columns "MK" and "Dmax" of the digitisation roles, one edit per role and column.
  for (const QString& suffix : {QStringLiteral("_HT"), QStringLiteral("_DMAX")}) {
    // The suffix is the outer loop, so the seven _HT columns come first (SAYFOTONOKTA_HT to
    // SAYPAFTANOKTA_HT), then the seven _DMAX ones. Each gets the control cxDB plus the column and
    // no caption. These 14 columns use the cxDB prefix, so they are not roles.
    for (const QString& role : RoleCatalogue::DigitisationRoles()) {
      const QString column = role + suffix;
      c.push_back({column,
                   ColumnType::Float,
                   0,
                   QStringLiteral("cxDB") + column,
                   ControlKind::DataAwareEdit,
                   {},
                   kSay,
                   kSayGroup});
    }
  }
  c.push_back(Single("DERE", 50, QStringLiteral("Dere"), kGenel));
  c.push_back(Single("ARK", 50, QStringLiteral("Ark"), kGenel));
  c.push_back(Single("MUHMALIK", 50, QStringLiteral("Malik"), kIslemler, kMuhGroup));
  c.push_back(Single("TCKIMLIK", 50, QStringLiteral("Tc Kimlik"), kIslemler, kMuhGroup));
  c.push_back(Single("MUHYIL", 50, QStringLiteral("Yıl"), kIslemler, kMuhGroup));
  c.push_back(Single("MUHNITELIK", 50, QStringLiteral("Nitelik"), kIslemler, kMuhGroup));
  c.push_back(Single("MUHMEVKI", 50, QStringLiteral("Mevkii"), kIslemler, kMuhGroup));
  c.push_back(Bound("ANAYON", ColumnType::Boolean, "cxDBchAnaYon", ControlKind::DataAwareCheckBox,
                    QStringLiteral("Sadece Ana Yönleri Al"), kSinir));
  c.push_back(Single("MUKERRER", 50, QStringLiteral("Mükerrer Alan"), kGenel));
  return c;
}

}  // namespace

// Built on the first call only; the static local's initialisation is thread-safe in C++11 and
// later.
const std::vector<RoleColumn>& RoleCatalogue::Columns() {
  static const std::vector<RoleColumn> columns = MakeColumns();
  return columns;
}

// Returns pointers into the static vector, so they never dangle; ID and the directly bound columns
// are skipped.
std::vector<const RoleColumn*> RoleCatalogue::Roles() {
  std::vector<const RoleColumn*> roles;
  for (const RoleColumn& column : Columns()) {
    if (column.IsRole()) roles.push_back(&column);
  }
  return roles;
}

const RoleColumn* RoleCatalogue::FindColumn(const QString& column) {
  for (const RoleColumn& c : Columns()) {
    if (c.column == column) return &c;
  }
  return nullptr;
}

// The guard matters because ID has an empty control name; without it an empty name would return
// the ID column.
const RoleColumn* RoleCatalogue::FindControl(const QString& control) {
  if (control.isEmpty()) return nullptr;
  for (const RoleColumn& c : Columns()) {
    if (c.control == control) return &c;
  }
  return nullptr;
}

// Case-sensitive match on the first five characters: "cbLYRYAPI" gives MultiLayer, "cxIrtifakAd"
// gives "cxIrt" and so None. A name shorter than five characters never matches.
ControlKind RoleCatalogue::KindOfControlName(const QString& control) {
  const QString prefix = control.left(5);
  if (prefix == kMultiPrefix) return ControlKind::MultiLayer;
  if (prefix == kSinglePrefix) return ControlKind::SingleLayer;
  return ControlKind::None;
}

// The name is taken as given, with no prefix check: "cxLYRSABITSINIR" gives "SABITSINIR", and
// characters beyond 20 after the prefix are dropped.
QString RoleCatalogue::ColumnOfControlName(const QString& control) { return control.mid(5, 20); }

// Same order as the Single entries of the digitisation group in MakeColumns, which also loops over
// this list to create the error columns.
const std::vector<QString>& RoleCatalogue::DigitisationRoles() {
  static const std::vector<QString> roles = {
      QStringLiteral("SAYFOTONOKTA"),     QStringLiteral("SAYPRIZMNOKTA"),
      QStringLiteral("SAYTAKEONOKTA"),    QStringLiteral("SAYGPSNOKTA"),
      QStringLiteral("SAYELKTAKEONOKTA"), QStringLiteral("SAYFOTOPAFTANOKTA"),
      QStringLiteral("SAYPAFTANOKTA")};
  return roles;
}

// Same order as the OLC entries pushed into the column table.
const std::vector<QString>& RoleCatalogue::FieldMeasurementRoles() {
  static const std::vector<QString> roles = {QStringLiteral("OLCGPSNOKTA"),
                                             QStringLiteral("OLCPRIZMNOKTA"),
                                             QStringLiteral("OLCTAKEONOKTA")};
  return roles;
}

// Each role_control names a combo created for the Muhdesat group, e.g. cxLYRMUHMALIK. Only
// cbMuhNitelik starts checked.
const std::vector<PlainCheckBox>& RoleCatalogue::StructureCheckBoxes() {
  static const std::vector<PlainCheckBox> boxes = {
      {QStringLiteral("cbMuhMalik"), QStringLiteral("Malik"), false,
       QStringLiteral("cxLYRMUHMALIK"),
       QStringLiteral("Malik bilgisi  \"Adı Soyadı : Baba Adı\" Şeklinde Yazılmalı")},
      {QStringLiteral("cbTcKimlik"),
       QStringLiteral("Tc Kimlik"),
       false,
       QStringLiteral("cxLYRTCKIMLIK"),
       {}},
      {QStringLiteral("cbMuhYil"), QStringLiteral("Yıl"), false, QStringLiteral("cxLYRMUHYIL"), {}},
      {QStringLiteral("cbMuhNitelik"),
       QStringLiteral("Nitelik"),
       true,
       QStringLiteral("cxLYRMUHNITELIK"),
       {}},
      {QStringLiteral("cbMuhMevki"),
       QStringLiteral("Mevkii"),
       false,
       QStringLiteral("cxLYRMUHMEVKI"),
       {}},
  };
  return boxes;
}

}  // namespace parvex::settings
