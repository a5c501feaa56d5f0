#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "data/Instance.h"
#include "data/TDM.h"
#include "drawing/DrawingBuilder.h"
#include "drawing/DrawingSession.h"
#include "settings/ModuleContext.h"
#include "ui/TfrmKadGun.h"

namespace parvex::testing {

/// Everything a main window lives in: a SQLite instance in a temporary folder, a drawing with
/// named layers, the module context with the drawing's host objects attached, and the window.
/// The window takes over the data module; the world closes a window still open when it ends.
///
/// A message box that nobody answers within a second is closed and its text kept in
/// `unexpected_dialogs`, so that a stray message fails a test instead of hanging it.
class WindowWorld {
 public:
  /// A drawing holding the layers, in this order, after layer "0".
  explicit WindowWorld(const QStringList& layers = {}) {
    if (!folder_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    watchdog_.setInterval(1000);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        unexpected_dialogs << box->text();
        box->reject();
      }
    });
    watchdog_.start();
    instance_ = data::Instance::Parse(QStringLiteral("sqlite://") + folder_.path());
    for (const QString& layer : layers) drawing_.Layer(layer);
    session_ = drawing_.Session();
    module.host = session_->Main();
    module.layers = session_->Layers();
    module.math = session_->Math();
    module.selection = session_->SelectionSet();
  }

  ~WindowWorld() {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    module.DropDataModule();  // only when no window took it over
  }

  WindowWorld(const WindowWorld&) = delete;
  WindowWorld& operator=(const WindowWorld&) = delete;

  const data::Instance& Instance() const { return instance_; }
  drawing::DrawingSession& Session() { return *session_; }

  /// Creates a project through the data layer and adds neighbourhoods (MAHALLE, TAKBISID).
  void CreateProject(const QString& name, const QList<QPair<QString, int>>& neighbourhoods = {}) {
    instance_.CreateProject(name);
    if (neighbourhoods.isEmpty()) return;
    const QString connection = QStringLiteral("window-world-setup");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
      db.setDatabaseName(instance_.SqliteFile(name));
      if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
      QSqlQuery insert(db);
      insert.prepare(QStringLiteral("INSERT INTO tblMahalle (TAKBISID, MAHALLE) VALUES (?, ?)"));
      for (const auto& [mahalle, takbis_id] : neighbourhoods) {
        insert.addBindValue(takbis_id);
        insert.addBindValue(mahalle);
        if (!insert.exec()) throw std::runtime_error(insert.lastError().text().toStdString());
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
  }

  /// Makes the data module and the window (not shown).
  ui::TfrmKadGun& MakeWindow() {
    module.AdoptDataModule(std::make_shared<data::TDM>(instance_));
    window = new ui::TfrmKadGun(module);
    return *window;
  }

  settings::ModuleContext module;
  QPointer<ui::TfrmKadGun> window;
  QStringList unexpected_dialogs;

 private:
  QTimer watchdog_;
  QTemporaryDir folder_;
  data::Instance instance_;
  drawing::DrawingBuilder drawing_;
  std::shared_ptr<drawing::DrawingSession> session_;
};

}  // namespace parvex::testing
