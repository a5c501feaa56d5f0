#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

class CallsInOrder;

/// Writes the new parcels of one block with `spParselYaz` and stamps each written outline with
/// the tag "YPARSEL" and its `ParcelSequence` number.
///
/// Scans the new-parcel outlines in the block's region. An outline whose name holds no "/" only
/// gets a log line; every other one advances `ParcelSequence`, also when its name names another
/// block (it is then skipped). Sheet numbers come from the sheet layers (at the centroid when
/// the project's setting `PAFTAAGIRLIKMERKEZI` is on), the old parcel from the first old-parcel
/// label point inside the outline. With "Mahalle Bilgisini Grafikten Al" checked the old
/// neighbourhood id found for one parcel stays for the later parcels of the block.
///
/// The calls travel through `calls`: a parcel's tag is stamped, or its failure reported, when its
/// call is answered, in order.
///
/// Errors: one label point → a log line; one parcel → a message "PARSELNO:" + name +
/// "__Hata Oluştu!!!..." + message, and the scan goes on; anything else → "Hata Oluştu!!!..." +
/// message, and the call ends.
void WriteBlockParcels(settings::ModuleContext& context, const host::ICadObj& block,
                       const QString& new_neighbourhood_id, QString old_neighbourhood_id,
                       CallsInOrder& calls);

}  // namespace parvex::cadastre
