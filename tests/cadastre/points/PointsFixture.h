#pragma once

#include <QSqlError>
#include <QSqlQuery>

#include "drawing/Document.h"
#include "support/OperationFixture.h"

namespace parvex::testing {

/// `BackendOperationFixture` with the point layers' objects at hand.
class PointsFixture : public BackendOperationFixture {
 protected:
  /// Objects of a layer as "name|x|y|tag_name=tag_value" (circles: "radius r" for the name),
  /// coordinates with three decimals.
  QStringList ObjectsOn(const QString& layer) {
    QStringList result;
    const int index = drawing.Doc()->FindLayer(layer);
    for (const auto& object : drawing.Doc()->Objects()) {
      if (!object || object->layer != index) continue;
      const drawing::Vertex at = object->path.empty() ? drawing::Vertex{} : object->path.front();
      const QString name = object->kind == host::kCircleKind
                               ? QStringLiteral("r%1").arg(object->radius, 0, 'f', 3)
                               : object->name.Get();
      result << QStringLiteral("%1|%2|%3|%4=%5")
                    .arg(name)
                    .arg(at.x, 0, 'f', 3)
                    .arg(at.y, 0, 'f', 3)
                    .arg(object->tag_name, object->tag_value);
    }
    return result;
  }
};

}  // namespace parvex::testing
