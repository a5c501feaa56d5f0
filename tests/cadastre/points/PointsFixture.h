#pragma once

#include <QSqlError>
#include <QSqlQuery>

#include "../../data/DataTestSupport.h"
#include "drawing/Document.h"
#include "support/OperationFixture.h"

namespace parvex::testing {

/// `OperationFixture` on either backend: "sqlite" (a temporary instance) or "postgresql"
/// (PARVEX_TEST_PG; skipped when it is not set).
class PointsFixture : public OperationFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<data::test::TestInstance>(GetParam());
    if (!backend_->Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
    instance = backend_->Get();
    project_ = data::test::UniqueProjectName();
    instance.CreateProject(project_);
    dm = std::make_unique<data::TDM>(instance);
    dm->Connect(project_);
    dm->tblListeLayer().Open();
    context.dm = dm.get();
    context.window = &window;
  }

  void TearDown() override {
    if (!dm) return;
    OperationFixture::TearDown();
    instance.DropProject(project_);
  }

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
                               : object->name;
      result << QStringLiteral("%1|%2|%3|%4=%5")
                    .arg(name)
                    .arg(at.x, 0, 'f', 3)
                    .arg(at.y, 0, 'f', 3)
                    .arg(object->tag_name, object->tag_value);
    }
    return result;
  }

  std::unique_ptr<data::test::TestInstance> backend_;
  QString project_;
};

}  // namespace parvex::testing
