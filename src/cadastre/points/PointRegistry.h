#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <vector>

#include "host/HostTypes.h"

namespace parvex::settings {
struct ModuleContext;
class WindowState;
}  // namespace parvex::settings
namespace parvex::data {
class Dataset;
}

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

 private:
  /// A field-measured or digitised point found at a vertex.
  struct Counterpart {
    QString number;
    QString layer;
    host::Ref<host::INCCoor> coor;
  };

  void VertexStep(const QString& outline_name, const QString& block, const QString& parcel, int k,
                  const host::INCCoor& vertex);
  /// The last field-measured and the last digitised point within `region` whose coordinates
  /// equal the vertex's to the centimetre.
  void FindAtSamePlace(const host::Region& region, const host::INCCoor& vertex,
                       Counterpart& measured, Counterpart& digitised);
  /// The digitised point at the centre of the last position-error circle holding the vertex.
  void FindThroughCircles(const host::INCCoor& vertex, Counterpart& found);
  QString LayerName(int index);
  void ControlInsert(const QString& block, const QString& number, const host::INCCoor& at,
                     const QString& layer);

  // What this run has written to `tblKoordinat` and `tblKoorParsel` (both start empty), so that
  // a statement whose own existence test would insert nothing is not sent at all.
  bool HasNumber(const QString& number) const;
  bool HasNumberOnLayer(const QString& number, const QString& layer) const;
  bool HasNumberInBlock(const QString& number, const QString& block) const;
  void NoteRow(const QString& number, const QString& block, const QString& layer);

  settings::ModuleContext& context_;
  host::NCSObj& host_;
  settings::WindowState& window_;
  data::Dataset& query_;
  int error_layer_ = -1;
  host::Ref<host::INCEnumSet> areas_;
  host::Ref<host::INCEnumSet> new_points_;
  /// The field-measurement and digitisation layers, together for one scan per vertex.
  host::Ref<host::INCEnumSet> counterpart_layers_;
  QSet<int> measured_layers_;
  QSet<int> digitised_layers_;
  QHash<int, QString> layer_names_;
  /// Drawing positions of the points this run registered as corners / as control points of a
  /// block (the later phases skip these, not what tags of an earlier run say).
  QSet<int> corners_;
  QSet<int> block_controls_;
  struct RowKey {
    QString block;
    QString layer;
  };
  QHash<QString, std::vector<RowKey>> rows_;
  QSet<QString> corner_list_;
};

}  // namespace parvex::cadastre::points
