#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "drawing/Document.h"

namespace parvex::data {
class TDM;
}

namespace parvex::cli {

/// A synthetic renewal project, the same for the same seed: a drawing with every layer role
/// filled and a project database whose land-register records match the old parcels.
///
/// Blocks ("ada", numbered from 101) of about 20 parcels stand on a grid with streets between
/// them. Parcels share their vertices; one block has its two rows divided at different places
/// (each side of the middle line holds the other's corners), the first block a parcel with a
/// hole holding an enclave parcel. Every block lies in a neighbour area "YOL" that reaches to the
/// middle of the streets round it (its hole the block); beyond them the pasture, forest,
/// treasury land and stream bed are neighbour areas too. Around them: neighbourhood outlines tagged
/// with their TAKBIS ids, sheet-index layers, old parcel areas and label points, buildings with
/// quality and year texts inside their parcels, a line on one of the seven boundary-type layers
/// along every boundary, new corner, detail and control points, digitised and field-measured points
/// near the corners, inner and outer area outlines, structure texts; an easement, an unregistered
/// road, a stream, a channel and a duplicate area in the streets and beyond, crossing no parcel.
/// Every register area lies within its tolerance: without planted faults, no operation finds
/// anything.
///
/// Planted faults (`SampleOptions::faults`) go six to a block, each at its own parcel, in blocks
/// spread over the project (never the second block of a neighbourhood); `Sample::faults` lists
/// the findings they leave.
///
/// With several neighbourhoods, each holds `blocks` blocks of its own east of the one before,
/// numbered again from 101, with its own old and new neighbourhood outline, old-parcel records
/// and share-holders (old block numbers repeat too); a road runs over every border between two
/// neighbourhoods in the street. New point names carry the neighbourhood's number in front of the
/// block number from the second neighbourhood on, so that they stay unique.
struct SampleOptions {
  int blocks = 5;
  unsigned seed = 1;
  int neighbourhoods = 1;
  /// Faults to plant; negative for the default share (`DefaultFaults`), 0 for a clean sample.
  int faults = -1;
  /// Every seventh old parcel named without its block number ("107" for 1/7), as old village
  /// maps have them: the scale assignment sets such labels aside.
  bool old_without_block = false;
};

/// The faults planted by default among `blocks` blocks that may hold them: one of every kind
/// (13), or six in every tenth block when that is more.
int DefaultFaults(int blocks);

/// The most faults `blocks` blocks that may hold them take: six in every block.
int MostFaults(int blocks);

/// A finding a planted fault leaves: what the report lists for it (its kind code as in
/// `bulgular.csv`), where, and the value it shows (none for kinds without a number).
struct PlantedFault {
  QString fault;  ///< what was planted ("bosluk", "bina_tasmasi", ...)
  QString kind;   ///< the report's kind code ("kapsanmayan_kenar", ...)
  int neighbourhood = 0;
  QString block;
  QString parcel;
  double east = 0;  ///< easting of the place
  double north = 0;
  std::optional<double> value;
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
  QList<PlantedFault> faults;  ///< one row for each finding the planted faults leave
};

/// Generates the drawing and the land-register records.
Sample MakeSample(const SampleOptions& options);

/// Writes the planted faults as `sample-faults.csv` does: `;`-separated with a header row.
/// \throws BadInput when the file cannot be written.
void WriteSampleFaults(const Sample& sample, const QString& path);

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
