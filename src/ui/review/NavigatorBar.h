#pragma once

#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <map>

class QToolButton;

namespace parvex::ui::grid {
class GridView;
}

namespace parvex::ui::review {

/// The bar of record buttons under a review grid: moving through the rows, inserting a row,
/// deleting, editing, posting or cancelling the edit of the current cell, reading the rows
/// again, keeping the current row as a bookmark and going back to it, and the filter builder.
/// Each button is a tool button named "Nav" + its name (`NavFirst`, `NavInsert`, ...).
class NavigatorBar : public QWidget {
  Q_OBJECT

 public:
  enum class Button {
    First,
    PriorPage,
    Prior,
    Next,
    NextPage,
    Last,
    Insert,
    Delete,
    Edit,
    Post,
    Cancel,
    Refresh,
    SaveBookmark,
    GotoBookmark,
    Filter,
  };

  /// `refresh` reads the grid's rows again (the Refresh button).
  NavigatorBar(grid::GridView& grid, std::function<void()> refresh, QWidget* parent = nullptr);

  void setButtonVisible(Button button, bool visible);
  bool isButtonVisible(Button button) const;
  QToolButton* button(Button button) const { return buttons_.at(button); }
  /// Does what the button does, as a click on it would.
  void trigger(Button button);

 private:
  void moveTo(int view_row);
  int pageRows() const;

  grid::GridView& grid_;
  std::function<void()> refresh_;
  std::map<Button, QToolButton*> buttons_;
  QPersistentModelIndex bookmark_;  ///< a row of the grid's bound model
};

}  // namespace parvex::ui::review
