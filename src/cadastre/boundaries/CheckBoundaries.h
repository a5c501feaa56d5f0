#pragma once

#include <QString>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// "Sınırları Bul": the extraction, then the check. An error of the extraction ends it and
/// reaches the caller.
void ExtractAndCheckBoundaries(settings::ModuleContext& context);

/// Boundary checking: renews the layer "PGSNR_HATA" and checks every part of every parcel
/// outline that `tblParsel` holds with `PARSELTIP` = 1. An outline whose name is no
/// "ada/parsel" is set aside (a log line names its layer, name and drawing position) and the
/// check goes on; any other error is shown as a message box and ends the check.
void CheckBoundaries(settings::ModuleContext& context);

/// Checks every edge of one part of a parcel outline, the edge closing it included: an edge
/// whose midpoint lies on no piece of "SINIRLAR" gets a circle of radius 4 on "PGSNR_HATA" and
/// the log line name + " Nolu parselde sınır hatası", and the view is zoomed to the part. An
/// error is shown as a message box and ends the check of this part.
void CheckOutlinePart(settings::ModuleContext& context, const host::ICadPline& part,
                      const QString& name);

}  // namespace parvex::cadastre
