#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "data/DataTestSupport.h"
#include "data/TDM.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "support/OperationFixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingWindowState.h"

namespace parvex::testing {

/// A project on the backend of the test's parameter ("sqlite", or "postgresql" when
/// PARVEX_TEST_PG is set), a drawing stated with a builder, the module context wired to both
/// and a recording window: the operation fixture, run on every backend.
class LabelsFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    instance_ = std::make_unique<data::test::TestInstance>(GetParam());
    if (!instance_->Available()) GTEST_SKIP() << "PARVEX_TEST_PG is not set";
    name_ = data::test::UniqueProjectName();
    instance_->Get().CreateProject(name_);
    dm = std::make_unique<data::TDM>(instance_->Get());
    dm->Connect(name_);
    dm->tblListeLayer().Open();
    context.dm = dm.get();
    context.window = &window;
  }

  void TearDown() override {
    context.ReleaseAll();
    dm.reset();
    if (instance_ && instance_->Available() && !name_.isEmpty()) instance_->Get().DropProject(name_);
  }

  void Attach() {
    session = drawing.Session();
    context.host = session->Main();
    context.layers = session->Layers();
    context.math = session->Math();
    context.selection = session->SelectionSet();
    context.LoadLayerList();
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

  std::unique_ptr<data::test::TestInstance> instance_;
  QString name_;
  std::unique_ptr<data::TDM> dm;
  drawing::DrawingBuilder drawing;
  std::shared_ptr<drawing::DrawingSession> session;
  RecordingWindowState window;
  settings::ModuleContext context;
};

#define PARVEX_ON_EVERY_BACKEND(Suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values("sqlite", "postgresql"), \
                           data::test::BackendName)

}  // namespace parvex::testing
