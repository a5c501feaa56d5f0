#include "cadastre/neighbours/WriteNeighbours.h"

#include <QHash>
#include <optional>
#include <vector>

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

/// The new-neighbourhood outlines that contain a reference point, in the order the scan
/// delivers them (the last one wins).
class NeighbourhoodsAt {
 public:
  NeighbourhoodsAt(settings::ModuleContext& context, const host::ICadCoor& point) {
    host::CadSObj& host = context.Host();
    auto region = host.RegionAtPoint(point);
    auto outline = host.CreateObjectHolder();
    ScopedScan scan(host, region.get(), LayerSets::Variant(context.sets.YeniMahalle),
                    LayerSets::Variant(context.sets.OutlineKinds));
    while (scan.Next(*outline)) {
      if (!outline->ContainsPoint(point)) continue;
      outlines_.push_back(outline);
      outline = host.CreateObjectHolder();
    }
  }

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

/// `PARSELTIP` of the first `tblParsel` row (by ID) of each block and parcel number.
class ParcelTypes {
 public:
  explicit ParcelTypes(data::TDM& dm) {
    data::Dataset& rows = dm.qrSorgu();
    rows.Open(QStringLiteral("SelectParselTipleri"));
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const QString key = Key(rows.FieldText(0), rows.FieldText(1));
      if (!types_.contains(key)) types_.insert(key, rows.FieldValue(2).toInt());
    }
    rows.Close();
  }
  int Of(const BlockParcel& parcel) const {
    return types_.value(Key(parcel.block, parcel.parcel), 0);
  }

 private:
  static QString Key(const QString& block, const QString& parcel) {
    return block + QChar(0x1F) + parcel;
  }
  QHash<QString, int> types_;
};

/// A parcel met at a piece's midpoint: its name and a point inside it.
struct MetParcel {
  QString name;
  host::Ref<host::ICadCoor> inside;
};

}  // namespace

