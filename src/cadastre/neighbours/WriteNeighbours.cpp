#include "cadastre/neighbours/WriteNeighbours.h"

#include <QHash>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "cadastre/Neighbourhoods.h"
#include "cadastre/OperationRunner.h"
#include "cadastre/OperationSupport.h"
#include "cadastre/boundaries/Direction.h"
#include "cadastre/neighbours/NeighbourTexts.h"
#include "data/DataError.h"
#include "data/TDM.h"
#include "host/Host.h"
#include "settings/Controls.h"
#include "settings/ModuleContext.h"
#include "settings/WindowState.h"

namespace parvex::cadastre {

namespace text = neighbours::text;
using settings::LayerSets;
using Shown = settings::WindowState::Shown;

PieceName ParsePieceName(const QString& name) {
  PieceName parsed;
  const int w = name.indexOf(QLatin1Char('W'));
  if (w >= 0) parsed.code = name.left(w);
  parsed.direction = name.mid(w + 1, 2);
  parsed.area = name.startsWith(QLatin1Char('K'));
  return parsed;
}

QString OppositeDirection(const QString& direction) {
  static const QHash<QString, QString> kOpposite = {
      {QStringLiteral("K"), QStringLiteral("G")},   {QStringLiteral("G"), QStringLiteral("K")},
      {QStringLiteral("D"), QStringLiteral("B")},   {QStringLiteral("B"), QStringLiteral("D")},
      {QStringLiteral("KB"), QStringLiteral("GD")}, {QStringLiteral("GD"), QStringLiteral("KB")},
      {QStringLiteral("KD"), QStringLiteral("GB")}, {QStringLiteral("GB"), QStringLiteral("KD")},
  };
  return kOpposite.value(direction);
}

namespace {

/// Both tables are rebuilt from the drawing at every run, so the rows are committed in large
/// groups: a commit (and its wait for the disk) per thousand rows cost more than the rows did.
constexpr int kRowsPerCommit = 10000;

/// Commits what a run wrote before an error stopped it, so that the rows written so far stay
/// (rows a refused commit took are already counted as lost).
void KeepWritten(std::optional<data::TDM::WriteBatch>& batch, const std::exception& error) {
  if (!batch || dynamic_cast<const data::CommitError*>(&error) != nullptr) return;
  try {
    batch->Commit();
  } catch (const std::exception&) {
  }
}

/// The new-neighbourhood outlines that contain a reference point, in drawing order (the last
/// one wins).
class NeighbourhoodsAt {
 public:
  NeighbourhoodsAt(settings::ModuleContext& context, const host::ICadCoor& point)
      : outlines_(OutlinesHolding(context, context.sets.YeniMahalle, point)) {}

  /// The id of the last outline holding the point; `previous` when none does.
  QString Id(const QString& previous) const {
    return outlines_.empty() ? previous : outlines_.back()->GetTagValue();
  }

  /// The id for a parcel whose inside holds `inside`: among the outlines holding the point, the
  /// last one that also holds `inside`, else the last one; `previous` when none holds the point.
  QString IdFor(const host::ICadCoor& inside, const QString& previous) const {
    for (auto it = outlines_.rbegin(); it != outlines_.rend(); ++it) {
      if ((*it)->ContainsPoint(inside)) return (*it)->GetTagValue();
    }
    return Id(previous);
  }

 private:
  std::vector<host::Ref<host::ICadObj>> outlines_;
};

/// `PARSELTIP` of the first `tblParsel` row (by ID) of each neighbourhood, block and parcel
/// number: block numbers repeat between neighbourhoods.
class ParcelTypes {
 public:
  explicit ParcelTypes(data::TDM& dm) {
    data::Dataset& rows = dm.qrSorgu();
    rows.Open(QStringLiteral("SelectParselTipleri"));
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const int type = rows.FieldValue(2).toInt();
      const QString name = Key(rows.FieldText(0), rows.FieldText(1));
      const QString key = Key(NeighbourhoodKey(rows.FieldText(3)), name);
      if (!types_.contains(key)) types_.insert(key, type);
      if (!by_name_.contains(name)) by_name_.insert(name, type);
    }
    rows.Close();
  }
  /// The type of the parcel in neighbourhood `id`; without an id, of the first row of its name.
  int Of(const QString& id, const BlockParcel& parcel) const {
    const QString name = Key(parcel.block, parcel.parcel);
    const QString key = NeighbourhoodKey(id);
    if (key.isEmpty()) return by_name_.value(name, 0);
    return types_.value(Key(key, name), 0);
  }

