#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include "host/HostTypes.h"

namespace parvex::settings {

class RoleControls;

/// True for the name of a sheet-index layer: it begins with "PINDEX" or "PİNDEX" (capital
/// dotted İ), compared case-sensitively over all six characters.
bool IsSheetLayerName(const QString& name);

/// The names sorted ascending and case-insensitively by the collation of `locale` (Turkish
/// puts "Ç" after "C", "İ" after "I"); names that collate equal (differing only in case) come
/// in code-point order, so every run gives the same list.
QStringList SortedLayerNames(QStringList names, const QLocale& locale = QLocale::system());

/// Loads the drawing's layer names into the role controls and rebuilds the sheet layer set:
/// empties every control's list, makes a new empty set the `sheet_layer_set` (releasing the
/// previous one), reads the name of every layer index from 0 to `LayerCount() - 1`, adds the
/// indices of the sheet-index layers to the set, and appends the sorted names to every
/// control. An index whose layer was deleted (`GetLayer` refuses it) is skipped.
///
/// \throws host::HostError when another host call fails; the lists then stay empty and the
/// set holds the sheet layers found so far.
void LoadLayerList(host::CadSObj& host, const host::CadLayerManagerMC& layers,
                   RoleControls& controls, host::Ref<host::ICadEnumSet>& sheet_layer_set,
                   const QLocale& locale = QLocale::system());

}  // namespace parvex::settings
