#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariantList>
#include <memory>
#include <stdexcept>

#include "data/Instance.h"
#include "data/TDM.h"

namespace parvex::testing {

/// A SQLite instance in a temporary folder holding one new project made from the schema; both
/// go away with the object.
///
///   TempProject project;                                   // PVX_TEST
///   project.Exec("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (?, ?)", {101, "Merkez"});
///   data::TDM dm(project.instance);
///   dm.Connect(project.name);
class TempProject {
 public:
  explicit TempProject(const QString& project_name = QStringLiteral("PVX_TEST"))
      : name(project_name) {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    instance = data::Instance::Parse(QStringLiteral("sqlite://") + dir_.path());
    instance.CreateProject(name);
  }
  ~TempProject() {
    if (!connection_.isEmpty()) {
      QSqlDatabase::database(connection_, false).close();
      QSqlDatabase::removeDatabase(connection_);
    }
  }
  TempProject(const TempProject&) = delete;
  TempProject& operator=(const TempProject&) = delete;

  /// Makes a further project in the same instance.
  void CreateProject(const QString& other) const { instance.CreateProject(other); }

  /// Runs one statement on the project's file with bound values, for setting up a test.
  /// \throws std::runtime_error with the driver's message.
  void Exec(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(Database());
    if (!query.prepare(sql)) throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
  }
  /// The first column of the first row of a query, a null QVariant when there is no row.
  QVariant Scalar(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery query(Database());
    if (!query.prepare(sql)) throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant& value : values) query.addBindValue(value);
    if (!query.exec()) throw std::runtime_error(query.lastError().text().toStdString());
    return query.next() ? query.value(0) : QVariant();
  }

  data::Instance instance;
  QString name;

 private:
  QSqlDatabase Database() {
    if (connection_.isEmpty()) {
      connection_ = QStringLiteral("temp-project-") + QUuid::createUuid().toString();
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
      db.setDatabaseName(instance.SqliteFile(name));
      if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    }
    return QSqlDatabase::database(connection_);
  }

  QTemporaryDir dir_;
  QString connection_;
};

}  // namespace parvex::testing
