#pragma once

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

#include "drawing/PathGeometry.h"
#include "host/Host.h"
#include "support/OperationFixture.h"

namespace parvex::testing {

/// Rows of a query, each row's columns joined with "|" (NULL as "NULL"); reals to two decimals
/// at most.
inline QStringList QueryRows(const QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
  QStringList rows;
  while (query.next()) {
    QStringList columns;
    for (int i = 0; i < query.record().count(); ++i) {
      const QVariant v = query.value(i);
      if (v.isNull()) {
        columns << QStringLiteral("NULL");
      } else if (v.typeId() == QMetaType::Double) {
        columns << QString::number(std::round(v.toDouble() * 100) / 100, 'g', 12);
      } else {
        columns << v.toString();
      }
    }
    rows << columns.join(QLatin1Char('|'));
  }
  return rows;
}

/// The outlines of a layer as "name|tag name|tag value|area" (area to two decimals), in drawing
/// order; empty when the layer does not exist.
inline QStringList OutlinesOn(const drawing::Document& doc, const QString& layer) {
  const int index = doc.FindLayer(layer);
  QStringList result;
  if (index < 0) return result;
  for (const auto& object : doc.Objects()) {
    if (!object || object->layer != index) continue;
    double area = std::abs(drawing::SignedArea(object->path));
    for (const auto& outer : object->outers) area += std::abs(drawing::SignedArea(outer));
    for (const auto& hole : object->holes) area -= std::abs(drawing::SignedArea(hole));
    result << QStringLiteral("%1|%2|%3|%4")
                  .arg(object->name, object->tag_name, object->tag_value)
                  .arg(std::round(area * 100) / 100, 0, 'g', 12);
  }
  return result;
}

/// `BackendOperationFixture` whose window's new neighbourhood is 222 and whose progress display
/// is recorded.
class StructureFixture : public BackendOperationFixture {
 protected:
  void SetUp() override {
    BackendOperationFixture::SetUp();
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
  }

  /// Hands the drawing to the module, loads its layer names into the role controls and records
  /// the progress display.
  void Attach() {
    OperationFixture::Attach();
    auto& viewer = session->Viewer();
    viewer.begin_progress = [this](int maximum, const QString& caption) {
      progress << QStringLiteral("begin %1 %2").arg(maximum).arg(caption);
      ++open_progress;
    };
    viewer.progress = [this](int position, const QString& caption) {
      last_position = position;
      if (!caption.isEmpty()) progress << QStringLiteral("%1 %2").arg(position).arg(caption);
    };
    viewer.end_progress = [this] {
      progress << QStringLiteral("end");
      --open_progress;
    };
  }

  /// Rows of a query (`QueryRows`).
  QStringList Rows(const QString& statement) { return QueryRows(dm->ConParvex(), statement); }

  /// The outlines of a layer (`OutlinesOn`).
  QStringList ObjectsOn(const QString& layer) { return OutlinesOn(*drawing.Doc(), layer); }

  QStringList progress;
  int open_progress = 0;
  int last_position = 0;
};

}  // namespace parvex::testing
