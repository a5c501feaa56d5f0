#pragma once

#include "support/OperationFixture.h"

namespace parvex::testing {

/// `BackendOperationFixture` with the parcel and neighbour rows at hand.
class NeighboursFixture : public BackendOperationFixture {
 protected:
  /// A parcel row of `tblParsel` as block writing leaves it.
  void Parcel(int mahid, const QString& block, const QString& parcel, int type) {
    Sql(QStringLiteral("INSERT INTO tblParsel (MAHID, ADANO, PARSELNO, PARSELTIP) "
                       "VALUES (%1, '%2', '%3', %4)")
            .arg(mahid)
            .arg(block, parcel)
            .arg(type));
  }

  /// The neighbour rows as "block/parcel>neighbour|type|direction|kind", sorted.
  QStringList ParcelNeighbourRows() {
    return Rows(QStringLiteral(
        "SELECT P.ADANO || '/' || P.PARSELNO || '>' || K.KOMSUAD, K.SINIRTIP, K.YON, K.TIP "
        "FROM tblParselKomsu K JOIN tblParsel P ON P.ID = K.PARSELID "
        "ORDER BY P.ADANO, P.PARSELNO, K.KOMSUAD, K.YON"));
  }

  /// The object at a position.
  const drawing::ObjectData& At(int position) { return *drawing.Doc()->ObjectAt(position); }
};

inline const auto kBackends = ::testing::Values(std::string("sqlite"), std::string("postgresql"));

}  // namespace parvex::testing
