#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "data/DataError.h"
#include "data/Instance.h"
#include "data/TDM.h"

namespace parvex::data::test {

/// "sqlite" or "postgresql": the backend a contract test runs on.
inline std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

/// A unique project name for a test database.
inline QString UniqueProjectName() {
  return QStringLiteral("PVX_t") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

/// A Qt application object for the drivers (created once).
inline void EnsureApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "parvex_data_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

/// The instance of a backend: a fresh temporary folder for SQLite, PARVEX_TEST_PG for
/// PostgreSQL. Returns false (after GTEST_SKIP in the caller) when PostgreSQL is not configured.
class TestInstance {
 public:
  explicit TestInstance(const std::string& backend) {
    EnsureApp();
    if (backend == "sqlite") {
      dir_ = std::make_unique<QTemporaryDir>();
      instance_ = Instance::Parse(QStringLiteral("sqlite://") + dir_->path());
      ok_ = true;
    } else {
      const QString url = qEnvironmentVariable("PARVEX_TEST_PG");
      if (url.isEmpty()) return;
      instance_ = Instance::Parse(url);
      ok_ = true;
    }
  }
  bool Available() const { return ok_; }
  const Instance& Get() const { return instance_; }
  QString Folder() const { return dir_ ? dir_->path() : QString(); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  Instance instance_;
  bool ok_ = false;
};

/// A fixture holding a new project of the backend, connected through a TDM.
class ProjectFixture : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    instance_ = std::make_unique<TestInstance>(GetParam());
    if (!instance_->Available())
      GTEST_SKIP() << "PARVEX_TEST_PG is not set; PostgreSQL cases skipped";
    name_ = UniqueProjectName();
    instance_->Get().CreateProject(name_);
    dm_ = std::make_unique<TDM>(instance_->Get());
    dm_->Connect(name_);
  }
  void TearDown() override {
    dm_.reset();
    if (instance_ && instance_->Available() && !name_.isEmpty()) {
      try {
        instance_->Get().DropProject(name_);
      } catch (const DataError& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
  /// Runs fixture SQL on the project (data that other programs put there).
  void Sql(const QString& sql) {
    QSqlQuery q(dm_->ConParvex());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  bool IsPg() const { return GetParam() == "postgresql"; }
  TDM& dm() { return *dm_; }

  std::unique_ptr<TestInstance> instance_;
  QString name_;
  std::unique_ptr<TDM> dm_;
};

}  // namespace parvex::data::test
