#pragma once

#include <QString>

namespace parvex::settings {

struct ModuleContext;

/// Opening a project chosen in the project box.
///
/// Re-reads the project list; an empty `name` then ends it without any other effect. Otherwise,
/// with the busy cursor on and pending messages let run: closes the current project, connects to
/// `name` (only a name of the list is accepted), opens `qrParselListe`, `tblMahale` and
/// `tblListeLayer`, puts the `TAKBISID` of the first neighbourhood row into `cxEmahAdi` and that
/// of the last row into `cxYmahAdi` (both empty when the table is empty), loads the drawing's
/// layer names and the stored roles into the role controls, and opens `tblListeHata` and
/// `tblListeSinirTip`. The layer sets of the previous project are no longer prepared.
///
/// A failing step shows "HATA:" followed by its message; the steps before it stay done and the
/// later ones are skipped. The cursor is set back and pending messages are let run in every
/// case.
///
/// \returns true when every step succeeded; false for an empty name or a failed step.
/// \throws data::DataError when the project list cannot be read (before anything else is done).
bool OpenProject(ModuleContext& context, const QString& name);

}  // namespace parvex::settings
