#pragma once

#include "drawing/Document.h"

namespace parvex::bench {

/// Layer names of a generated cadastre.
inline constexpr const char* kBlockLayer = "ADA";
inline constexpr const char* kParcelLayer = "PARSEL";
inline constexpr const char* kPointLayer = "NOKTA";

/// Makes a cadastre-like drawing of `parcels` parcel outlines for benchmarks and scale tests.
///
/// Parcels come in blocks ("ada") of 20 (two rows of ten, back to back; the last block holds the
/// remainder in one row). Blocks lie on a square grid separated by 15 m roads. Every parcel is a
/// closed, map-clockwise outline of 8 vertices (four corners and the middle of each side), named
/// "ada/parsel". Vertices are jittered by up to 0.4 m, and a vertex shared by neighbouring parcels
/// gets the same jitter in each, so neighbours share their common boundary exactly. Each block's
/// outline runs through the same vertices along its rim and is named by its block number, on
/// layer `kBlockLayer`. A point named by its number stands at every parcel corner (once per
/// block) on layer `kPointLayer`. Parcels go to `kParcelLayer`.
///
/// The result depends only on `parcels` and `seed`, on every platform.
drawing::Document GenerateCadastre(int parcels, unsigned seed);

}  // namespace parvex::bench