 private:
  static QString Key(const QString& first, const QString& second) {
    return first + QChar(0x1F) + second;
  }
  QHash<QString, int> types_;
  QHash<QString, int> by_name_;
};

/// A parcel met at a piece's midpoint: its name and a point inside it.
struct MetParcel {
  QString name;
  host::Ref<host::ICadCoor> inside;
};

/// A copy of `first` with the layers of `second` added after its own.
host::Ref<host::ICadEnumSet> WithLayersOf(const host::Ref<host::ICadEnumSet>& first,
                                          const host::Ref<host::ICadEnumSet>& second) {
  auto joined = first->Clone();
  for (int i = 0; i < second->Count(); ++i) joined->Add(second->Item(i));
  return joined;
}

/// Calls a procedure that writes one neighbour row (as `CallsInOrder::Call` does), the shared
/// query closed first.
void WriteRow(data::TDM& dm, CallsInOrder& calls, const QString& procedure,
              const QVariantList& values, std::function<void(const data::DataError*)> done,
              bool after_previous) {
  dm.qrExec().Close();
  calls.Call(procedure, values, std::move(done), after_previous);
}

/// The neighbourhood id the rows get: with "cxMahGeo" checked, that of the new-neighbourhood
/// outlines at each object's reference point (an object in none keeps the id before it);
/// otherwise the neighbourhood chosen in the window.
class NeighbourhoodIds {
 public:
  explicit NeighbourhoodIds(settings::ModuleContext& context)
      : context_(context), from_drawing_(context.Window().IsChecked(settings::ctl::cxMahGeo)) {}

  bool FromDrawing() const { return from_drawing_; }
  /// The id of the object in hand.
  const QString& Id() const { return id_; }

  /// Moves on to the next object. With the ids from the drawing, returns the outlines holding
  /// its reference point, which `point_of` gives (and is asked for only then).
  std::optional<NeighbourhoodsAt> MoveTo(
      const std::function<host::Ref<host::ICadCoor>()>& point_of) {
    std::optional<NeighbourhoodsAt> outlines;
    if (from_drawing_) {
      outlines.emplace(context_, *point_of());
      id_ = outlines->Id(id_);
    } else {
      id_ = context_.Window().Value(settings::ctl::cxYmahAdi);
    }
    return outlines;
  }

 private:
  settings::ModuleContext& context_;
  bool from_drawing_;
  QString id_;
};

/// Writes the rows of `tblAdaKomsu` block after block. The first refused call ends the block
/// neighbours: the calls after it are chained to it, and `refused` keeps its message.
class BlockRows {
 public:
  BlockRows(settings::ModuleContext& context, CallsInOrder& calls, std::optional<QString>& refused)
      : context_(context),
        calls_(calls),
        refused_(refused),
        outlines_(WithLayersOf(context.sets.YeniAda, context.sets.KomsuAlan)),
        other_(context.Host().CreateObjectHolder()) {}

  /// Writes a row for every block or neighbour-area outline sharing a boundary with `block`:
  /// the side on which it lies and kind 1 (the block's layer) or 2.
  /// \throws data::DataError once a call has been refused.
  void WriteAround(const host::ICadObj& block, const QString& name, const QString& id) {
    host::CadSObj& host = context_.Host();
    ScopedScan near(host, block.GetRegion().get(), LayerSets::Variant(outlines_),
                    LayerSets::Variant(context_.sets.OutlineKinds));
    while (near.Next(*other_)) {
      host.MarkObject(*other_, 7);
      const QString other_name = other_->GetName();
      const int kind = other_->GetLayerIndex() == block.GetLayerIndex() ? 1 : 2;
      const QString direction =
          other_name == name ? text::kNoDirection : BlockDirection(context_, block, *other_);
      if (direction == text::kNoDirection) continue;
      WriteRow(
          context_.DM(), calls_, QStringLiteral("spAdaKomsulari"),
          {id, name, other_name, direction, kind},
          [&refused = refused_](const data::DataError* error) {
            if (error && !refused) refused = error->Message();
          },
          !first_call_);
      first_call_ = false;
      ThrowIfRefused();
    }
  }

