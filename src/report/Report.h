#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace parvex::host {
class CadSObj;
class CadLayerManagerMC;
}  // namespace parvex::host
namespace parvex::data {
class TDM;
}

namespace parvex::report {

/// A ring or line in drawing coordinates (x = northing, y = easting).
using Vertices = std::vector<QPointF>;

/// The kinds of finding the operations leave, in the order the report lists them.
enum class FindingKind {
  UncoveredEdge,       ///< circle on "PGSNR_HATA": a parcel edge no boundary piece covers
  DoubleBoundaryType,  ///< circle and line on "SINIRHATA": type lines of two types on one line
  CornerWithoutPoint,  ///< circle on "NOKTA_HATA": a parcel corner without a point
  BuildingOutside,     ///< a building with no part inside its parcel
  Encroachment,        ///< polygon on "BINA_TECAVUZ": a building part on another parcel
  EasementPiece,       ///< polygon on "PGIRTIFAK_ALN": an easement's piece on a parcel
  UnregisteredWay,     ///< a parcel crossed by an unregistered road, stream or channel
  DuplicateArea,       ///< polygon on "PGMUKERRER_ALN": a parcel's overlap with a duplicate area
  UndefinedType,       ///< a neighbour boundary whose type is undefined
  OutsideTolerance,    ///< a parcel whose area difference exceeds its tolerance
};
inline constexpr int kFindingKinds = 10;

/// The short code of a kind (CSV/GeoPackage column `tur`) and the rule as the system shows it.
QString KindCode(FindingKind kind);
QString RuleText(FindingKind kind);
/// The unit of a kind's value ("m", "m²", "köşe", empty when the kind has no number).
QString ValueUnit(FindingKind kind);
/// The short code of the rule a kind of finding reports ("SNR-1"; column `kural_kodu`) and the
/// rule in full (column `kural`): what the project should be and what the finding shows.
QString RuleCode(FindingKind kind);
QString RuleStatement(FindingKind kind);

struct Finding {
  FindingKind kind;
  QString block;
  QString parcel;
  std::optional<double> value;      ///< edge length, area, difference...
  std::optional<double> tolerance;  ///< only for OutsideTolerance
  QString detail;                   ///< neighbour, easement, building, way... as text
  QString source;                   ///< the layer or table it was read from
  std::optional<QPointF> marker;    ///< where it is (drawing coordinates)
  std::vector<Vertices> shape;      ///< the offending edge or polygon rings, when there is one
  bool closed_shape = false;        ///< rings (true) or a line (false)
  QString neighbourhood;            ///< its parcel's neighbourhood id (MAHID), when known
  QString neighbourhood_name;       ///< that neighbourhood's name, when the project knows it
};

struct Neighbour {
  QString name;
  QString direction;
  QString type;  ///< the boundary type's name, or its number when the list does not know it
  int kind = 0;  ///< 1 parcel, 2 neighbour area
};

/// A parcel of the project with what the report tells about it.
struct Parcel {
  qlonglong id = 0;
  QString neighbourhood;       ///< its neighbourhood id (MAHID), empty for none
  QString neighbourhood_name;  ///< the neighbourhood's name, empty when the project lacks it
  QString block;
  QString parcel;
  QString sheet;
  QString old_block;
  QString old_parcel;
  int parcel_type = 0;
  std::optional<double> register_area;
  std::optional<double> area;
  std::optional<double> difference;
  std::optional<double> scale;
  std::optional<int> settled;
  std::optional<double> tolerance;
  QString verdict;  ///< İÇİNDE, DIŞINDA or empty when it cannot be computed
  QStringList owners;
  std::vector<Neighbour> neighbours;
  std::vector<Vertices> outline;  ///< empty when the drawing has no outline for it
  int number = 0;                 ///< its "YPARSEL" number in the drawing
};

/// A boundary piece of "SINIRLAR" for the block maps.
struct Piece {
  QString owner;  ///< the owner parcel's "YPARSEL" number
  int type = 0;
  Vertices line;
};

/// Something other than a finding that could not be placed in the report, and why.
struct Omission {
  QString what;
  QString name;
  QString reason;
};

struct Report {
  QString project;
  QString drawing;
  int blocks = 0;
  int parcels_written = 0;
  int parcels_matched = 0;        ///< of type 1: matched with a land-register record
  std::vector<Parcel> parcels;    ///< every parcel of the project, by block and parcel
  std::vector<Finding> findings;  ///< findings with a parcel of the project
  std::vector<Finding> unplaced;  ///< findings without one: listed under "Rapora alınamayanlar"
  std::vector<Piece> pieces;
  std::vector<Omission> omissions;
  QStringList gaps;  ///< what the project or drawing still lacks; non-empty: incomplete report

  /// Blocks in order, each with the indexes of its parcels in `parcels`: a block is its
  /// neighbourhood and its number, since block numbers repeat between neighbourhoods.
  std::vector<std::pair<QString, std::vector<int>>> Blocks() const;
  /// True when the parcels lie in more than one neighbourhood: names and titles then say which.
  bool SeveralNeighbourhoods() const;
};

/// A neighbourhood as the report names it: its name, else its id, else that it has none.
QString NeighbourhoodLabel(const QString& id, const QString& name);

/// A parcel's block and parcel number, followed by its neighbourhood in brackets when
/// `with_neighbourhood`: "101/5" or "101/5 (CUMHURİYET)".
QString ParcelLabel(const Parcel& parcel, bool with_neighbourhood);

/// Collects the report of a drawing and a project: the parcels of the project with their
/// register data, owners and neighbours, the findings left on the error layers (each matched to
/// its parcel and with its value, recomputed from the geometry where the drawing keeps only a
/// marker) and the findings the project database holds. The data module's parcel list
/// (`qrParselListe`) is closed: the report reads the parcels itself.
/// \throws BadInput when the drawing has no written parcels or none of the project's.
/// \throws data::DataError when the project cannot be read.
Report CollectReport(host::CadSObj& host, host::CadLayerManagerMC& layers, data::TDM& dm);

}  // namespace parvex::report
