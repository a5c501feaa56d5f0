#pragma once

#include <QString>
#include <vector>

namespace parvex::settings {

/// Column types of the settings table `tblListeLayer`.
enum class ColumnType { Integer, String, Boolean, Float };

/// How a column of `tblListeLayer` is edited in the main window.
enum class ControlKind {
  None,               ///< not shown (the key `ID`)
  MultiLayer,         ///< `cbLYR` + column: a check-list of layer names, value "A;B"
  SingleLayer,        ///< `cxLYR` + column: a combo with free text and the layer names
  DataAwareCheckBox,  ///< bound to the current row directly
  DataAwareEdit,      ///< bound to the current row directly
};

/// One column of `tblListeLayer` with the control that edits it.
struct RoleColumn {
  QString column;
  ColumnType type = ColumnType::String;
  int size = 0;  ///< characters of a string column, 0 for the other types
  QString control;
  ControlKind kind = ControlKind::None;
  QString caption;  ///< text shown beside the control (for the structure layers: the check box)
  QString tab;      ///< tab of the main window
  QString group;    ///< group box within the tab, empty when none

  /// True for the layer roles (`cbLYR` and `cxLYR` controls).
  bool IsRole() const {
    return kind == ControlKind::MultiLayer || kind == ControlKind::SingleLayer;
  }
};

/// A check box of the window that is not stored in the project.
struct PlainCheckBox {
  QString control;
  QString caption;
  bool initially_checked = false;
  QString role_control;  ///< the structure-layer role whose layer it selects
  QString hint;
};

/// The layer roles and the other stored settings, as the settings table holds them.
///
/// A control edits a role when its name is the role's column with the prefix `cbLYR`
/// (several layers) or `cxLYR` (one layer); the prefix is compared case-sensitively and the
/// column is the rest of the name, at most 20 characters.
class RoleCatalogue {
 public:
  static inline const QString kMultiPrefix = QStringLiteral("cbLYR");
  static inline const QString kSinglePrefix = QStringLiteral("cxLYR");

  /// Every column of `tblListeLayer`, in table order.
  static const std::vector<RoleColumn>& Columns();
  /// The layer roles in the order their controls are created (table order).
  static std::vector<const RoleColumn*> Roles();
  /// The column of this name, nullptr when the table has none (exact, case-sensitive).
  static const RoleColumn* FindColumn(const QString& column);
  /// The column edited by this control, nullptr when no column is.
  static const RoleColumn* FindControl(const QString& control);

  /// The kind a control's name gives it: MultiLayer for `cbLYR…`, SingleLayer for `cxLYR…`,
  /// None otherwise.
  static ControlKind KindOfControlName(const QString& control);
  /// The column a role control edits: its name after the five-character prefix, at most 20
  /// characters.
  static QString ColumnOfControlName(const QString& control);

  /// The seven digitisation point roles, in their fixed order (`SAYFOTONOKTA` first).
  static const std::vector<QString>& DigitisationRoles();
  /// The three field-measurement point roles, in their fixed order (`OLCGPSNOKTA` first).
  static const std::vector<QString>& FieldMeasurementRoles();
  /// The maximum-position-error column of a digitisation role (`SAYFOTONOKTA_HT`).
  static QString HtColumn(const QString& role) { return role + QStringLiteral("_HT"); }
  /// The maximum-distance column of a digitisation role (`SAYFOTONOKTA_DMAX`).
  static QString DmaxColumn(const QString& role) { return role + QStringLiteral("_DMAX"); }

  /// The unstored check boxes of the group "Kadastro Muhdesat Bilgileri", in their order.
  static const std::vector<PlainCheckBox>& StructureCheckBoxes();
};

}  // namespace parvex::settings
