#pragma once

#include <QSqlQuery>
#include <QSqlRecord>

#include "data/DataTestSupport.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "host/Host.h"
#include "settings/ModuleContext.h"
#include "support/OperationFixture.h"
#include "support/RecordingWindowState.h"

namespace parvex::testing {

/// A project on the backend of the test's parameter ("sqlite" or "postgresql"; PostgreSQL
/// cases are skipped without PARVEX_TEST_PG), a drawing stated with a builder, the module
/// context and a recording window, as `OperationFixture` gives them on SQLite.
class NeighboursFixture : public ::testing::TestWithParam<std::string> {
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
    if (instance_ && instance_->Available() && !name_.isEmpty())
      instance_->Get().DropProject(name_);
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
    ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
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

  std::unique_ptr<data::test::TestInstance> instance_;
  QString name_;
  std::unique_ptr<data::TDM> dm;
  drawing::DrawingBuilder drawing;
  std::shared_ptr<drawing::DrawingSession> session;
  RecordingWindowState window;
  settings::ModuleContext context;
};

inline const auto kBackends = ::testing::Values(std::string("sqlite"), std::string("postgresql"));

}  // namespace parvex::testing
