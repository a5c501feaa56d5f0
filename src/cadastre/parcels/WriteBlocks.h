#pragma once

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// The block route: writes every new block outline with `spAdaYaz`, stamps it "YADA" with its
/// block sequence number (counted in every delivered block, also one whose writing fails, so
/// the numbers of a run can have gaps) and writes its parcels (`WriteBlockParcels`).
///
/// Neighbourhood ids come from the two neighbourhood boxes, or with "Mahalle Bilgisini
/// Grafikten Al" checked from the neighbourhood outlines holding the block's centroid (the last
/// in drawing order wins; a block in none keeps the previous block's ids, empty at first).
///
/// Errors: one block → the log line name + " Ada da Hata Oluştu!!!..." + message; anything
/// else → "Hata Oluştu!!!..." + message. Then `spAdaListeDoldur` runs and the batch is
/// committed, unless written rows failed to reach the database (`data::CommitError`): the
/// operation then ends at once. The progress display is closed in every case.
/// Returns the number of block outlines found.
int WriteBlocks(settings::ModuleContext& context);

}  // namespace parvex::cadastre
