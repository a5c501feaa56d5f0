/*
 * Moves layer roles between the settings row of a dataset and the role controls. Load maps each
 * field onto a catalogue role by column name and sets its control. Save writes each control back
 * with a post of its own, after PostPendingEdits has finished any open edit.
 */
#include "settings/LayerSettings.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "settings/CommaText.h"
#include "settings/RoleCatalogue.h"
#include "settings/RoleControls.h"

namespace parvex::settings {

void LayerSettings::PostPendingEdits(data::Dataset& table) {
  const data::DatasetState state = table.State();
  if (state == data::DatasetState::Edit || state == data::DatasetState::Insert) table.Post();
}

void LayerSettings::Load(data::Dataset& table, RoleControls& controls) {
  if (!table.Active()) {
    throw data::DataError(QStringLiteral("%1 is not open").arg(table.Name()));
  }
  const bool has_row = !table.IsEmpty();
  const auto& fields = table.Fields();
  for (int i = 0; i < int(fields.size()); ++i) {
    const RoleColumn* column = nullptr;
    for (const RoleColumn* role : RoleCatalogue::Roles()) {
      // The first catalogue role whose column matches wins; fields that match no role are left
      // alone.
      if (role->column.compare(fields[i].name, Qt::CaseInsensitive) == 0) {
        column = role;
        break;
      }
    }
    if (!column) continue;
    // With no row the text is empty: splitting it gives no items and joining none gives empty
    // text, so the control is cleared.
    const QString value = NormaliseCommaText(has_row ? table.FieldText(i) : QString());
    controls.SetValue(column->control, value);
  }
}

void LayerSettings::Save(data::Dataset& table, const RoleControls& controls) {
  PostPendingEdits(table);
  for (const QString& control : controls.ControlNames()) {
    const QString column = RoleCatalogue::ColumnOfControlName(control);
    const RoleColumn* role = RoleCatalogue::FindColumn(column);
    QString value = controls.Value(control);
    // A control with no catalogue column, or a column of size 0, is written uncut.
    if (role && role->size > 0 && value.size() > role->size) value.truncate(role->size);
    table.Edit();
    table.SetField(column, value);
    table.Post();
  }
}

}  // namespace parvex::settings
