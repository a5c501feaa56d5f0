#pragma once

#include "cadastre/OperationRunner.h"

#include <QString>

namespace parvex::settings {
struct ModuleContext;
}

namespace parvex::cadastre {

/// What a boundary piece's name says: the neighbour's code (up to the first "W"), the direction
/// (the one or two characters after it) and whether the neighbour is a neighbour area (code
/// beginning with "K"). A name without "W" gives an empty code, which names no neighbour.
struct PieceName {
  QString code;
  QString direction;
  bool area = false;
};
PieceName ParsePieceName(const QString& name);

/// The direction seen from the other side ("K" ↔ "G", "D" ↔ "B", "KB" ↔ "GD", "KD" ↔ "GB");
/// empty for any other text.
QString OppositeDirection(const QString& direction);

/// Writes `tblAdaKomsu` anew: for every block outline, every outline of the block and
/// neighbour-area layers sharing a boundary with it, with the side on which it lies and kind
/// 1 (same layer) or 2. A failure after the old rows are deleted adds "Ada Sınır Bilgisi
/// Yazılamadı..." + the error to the log and ends it; the rows written stay.
/// \throws what deleting the old rows throws.
void WriteBlockNeighbours(settings::ModuleContext& context);

/// Writes `tblParselKomsu` anew from the boundary pieces on "SINIRLAR": two rows with opposite
/// directions for a boundary between two parcels, one of kind 2 for a parcel and a neighbour
/// area. A failing write of a pair is logged with the pair and ends that piece; an error with
/// one piece is shown in a message box and the next piece goes on. Ends with "Parsel komşuları
/// yazıldı." and, when pieces without a boundary type were met, their count (also when an
/// error ends it early).
/// \throws what ends it early (deleting the old rows, scans of the drawing).
void WriteParcelNeighbours(settings::ModuleContext& context);

/// "Komşuları Yaz": block neighbours, a log line, then parcel neighbours.
Outcome WriteNeighbours(settings::ModuleContext& context, RunMode mode);

}  // namespace parvex::cadastre
