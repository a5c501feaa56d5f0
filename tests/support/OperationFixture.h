#pragma once

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>
#include <tuple>

#include "cadastre/OperationRegistry.h"
#include "data/DataTestSupport.h"
#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "support/QtPrinters.h"
#include "support/RecordingWindowState.h"

namespace parvex::testing {

/// An axis-parallel rectangle as an outline path, corner (x0, y0) first.
inline drawing::Path Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

/// A project in a temporary SQLite instance, a drawing stated with a builder, the module
/// context wired to both and a recording window. A test states its drawing on `drawing`, then
/// calls `Attach()` and sets the roles with `Role`.
class OperationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    instance = data::Instance::Parse(QStringLiteral("sqlite://") + dir.path());
    instance.CreateProject(QStringLiteral("PVX_TEST"));
    Connect(QStringLiteral("PVX_TEST"));
  }

  /// Connects the data module to a project of `instance` and wires it and the window into the
  /// module context.
  void Connect(const QString& project) {
    dm = std::make_unique<data::TDM>(instance);
    dm->Connect(project);
    dm->tblListeLayer().Open();
    context.dm = dm.get();
    context.window = &window;
    window.batch_boxes = cadastre::BatchBoxes();
  }

  void TearDown() override {
    context.ReleaseAll();
    dm.reset();
  }

  /// Hands the drawing to the module and loads its layer names into the role controls.
  void Attach() {
    session = drawing.Session();
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.LoadLayerList();
  }

  /// Sets a role: checks the named layers of a cbLYR control or sets the text of a cxLYR one.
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

  /// Rows of a query, each row's columns joined with "|" (NULL as "NULL").
  QStringList Rows(const QString& statement) {
    QSqlQuery query(dm->ConParvex());
    EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    QStringList rows;
    while (query.next()) {
      QStringList columns;
      for (int i = 0; i < query.record().count(); ++i) {
        const QVariant v = query.value(i);
        columns << (v.isNull() ? QStringLiteral("NULL") : v.toString());
      }
      rows << columns.join(QLatin1Char('|'));
    }
    return rows;
  }

  /// Tag name and value of the object at a position, as "name=value".
  QString TagAt(int position) {
    const auto* object = drawing.Doc()->ObjectAt(position);
    return object ? object->tag_name + QLatin1Char('=') + object->tag_value : QString();
  }

  QTemporaryDir dir;
  data::Instance instance = data::Instance::Parse(QStringLiteral("sqlite:///tmp"));
  std::unique_ptr<data::TDM> dm;
  drawing::DrawingBuilder drawing;
  std::shared_ptr<drawing::DrawingSession> session;
  RecordingWindowState window;
  settings::ModuleContext context;
};

/// `OperationFixture` on the backend of the test's parameter: "sqlite" (a temporary instance)
/// or "postgresql" (PARVEX_TEST_PG; skipped when it is not set), given alone or as the first of
/// a tuple of parameters. The project is dropped after.
template <typename Param>
class BackendOperationFixtureOf : public OperationFixture,
                                  public ::testing::WithParamInterface<Param> {
 protected:
  static const std::string& BackendOf(const std::string& param) { return param; }
  template <typename... Rest>
  static const std::string& BackendOf(const std::tuple<std::string, Rest...>& param) {
    return std::get<0>(param);
  }

  void SetUp() override {
    backend_ = std::make_unique<data::test::TestInstance>(BackendOf(this->GetParam()));
    if (!backend_->Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
    instance = backend_->Get();
    project_ = data::test::UniqueProjectName();
    instance.CreateProject(project_);
    Connect(project_);
  }

  void TearDown() override {
    if (!dm) return;
    OperationFixture::TearDown();
    instance.DropProject(project_);
  }

  /// A new connection, an empty window and a new drawing: nothing of the run before reaches the
  /// next (its calls in flight, its lines, its objects).
  void FreshRun() {
    context.ReleaseAll();
    dm.reset();
    Connect(project_);
    window.events.clear();
    window.added_log.clear();
    window.messages.clear();
    window.ResetFailures();
    drawing = drawing::DrawingBuilder();
  }

  std::unique_ptr<data::test::TestInstance> backend_;
  QString project_;
};

using BackendOperationFixture = BackendOperationFixtureOf<std::string>;

/// Runs a suite of a `BackendOperationFixture` on SQLite and on PostgreSQL.
#define PARVEX_ON_EVERY_BACKEND(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite", "postgresql"), \
                           data::test::BackendName)

}  // namespace parvex::testing
