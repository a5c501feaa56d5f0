#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// The old-area route: empties the block and parcel tables, writes the parcels from the
/// old-parcel areas (`WriteParcelsFromOldAreas`), derives the blocks from the parcel rows and
/// completes the block list. The progress display is closed in every case; an error ends the
/// route and reaches the caller.
void WriteBlocksFromOldAreas(settings::ModuleContext& context);

/// "Ada/Parsel Bilgilerini Yaz": prepares the layer sets when needed, runs the old-area route
/// when "Eski Parsel Alandan Eşleştir" is checked and the block route (`WriteBlocks`)
/// otherwise, then shows "ada/parsel bilgileri yazıldı...". An error of the old-area route
/// reaches the caller without that message.
void WriteBlocksAndParcels(settings::ModuleContext& context);

/// The batch step `cbAdaparsel`: the old-area route when "Eski Parsel Alandan Eşleştir" is
/// checked (no log line); otherwise, only when both the new-block and the new-parcel layer sets
/// hold a layer, the block route followed by the log line "Ada/parsel bilgileri yazıldı".
void BlocksAndParcelsStep(settings::ModuleContext& context);

}  // namespace parvex::cadastre