  /// \throws data::DataError with the message of the refused call, when there was one.
  void ThrowIfRefused() const {
    if (refused_) throw data::DataError(*refused_);
  }

 private:
  settings::ModuleContext& context_;
  CallsInOrder& calls_;
  std::optional<QString>& refused_;
  host::Ref<host::ICadEnumSet> outlines_;
  host::Ref<host::ICadObj> other_;
  bool first_call_ = true;
};

/// Counts the objects of `layers` and `kinds` into `count`, which keeps what it got to when the
/// scan fails.
void CountObjects(host::CadSObj& host, const host::Ref<host::ICadEnumSet>& layers,
                  const host::Ref<host::ICadEnumSet>& kinds, int& count) {
  auto object = host.CreateObjectHolder();
  ScopedScan scan(host, nullptr, LayerSets::Variant(layers), LayerSets::Variant(kinds));
  while (scan.Next(*object)) ++count;
}

/// Waits for the calls in flight, so that what waits for them is shown before an error that
/// stops the run (not when the connection is lost).
void AnswerCalls(CallsInOrder& calls, const std::exception& error) {
  if (dynamic_cast<const data::CommitError*>(&error) != nullptr) return;
  try {
    calls.Flush();
  } catch (const std::exception&) {
  }
}

/// A boundary piece as its rows need it: its name and what the name says, the number of the
/// parcel that drew it (tag name) and its boundary type (tag value; 0 when it has none).
struct BoundaryPiece {
  QString name;
  QString owner_number;
  int type = 0;
  PieceName parsed;
};

/// Reads a boundary piece; a piece without a boundary type is counted in `undefined`.
/// \throws BadInput when its boundary type is not an integer.
BoundaryPiece ReadPiece(const host::ICadObj& object, const QString& name, int& undefined) {
  BoundaryPiece piece;
  piece.name = name;
  piece.owner_number = object.GetTagName();
  const QString type_text = object.GetTagValue();
  if (type_text.isEmpty()) {
    ++undefined;
  } else {
    bool ok = false;
    piece.type = type_text.trimmed().toInt(&ok);
    if (!ok) throw BadInput(text::kBadTypeValue.arg(name, type_text));
  }
  piece.parsed = ParsePieceName(name);
  return piece;
}

/// The two sides of a piece, met among the outlines around its midpoint: the parcel whose
/// number the piece's tag names (the owner) and the parcel or neighbour area its name codes.
/// Their inside points are taken only for ids from the drawing.
class PieceSides {
 public:
  PieceSides(const BoundaryPiece& piece, bool with_insides)
      : piece_(piece), with_insides_(with_insides) {}

  /// Takes in one outline met; true once both sides are known and are two outlines.
  bool Meet(ScannedObject& object) {
    const QString tag_value = object->GetTagValue();
    const bool parcel_tag = object->GetTagName() == text::kParcelTag;
    const auto met = [&] {
      return MetParcel{object.Name(), with_insides_ ? object->GetPline()->Centroid() : nullptr};
    };
    if (piece_.parsed.area) {
      if (tag_value == piece_.owner_number && parcel_tag) owner = met();
      if (QLatin1Char('K') + tag_value == piece_.parsed.code) other = met();
    } else {
      if (tag_value == piece_.owner_number) owner = met();
      if (QLatin1Char('P') + tag_value == piece_.parsed.code && parcel_tag) other = met();
    }
    return !owner.name.isEmpty() && !other.name.isEmpty() && owner.name != other.name;
  }

  MetParcel owner;
  MetParcel other;

 private:
  const BoundaryPiece& piece_;
  bool with_insides_;
};

/// Writes the rows of `tblParselKomsu` boundary piece after boundary piece.
class ParcelRows {
 public:
  ParcelRows(settings::ModuleContext& context, CallsInOrder& calls, const ParcelTypes& types,
             host::Ref<host::ICadEnumSet> owners, int& undefined)
      : context_(context),
        calls_(calls),
        types_(types),
        owners_(std::move(owners)),
        undefined_(undefined),
        ids_(context),
        midpoint_(context.Host().CreateCoor(0.0, 0.0, 0.0)) {}

