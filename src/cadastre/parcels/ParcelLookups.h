#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

class CallsInOrder;

/// Sheet numbers of the sheet-index objects that a scan of the sheet layers delivers in a
/// region, in scan order, joined with ", "; each through `TurkishTitleCase` when `title_case`.
QString SheetNumbersInRegion(settings::ModuleContext& context, const host::Region& region,
                             bool title_case);

/// The old land-register parcel named by the first old-parcel label point inside an outline.
struct OldParcel {
  QString block;   ///< "0" for a label without "/"; empty when no label lies inside
  QString parcel;  ///< the whole label when it has no "/"; empty when no label lies inside
};

/// Scans the old-parcel label points in the outline's region; the first one whose coordinate
/// lies inside the outline decides. With "Mahalle Bilgisini Grafikten Al" checked, the first
/// old-neighbourhood outline holding that point gives its tag value to `old_id` (and to
/// `new_id` when given); otherwise the ids are left as they are.
///
/// An error with one label point adds the log line label name + `error_infix` + outline name +
/// "__Hata Oluştu!!!..." + message and the scan goes on with the next point; with `calls`, in
/// order after the outcomes of the calls made before.
OldParcel FindOldParcel(settings::ModuleContext& context, const host::ICadObj& outline,
                        QString& old_id, QString* new_id, const QString& error_infix,
                        CallsInOrder* calls = nullptr);

}  // namespace parvex::cadastre
