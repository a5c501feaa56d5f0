#pragma once

#include "cadastre/OperationRunner.h"

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// The old-area route: empties the block and parcel tables, writes the parcels from the
/// old-parcel areas (`WriteParcelsFromOldAreas`), derives the blocks from the parcel rows and
/// completes the block list. The progress display is closed in every case; an error ends the
/// route and reaches the caller.
void WriteBlocksFromOldAreas(settings::ModuleContext& context);

/// "Ada/Parsel Bilgilerini Yaz": the old-area route when "Eski Parsel Alandan Eşleştir" is
/// checked, the block route (`WriteBlocks`) otherwise. In the batch the old-area route ends
/// without a closing line, and the block route runs only when both the new-block and the
/// new-parcel layer sets select a layer. An error of the old-area route reaches the caller.
Outcome WriteBlocksAndParcels(settings::ModuleContext& context, RunMode mode);

}  // namespace parvex::cadastre
