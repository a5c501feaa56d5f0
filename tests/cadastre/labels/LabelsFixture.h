#pragma once

#include <gtest/gtest.h>

#include <QLocale>

#include "host/Host.h"
#include "support/OperationFixture.h"

namespace parvex::testing {

/// `BackendOperationFixture` with the label layers' texts at hand.
class LabelsFixture : public BackendOperationFixture {
 protected:
  /// The texts on a layer of the drawing, in drawing order (none when the layer is missing).
  QStringList TextsOn(const QString& layer) const {
    QStringList texts;
    const int index = drawing.Doc()->FindLayer(layer);
    if (index < 0) return texts;
    for (const auto& object : drawing.Doc()->Objects()) {
      if (object && object->kind == host::kTextKind && object->layer == index) {
        texts << object->text;
      }
    }
    return texts;
  }

  /// The text objects on a layer, in drawing order.
  std::vector<drawing::ObjectData> TextObjectsOn(const QString& layer) const {
    std::vector<drawing::ObjectData> result;
    const int index = drawing.Doc()->FindLayer(layer);
    for (const auto& object : drawing.Doc()->Objects()) {
      if (index >= 0 && object && object->kind == host::kTextKind && object->layer == index) {
        result.push_back(*object);
      }
    }
    return result;
  }

  /// A number as labels show it: "1234.50" with the regional decimal separator.
  static QString Regional(QString number) {
    return number.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
  }
};

}  // namespace parvex::testing
