#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

#include "HostTestSupport.h"

namespace parvex::desktop::testing {

/// Steps of a user at the screen, each taken once its condition holds and the actions before it
/// have returned. The steps run from a timer, so they also go on inside the local event loops of
/// the module (picks, message boxes): a step added with `Inside` answers such a loop that an
/// earlier action opened and that still waits.
class UserScript {
 public:
  struct Step {
    const char* what;
    bool inside;
    std::function<bool()> ready;
    std::function<void()> act;
  };

  explicit UserScript(std::function<void()> abort) : abort_(std::move(abort)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }

  void Then(const char* what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({what, false, std::move(ready), std::move(act)});
  }
  void Inside(const char* what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({what, true, std::move(ready), std::move(act)});
  }
  void Start() {
    waited_.start();
    timer_.start();
  }
  bool Finished() const { return next_ == steps_.size(); }
  /// Why the script stopped before its end (empty when it did not).
  QString Failure() const { return failure_; }

 private:
  void Tick() {
    if (Finished()) {
      timer_.stop();
      return;
    }
    if (waited_.elapsed() > kStepTimeoutMs) {
      failure_ =
          QStringLiteral("the user waited in vain at: ") + QString::fromUtf8(steps_[next_].what);
      timer_.stop();
      next_ = steps_.size();
      abort_();
      return;
    }
    if ((acting_ > 0 && !steps_[next_].inside) || !steps_[next_].ready()) return;
    std::function<void()> act = steps_[next_].act;
    ++next_;
    waited_.restart();
    QTimer::singleShot(0, qApp, [this, act] {
      ++acting_;
      act();
      --acting_;
    });
  }

  static constexpr int kStepTimeoutMs = 15000;
  std::vector<Step> steps_;
  size_t next_ = 0;
  int acting_ = 0;  ///< actions started and not yet returned
  QTimer timer_;
  QElapsedTimer waited_;
  std::function<void()> abort_;
  QString failure_;
};

/// The module's window as a user reaches it: by what it shows (captions, tab texts, object
/// names of its controls), through Qt's own widget classes only, since the module is a library
/// of its own.
namespace module_window {

/// The module's main window, when it is shown.
inline QWidget* Window() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("frmKadGun") && widget->isVisible()) return widget;
  return nullptr;
}

/// The message box the module shows, if any.
inline QMessageBox* MessageBox() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  return nullptr;
}

/// Chooses a project in the project box, as the user does (the box opens it when it closes up).
inline void ChooseProject(const QString& project) {
  auto* projects = Window()->findChild<QComboBox*>(QStringLiteral("cxProje"));
  projects->showPopup();
  projects->setCurrentIndex(projects->findText(project));
  projects->hidePopup();
}

/// Brings the page whose tab reads `text` to the front in the page control named `tabs`.
inline void ShowTab(const char* tabs, const QString& text) {
  auto* pages = Window()->findChild<QTabWidget*>(QString::fromLatin1(tabs));
  for (int i = 0; i < pages->count(); ++i)
    if (pages->tabText(i) == text) pages->setCurrentIndex(i);
}

/// The table of the grid named `grid`.
inline QTableView* Table(const char* grid) {
  QWidget* view = Window()->findChild<QWidget*>(QString::fromLatin1(grid));
  return view ? view->findChild<QTableView*>() : nullptr;
}

/// The column headed `caption`; -1 when there is none.
inline int ColumnOf(const QTableView* table, const QString& caption) {
  for (int c = 0; c < table->model()->columnCount(); ++c)
    if (table->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
  return -1;
}

inline QString Cell(const QTableView* table, int row, const QString& caption) {
  const QAbstractItemModel* model = table->model();
  return model->data(model->index(row, ColumnOf(table, caption))).toString();
}

/// The row that shows the parcel "ada/parsel"; -1 when there is none.
inline int RowOf(const QTableView* table, const QString& parcel) {
  for (int r = 0; r < table->model()->rowCount(); ++r)
    if (Cell(table, r, QStringLiteral("Ada")) + u'/' + Cell(table, r, QStringLiteral("Parsel")) ==
        parcel)
      return r;
  return -1;
}

/// The middle of a cell, scrolled into view.
inline QPoint CellCentre(QTableView* table, int row, int column) {
  const QModelIndex index = table->model()->index(row, column);
  table->scrollTo(index);
  return table->visualRect(index).center();
}

inline void ClickCell(QTableView* table, int row, int column) {
  Click(table->viewport(), CellCentre(table, row, column));
}

inline void DoubleClickCell(QTableView* table, int row, int column) {
  QWidget* port = table->viewport();
  const QPoint at = CellCentre(table, row, column);
  Click(port, at);
  SendMouse(port, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

}  // namespace module_window

}  // namespace parvex::desktop::testing
