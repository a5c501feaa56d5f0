#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "drawing/Document.h"

namespace parvex::data {
class TDM;
}

namespace parvex::cli {

/// A synthetic renewal project, the same for the same seed: a drawing with every layer role
/// filled and a project database whose land-register records match the old parcels.
///
/// Blocks ("ada", numbered from 101) of about 20 parcels stand on a grid with roads between
/// them. Parcels share their vertices; one block has T-junctions, the first block a parcel with
/// a hole holding an enclave parcel. Around them: neighbourhood outlines tagged with their
/// TAKBIS ids, sheet-index layers, neighbour areas, old parcel areas and label points (some
/// without "/"), buildings with quality and year texts (some crossing into the next parcel),
/// easements, an unregistered road, a stream and a channel, a duplicate area, lines on the seven
/// boundary-type layers, new corner, detail and control points, digitised and field-measured
/// points near the corners, inner and outer area outlines, structure texts.
///
/// With several neighbourhoods, each holds `blocks` blocks of its own east of the one before,
/// numbered again from 101, with its own old and new neighbourhood outline, old-parcel records
/// and share-holders (old block numbers repeat too); a road crosses every border between two
/// neighbourhoods. New point names carry the neighbourhood's number in front of the block number
/// from the second neighbourhood on, so that they stay unique. One neighbourhood gives the
/// sample it always gave.
struct SampleOptions {
  int blocks = 5;
  unsigned seed = 1;
  int neighbourhoods = 1;
};

/// An old parcel of the land register as its label point names it.
struct OldParcelRecord {
  QString block;  ///< empty for an old parcel without block number
  QString parcel;
  double area = 0;
  QString sheet;
  int neighbourhood = 0;  ///< 0 for the first neighbourhood, 1 for the second, ...
};

/// The generated project before it is written.
struct Sample {
  drawing::Document drawing;
  QList<OldParcelRecord> old_parcels;
  QStringList staff_points;  ///< points with staff readings
  int blocks = 0;
  int parcels = 0;
  int neighbourhoods = 1;
};

/// Generates the drawing and the land-register records.
Sample MakeSample(const SampleOptions& options);

/// Fills a freshly created project: neighbourhoods, land-register records with share-holders
/// and main properties, people and owners, project constants, staff readings, and the layer
/// roles of `tblListeLayer` set to the sample's layers. `dm` must be connected to the project.
/// Returns the number of land-register records written.
int FillSampleProject(data::TDM& dm, const Sample& sample, unsigned seed);

/// TAKBIS ids of the sample's neighbourhoods: the old one, the next village, the new one.
inline constexpr int kOldNeighbourhood = 1001;
inline constexpr int kNextVillage = 1002;
inline constexpr int kNewNeighbourhood = 2001;

/// TAKBIS ids of the old and the new neighbourhood `index` (0 for the first, whose ids are
/// those above, 1 for the second, ...).
inline constexpr int OldNeighbourhoodId(int index) { return kOldNeighbourhood + 10 * index; }
inline constexpr int NewNeighbourhoodId(int index) { return kNewNeighbourhood + 10 * index; }

}  // namespace parvex::cli