  /// Finds the piece's sides around its midpoint and writes their rows, once.
  /// \throws BadInput when the piece's boundary type is not an integer.
  void Write(ScannedObject& object) {
    host::CadSObj& host = context_.Host();
    MoveMidpointTo(*object);
    const auto region = host.RegionAtPoint(*midpoint_);
    const std::optional<NeighbourhoodsAt> neighbourhoods =
        ids_.MoveTo([this] { return midpoint_; });
    host.MarkObject(*object, 15);
    const BoundaryPiece piece = ReadPiece(*object, object.Name(), undefined_);

    PieceSides sides(piece, ids_.FromDrawing());
    bool met = false;
    ForEachObject(host, region.get(), owners_, context_.sets.OutlineKinds, context_.Window(),
                  ObjectFailure::Ignore(), [&](ScannedObject& outline) {
                    host.MarkObject(*outline, 7);
                    if (!sides.Meet(outline)) return;
                    // Both sides are known: this piece is written now, and only once.
                    outline.Stop();
                    met = true;
                    WritePair(piece, sides, neighbourhoods);
                  });
    if (!met) {
      const QString line = text::kPieceWithoutSides.arg(piece.name);
      calls_.Show([&window = context_.Window(), line] { window.AddLog(line); });
    }
  }

 private:
  /// The midpoint of the piece's line; its first vertex when the host finds none.
  void MoveMidpointTo(const host::ICadObj& object) {
    const auto vertices = object.GetPline();
    if (!vertices->PointAtDistance(vertices->GetLength(0, 0) / 2.0, 0.0, 0, *midpoint_)) {
      midpoint_ = vertices->GetVertex(0);
    }
  }

  /// The rows of a piece between two parcels (opposite directions, the second written only
  /// after the first) or the one row of kind 2 between a parcel and a neighbour area. A piece
  /// without a boundary type on a parcel of type 1 gets a log line first.
  void WritePair(const BoundaryPiece& piece, const PieceSides& sides,
                 const std::optional<NeighbourhoodsAt>& neighbourhoods) {
    const MetParcel& owner = sides.owner;
    const MetParcel& other = sides.other;
    const BlockParcel own = ParseBlockParcel(owner.name);
    const QString& id = ids_.Id();
    const QString own_id = neighbourhoods ? neighbourhoods->IdFor(*owner.inside, id) : id;
    const bool undefined_here = piece.type == 0 && types_.Of(own_id, own) == 1;
    const QString other_id =
        neighbourhoods && !piece.parsed.area ? neighbourhoods->IdFor(*other.inside, id) : id;
    // A refused row is reported for the pair.
    const auto write = [&](const QString& mahid, const BlockParcel& parcel,
                           const QString& neighbour, const QString& direction, int kind,
                           bool after_first) {
      WriteRow(context_.DM(), calls_, QStringLiteral("spParselKomsulari"),
               {mahid, parcel.block, parcel.parcel, piece.type, neighbour, direction, kind},
               PairRefused(owner.name, other.name), after_first);
    };
    if (piece.parsed.area) {
      if (undefined_here) LogUndefined(owner.name, other.name);
      write(own_id, own, other.name, piece.parsed.direction, 2, false);
      return;
    }
    if (undefined_here) LogUndefined(other.name, owner.name);
    write(own_id, own, other.name, piece.parsed.direction, 1, false);
    write(other_id, ParseBlockParcel(other.name), owner.name,
          OppositeDirection(piece.parsed.direction), 1, true);
  }

  /// What a row of the pair `owner_name` – `other_name` does when it is refused: a log line
  /// naming the pair.
  std::function<void(const data::DataError*)> PairRefused(const QString& owner_name,
                                                          const QString& other_name) const {
    return [&window = context_.Window(), owner_name, other_name](const data::DataError* error) {
      if (!error) return;
      window.ReportFailure(Shown::Log,
                           text::kPairNotWritten.arg(owner_name, other_name, ErrorMessage(*error)));
    };
  }

  /// Logs, in order after the calls made so far, that the boundary between two sides has no
  /// type.
  void LogUndefined(const QString& first, const QString& second) {
    const QString line = first + text::kUndefinedBetween + second + text::kUndefinedAfter;
    calls_.Show([&window = context_.Window(), line] { window.AddLog(line); });
  }

  settings::ModuleContext& context_;
  CallsInOrder& calls_;
  const ParcelTypes& types_;
  host::Ref<host::ICadEnumSet> owners_;
  int& undefined_;
  NeighbourhoodIds ids_;
  host::Ref<host::ICadCoor> midpoint_;
};

}  // namespace

