#pragma once

namespace parvex::data {
class Dataset;
}

namespace parvex::settings {

class RoleControls;

/// Storing the layer roles in the settings row of `tblListeLayer` and restoring them.
class LayerSettings {
 public:
  /// Posts the row when it is being edited or inserted (changes of the bound controls).
  /// \throws data::DataError when the row cannot be written.
  static void PostPendingEdits(data::Dataset& table);

  /// Restores the roles from the current row: for every column in table order, the value as
  /// text passes through the comma-list form (`NormaliseCommaText`), then a check-list
  /// `cbLYR` + column checks the items whose captions are among its ";"-separated parts
  /// (unknown names are dropped), and a combo `cxLYR` + column takes it as its text whether or
  /// not a layer of that name exists. Column names match the controls regardless of case. An
  /// empty table clears every role. \throws data::DataError when the table is closed.
  static void Load(data::Dataset& table, RoleControls& controls);

  /// Stores the roles: posts pending edits, then for every role control in creation order
  /// edits the row (an empty table gets its first row), writes the control's value cut to the
  /// column's size into the column named after the control, and posts. Each control is posted
  /// on its own, so the controls before a failing one stay written.
  /// \throws data::DataError when the table is closed or a write fails.
  static void Save(data::Dataset& table, const RoleControls& controls);
};

}  // namespace parvex::settings
