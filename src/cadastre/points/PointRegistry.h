#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
class WindowState;
}  // namespace parvex::settings
namespace parvex::data {
class Dataset;
class DataError;
class TDM;
}  // namespace parvex::data

namespace parvex::cadastre::points {

/// One run of "Noktaları Yaz": the corner phase, the block-point phase and the control-point
/// phase over the sets prepared at its start.
class PointRegistry {
 public:
  explicit PointRegistry(settings::ModuleContext& context);

  /// Empties the registry, renews "NOKTA_HATA", builds the area and new-point layer sets.
  void Prepare();
  /// Number of new parcel and block outlines.
  int CountOutlines();
  void CornerPhase(int outline_count);
  void BlockPointPhase();
  void ControlPointPhase();

  /// Waits for every write in flight and makes the drawing changes that waited for them.
  /// \throws the refusal of a write (or the failure of a change that waited for the writes),
  /// and data::CommitError when the connection to the server is lost.
  void Flush();

 private:
  /// A field-measured or digitised point found at a vertex.
  struct Counterpart {
    QString number;
    QString layer;
    host::Ref<host::ICadCoor> coor;
  };

  /// The corner list an outline's vertices go to: its block and parcel numbers (parcel "0" for a
  /// block) in its neighbourhood (an id; empty for none).
  struct CornerList {
    QString block;
    QString parcel;
    QString neighbourhood;
    /// The same for every outline of these block, parcel and neighbourhood (`ListNumber`).
    std::uint32_t number = 0;
  };

  void VertexStep(const QString& outline_name, const CornerList& list, int k,
                  const host::ICadCoor& vertex);
  /// The last field-measured and the last digitised point within `region` whose coordinates
  /// equal the vertex's to the centimetre.
  void FindAtSamePlace(const host::Region& region, const host::ICadCoor& vertex,
                       Counterpart& measured, Counterpart& digitised);
  /// The digitised point at the centre of the last position-error circle holding the vertex.
  void FindThroughCircles(const host::ICadCoor& vertex, Counterpart& found);
  QString LayerName(int index);
  /// Sets the point at `position` aside with `reason`: reported once, in the run's order after
  /// the writes made before, as a log line naming its layer, name and drawing position, and
  /// counted as a failure; it is never written or tagged, and the run goes on.
  void SetAside(const host::ICadObj& point, int position, const QString& reason);
  /// True when the point was set aside; else sets it aside and returns true when its name
  /// cannot be registered.
  bool SetAsideByName(const host::ICadObj& point, int position, const QString& name);
  void ControlInsert(const QString& block, const QString& number, const host::ICadCoor& at,
                     const QString& layer);

  // The writes of the registry travel while earlier ones may still be unanswered (on
  // PostgreSQL), yet the run keeps the rule of one that waits for each: its first refused write
  // ends it with that write's error. Every write after the first is made only when the one
  // before it succeeded, and the drawing changes and log lines that follow a write in the run
  // are made only once every write before them succeeded, in the run's order.

  /// Makes a write. \throws the refusal of this or an earlier write, once it is known.
  void Write(const QString& statement, const QVariantList& values);
  /// Makes `change` once every write made so far succeeded (at once when they are answered).
  void AfterWrites(std::function<void()> change);
  /// `AfterWrites` for a change of the scanned object in `holder`: when it has to wait, the
  /// object is kept for it and `holder` is a new holder for the scan.
  void ChangeAfterWrites(host::Ref<host::ICadObj>& holder,
                         std::function<void(host::ICadObj&)> change);
  /// The outcome of write `write`, in the order the writes were made.
  void Answered(long long write, const data::DataError* error);
  void ThrowIfFailed() const;

  // What this run has written to `tblKoordinat` and `tblKoorParsel` (both start empty), so that
  // a statement whose own existence test would insert nothing is not sent at all, and the rows
  // that test lets through are sent without it.
  struct RowKey {
    QString block;
    QString layer;
  };
  /// The `tblKoordinat` rows of one point number.
  struct Registered {
    std::uint32_t number = 0;  ///< the point number's own number in this run
    std::vector<RowKey> rows;
  };
  bool HasNumber(const QString& number) const;
  bool HasNumberInBlock(const QString& number, const QString& block) const;
  void NoteRow(const QString& number, const QString& block, const QString& layer);
  /// The rows of `number`, none yet for a number met for the first time.
  Registered& RowsOf(const QString& number);
  /// The number of a corner list, the same for lists whose block, parcel and neighbourhood (an
  /// id, compared as the integer it is written as) are the same.
  std::uint32_t ListNumber(const CornerList& list);

  settings::ModuleContext& context_;
  host::CadSObj& host_;
  settings::WindowState& window_;
  data::Dataset& query_;
  data::TDM& dm_;
  long long sent_ = 0;     // writes made
  long long settled_ = 0;  // writes answered, all of them successfully
  std::deque<std::pair<long long, std::function<void()>>> waiting_;
  std::exception_ptr failure_;  // the refusal (or failed change) that ends the run
  int error_layer_ = -1;
  host::Ref<host::ICadEnumSet> areas_;
  host::Ref<host::ICadEnumSet> new_points_;
  /// The field-measurement and digitisation layers, together for one scan per vertex.
  host::Ref<host::ICadEnumSet> counterpart_layers_;
  QSet<int> measured_layers_;
  QSet<int> digitised_layers_;
  QHash<int, QString> layer_names_;
  /// Drawing positions of the points this run registered as corners / as control points of a
  /// block (the later phases skip these, not what tags of an earlier run say).
  QSet<int> corners_;
  QSet<int> block_controls_;
  /// Drawing positions of the points this run set aside.
  QSet<int> set_aside_;
  QHash<QString, Registered> rows_;
  QHash<QString, std::uint32_t> list_numbers_;
  /// The corner lists written, each as the point number's number and the list's number.
  QSet<std::uint64_t> corner_list_;
};

}  // namespace parvex::cadastre::points