void WriteBlockNeighbours(settings::ModuleContext& context) {
  settings::WindowState& window = context.Window();
  host::CadSObj& host = context.Host();
  data::TDM& dm = context.DM();
  dm.qrSorgu().Execute(QStringLiteral("DeleteTblAdaKomsu"));

  ScopedProgress progress(host);
  std::optional<data::TDM::WriteBatch> batch;
  // The first refused call ends the block neighbours: the calls after it are chained to it.
  std::optional<QString> refused;
  try {
    batch.emplace(dm, kRowsPerCommit);
    CallsInOrder calls(dm);
    bool first_call = true;
    auto outlines = context.sets.YeniAda->Clone();
    for (int i = 0; i < context.sets.KomsuAlan->Count(); ++i) {
      outlines->Add(context.sets.KomsuAlan->Item(i));
    }
    if (!dm.tblAda().Active()) dm.tblAda().Open();
    const int total = dm.tblAda().RecordCount();
    progress.Begin(total, text::kBlockProgress);

    const bool from_drawing = window.IsChecked(settings::ctl::cxMahGeo);
    QString id;
    int i = 0;
    auto block = host.CreateObjectHolder();
    auto other = host.CreateObjectHolder();
    ScopedScan blocks(host, nullptr, LayerSets::Variant(context.sets.YeniAda),
                      LayerSets::Variant(context.sets.OutlineKinds));
    while (blocks.Next(*block)) {
      ++i;
      const QString name = block->GetName();
      host.SetProgress(i, text::kBlockStep.arg(i).arg(total).arg(name));
      if (name.isEmpty()) continue;
      host.MarkObject(*block, 15);
      if (from_drawing) {
        id = NeighbourhoodsAt(context, *block->GetPline()->Centroid()).Id(id);
      } else {
        id = window.Value(settings::ctl::cxYmahAdi);
      }
      ScopedScan near(host, block->GetRegion().get(), LayerSets::Variant(outlines),
                      LayerSets::Variant(context.sets.OutlineKinds));
      while (near.Next(*other)) {
        host.MarkObject(*other, 7);
        const QString other_name = other->GetName();
        const int kind = other->GetLayerIndex() == block->GetLayerIndex() ? 1 : 2;
        const QString direction =
            other_name == name ? text::kNoDirection : BlockDirection(context, *block, *other);
        if (direction == text::kNoDirection) continue;
        dm.qrExec().Close();
        calls.Call(
            QStringLiteral("spAdaKomsulari"), {id, name, other_name, direction, kind},
            [&refused](const data::DataError* error) {
              if (error && !refused) refused = error->Message();
            },
            !first_call);
        first_call = false;
        if (refused) throw data::DataError(*refused);
      }
    }
    calls.Flush();
    if (refused) throw data::DataError(*refused);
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
  // What waits for calls in flight is shown before an error that stops the run.
  const auto answer_calls = [&calls](const std::exception& error) {
    if (dynamic_cast<const data::CommitError*>(&error) != nullptr) return;
    try {
      calls.Flush();
    } catch (const std::exception&) {
    }
  };
  try {
    auto pieces = host.CreateEnumSet();
    pieces->Add(context.Layers().FindLayer(text::kBoundaryLayer));
    auto owners = context.sets.KomsuAlan->Clone();
    for (int i = 0; i < context.sets.YeniParsel->Count(); ++i) {
      owners->Add(context.sets.YeniParsel->Item(i));
    }
    const auto& outline_kinds = context.sets.OutlineKinds;

    dm.qrSorgu().Execute(QStringLiteral("DeleteTblParselKomsu"));
    context.ParcelCount = 0;
    {
      auto piece = host.CreateObjectHolder();
      ScopedScan count(host, nullptr, LayerSets::Variant(pieces),
                       LayerSets::Variant(outline_kinds));
      while (count.Next(*piece)) ++context.ParcelCount;
    }
    const int total = context.ParcelCount;
    // The parcel list stays as it is when it is open: this run changes no parcel row.
    if (!dm.qrParselListe().Active()) dm.qrParselListe().Open();
    const ParcelTypes parcel_types(dm);
    progress.Begin(total, text::kParcelProgress);

    batch.emplace(dm, kRowsPerCommit);
    const bool from_drawing = window.IsChecked(settings::ctl::cxMahGeo);
    QString id;
    int k = 0;
    auto midpoint = host.CreateCoor(0.0, 0.0, 0.0);
    ForEachObject(
        host, nullptr, pieces, outline_kinds, window, ObjectFailure::Ignore(),
        [&](ScannedObject& piece) {
          const QString& name = piece.Name();
          if (name.isEmpty()) return;
          try {
            window.ProcessMessages();
            ++k;
            host.SetProgress(k, text::kParcelStep.arg(k).arg(total));
            const auto vertices = piece->GetPline();
            if (!vertices->PointAtDistance(vertices->GetLength(0, 0) / 2.0, 0.0, 0, *midpoint)) {
              midpoint = vertices->GetVertex(0);
            }
            const auto region = host.RegionAtPoint(*midpoint);
            std::optional<NeighbourhoodsAt> neighbourhoods;
            if (from_drawing) {
              neighbourhoods.emplace(context, *midpoint);
              id = neighbourhoods->Id(id);
            } else {
              id = window.Value(settings::ctl::cxYmahAdi);
            }
            host.MarkObject(*piece, 15);

            const QString owner_number = piece->GetTagName();
            const QString type_text = piece->GetTagValue();
            int type = 0;
            if (type_text.isEmpty()) {
              ++undefined;
            } else {
              bool ok = false;
              type = type_text.trimmed().toInt(&ok);
              if (!ok) throw BadInput(text::kBadTypeValue.arg(name, type_text));
            }
            const PieceName parsed = ParsePieceName(name);

            MetParcel owner;
            MetParcel other;
            ForEachObject(
                host, region.get(), owners, outline_kinds, window, ObjectFailure::Ignore(),
                [&](ScannedObject& object) {
                  host.MarkObject(*object, 7);
                  const QString tag_value = object->GetTagValue();
                  const bool parcel_tag = object->GetTagName() == text::kParcelTag;
                  const auto met = [&] {
                    return MetParcel{object.Name(),
                                     from_drawing ? object->GetPline()->Centroid() : nullptr};
                  };
                  if (parsed.area) {
                    if (tag_value == owner_number && parcel_tag) owner = met();
                    if (QLatin1Char('K') + tag_value == parsed.code) other = met();
                  } else {
                    if (tag_value == owner_number) owner = met();
                    if (QLatin1Char('P') + tag_value == parsed.code && parcel_tag) other = met();
                  }
                  if (owner.name.isEmpty() || other.name.isEmpty() || owner.name == other.name) {
                    return;
                  }
                  // Both sides are known: this piece is written now, and only once.
                  object.Stop();
                  const BlockParcel own = ParseBlockParcel(owner.name);
                  const bool undefined_here = type == 0 && parcel_types.Of(own) == 1;
                  const QString own_id =
                      neighbourhoods ? neighbourhoods->IdFor(*owner.inside, id) : id;
                  const QString other_id = neighbourhoods && !parsed.area
                                               ? neighbourhoods->IdFor(*other.inside, id)
                                               : id;
                  // A refused row is reported for the pair; the pair's second row is written
                  // only after its first one.
                  const auto write = [&](const QString& mahid, const BlockParcel& parcel,
                                         const QString& neighbour, const QString& direction,
                                         int kind, bool after_first) {
                    dm.qrExec().Close();
                    calls.Call(
                        QStringLiteral("spParselKomsulari"),
                        {mahid, parcel.block, parcel.parcel, type, neighbour, direction, kind},
                        [&window, owner_name = owner.name,
                         other_name = other.name](const data::DataError* error) {
                          if (!error) return;
                          window.ReportFailure(Shown::Log,
                                               text::kPairNotWritten.arg(owner_name, other_name,
                                                                         ErrorMessage(*error)));
                        },
                        after_first);
                  };
                  const auto log = [&](const QString& line) {
                    calls.Show([&window, line] { window.AddLog(line); });
                  };
                  if (parsed.area) {
                    if (undefined_here) {
                      log(owner.name + text::kUndefinedBetween + other.name +
                          text::kUndefinedAfter);
                    }
                    write(own_id, own, other.name, parsed.direction, 2, false);
                    return;
                  }
                  if (undefined_here) {
                    log(other.name + text::kUndefinedBetween + owner.name + text::kUndefinedAfter);
                  }
                  write(own_id, own, other.name, parsed.direction, 1, false);
                  write(other_id, ParseBlockParcel(other.name), owner.name,
                        OppositeDirection(parsed.direction), 1, true);
                });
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
    answer_calls(error);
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