void WriteBlockNeighbours(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  dm.qrSorgu().Execute(QStringLiteral("DeleteTblAdaKomsu"));

  ScopedProgress progress(host);
  std::optional<data::TDM::WriteBatch> batch;
  std::optional<QString> refused;  // the first refused call's message
  try {
    batch.emplace(dm, kRowsPerCommit);
    CallsInOrder calls(dm);
    BlockRows rows(context, calls, refused);
    if (!dm.tblAda().Active()) dm.tblAda().Open();
    const int total = dm.tblAda().RecordCount();
    progress.Begin(total, text::kBlockProgress);

    NeighbourhoodIds ids(context);
    int i = 0;
    auto block = host.CreateObjectHolder();
    ScopedScan blocks(host, nullptr, LayerSets::Variant(context.sets.YeniAda),
                      LayerSets::Variant(context.sets.OutlineKinds));
    while (blocks.Next(*block)) {
      ++i;
      const QString name = block->GetName();
      host.SetProgress(i, text::kBlockStep.arg(i).arg(total).arg(name));
      if (name.isEmpty()) continue;
      host.MarkObject(*block, 15);
      ids.MoveTo([&block] { return block->GetPline()->Centroid(); });
      rows.WriteAround(*block, name, ids.Id());
    }
    calls.Flush();
    rows.ThrowIfRefused();
    batch->Commit();
  } catch (const std::exception& error) {
    KeepWritten(batch, error);
    window.ReportFailure(Shown::Log, text::kBlockFailure + ErrorMessage(error));
  }
}

void WriteParcelNeighbours(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  int undefined = 0;
  ScopedProgress progress(host);
  const auto show_undefined = [&] {
    if (undefined > 0) window.ShowMessage(text::kUndefinedCount.arg(undefined));
  };
  std::optional<data::TDM::WriteBatch> batch;
  CallsInOrder calls(dm);
  try {
    auto pieces = host.CreateEnumSet();
    pieces->Add(context.Layers().FindLayer(text::kBoundaryLayer));
    auto owners = WithLayersOf(context.sets.KomsuAlan, context.sets.YeniParsel);

    dm.qrSorgu().Execute(QStringLiteral("DeleteTblParselKomsu"));
    context.ParcelCount = 0;
    CountObjects(host, pieces, context.sets.OutlineKinds, context.ParcelCount);
    const int total = context.ParcelCount;
    if (total == 0) NothingToWorkOn(context, text::kNoBoundaryPieces);
    // The parcel list stays as it is when it is open: this run changes no parcel row.
    if (!dm.qrParselListe().Active()) dm.qrParselListe().Open();
    const ParcelTypes parcel_types(dm);
    progress.Begin(total, text::kParcelProgress);

    batch.emplace(dm, kRowsPerCommit);
    ParcelRows rows(context, calls, parcel_types, std::move(owners), undefined);
    int k = 0;
    ForEachObject(host, nullptr, pieces, context.sets.OutlineKinds, window, ObjectFailure::Ignore(),
                  [&](ScannedObject& piece) {
                    if (piece.Name().isEmpty()) return;
                    try {
                      window.ProcessMessages();
                      ++k;
                      host.SetProgress(k, text::kParcelStep.arg(k).arg(total));
                      rows.Write(piece);
                    } catch (const data::CommitError&) {
                      throw;  // rows did not reach the database: the operation stops here
                    } catch (const std::exception& error) {
                      calls.Show([&window, message = ErrorMessage(error)] {
                        window.ReportFailure(Shown::Message, message);
                      });
                    }
                  });
    calls.Flush();
    batch->Commit();
    window.ShowMessage(text::kParcelNeighboursWritten);
  } catch (const std::exception& error) {
    AnswerCalls(calls, error);
    KeepWritten(batch, error);
    show_undefined();
    throw;
  } catch (...) {
    show_undefined();
    throw;
  }
  show_undefined();
}

Outcome WriteNeighbours(settings::ModuleContext& context, RunMode mode) {
  WriteBlockNeighbours(context);
  context.Window().AddLog(mode == RunMode::Batch ? text::kBatchBlockNeighboursWritten
                                                 : text::kBlockNeighboursWritten);
  WriteParcelNeighbours(context);
  return Outcome::Done;
}

}  // namespace parvex::cadastre
