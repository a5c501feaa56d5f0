#pragma once

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <memory>

#include "../../data/DataTestSupport.h"
#include "data/TDM.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "drawing/PathGeometry.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "support/OperationFixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingWindowState.h"

namespace parvex::testing {

/// A drawing stated with a builder, a new project on the backend of the test's parameter
/// ("sqlite" or "postgresql"; the latter only with PARVEX_TEST_PG set), the module context and
/// a recording window whose new neighbourhood is 222. Like OperationFixture, on both backends.
class StructureFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    instance = std::make_unique<data::test::TestInstance>(GetParam());
    if (!instance->Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
    project = data::test::UniqueProjectName();
    instance->Get().CreateProject(project);
    dm = std::make_unique<data::TDM>(instance->Get());
    dm->Connect(project);
    dm->tblListeLayer().Open();
    context.dm = dm.get();
    context.window = &window;
    window.values.insert(QStringLiteral("cxYmahAdi"), QStringLiteral("222"));
  }

  void TearDown() override {
    context.ReleaseAll();
    dm.reset();
    if (instance && instance->Available() && !project.isEmpty()) {
      try {
        instance->Get().DropProject(project);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }

  /// Hands the drawing to the module, loads its layer names into the role controls and records
  /// the progress display.
  void Attach() {
    session = drawing.Session();
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.LoadLayerList();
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

  void Role(const QString& column, const QStringList& layers) {
    auto& roles = window.roles;
    const QString multi = QStringLiteral("cbLYR") + column;
    if (roles.Has(multi)) {
      roles.SetValue(multi, layers.join(QLatin1Char(';')));
    } else {
      roles.SetText(QStringLiteral("cxLYR") + column, layers.value(0));
    }
  }

  void Sql(const QString& statement) {
    QSqlQuery query(dm->ConParvex());
    ASSERT_TRUE(query.exec(statement))
        << statement.toStdString() << ": " << query.lastError().text().toStdString();
  }

  /// Rows of a query, each row's columns joined with "|" (NULL as "NULL"); reals to two
  /// decimals at most.
  QStringList Rows(const QString& statement) {
    QSqlQuery query(dm->ConParvex());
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

  QString TagAt(int position) {
    const auto* object = drawing.Doc()->ObjectAt(position);
    return object ? object->tag_name + QLatin1Char('=') + object->tag_value : QString();
  }

  /// The outlines of a layer as "name|tag name|tag value|area" (area to two decimals), in
  /// drawing order; empty when the layer does not exist.
  QStringList ObjectsOn(const QString& layer) {
    const auto doc = drawing.Doc();
    const int index = doc->FindLayer(layer);
    QStringList result;
    if (index < 0) return result;
    for (const auto& object : doc->Objects()) {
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

  std::unique_ptr<data::test::TestInstance> instance;
  QString project;
  std::unique_ptr<data::TDM> dm;
  drawing::DrawingBuilder drawing;
  std::shared_ptr<drawing::DrawingSession> session;
  RecordingWindowState window;
  settings::ModuleContext context;
  QStringList progress;
  int open_progress = 0;
  int last_position = 0;
};

#define STRUCTURE_BACKENDS(Suite)                                                          \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite", "postgresql"), \
                           [](const auto& info) { return info.param; })

}  // namespace parvex::testing
