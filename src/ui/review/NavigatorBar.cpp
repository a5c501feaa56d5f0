/*
 * Builds a row of tool buttons from the kButtons table and routes every click through trigger,
 * which acts on the GridView. Navigation moves by view rows, clamped to the grid, and always
 * scrolls the new current row into view. Post and Cancel work on an open cell editor through focus
 * and a synthetic Escape key, and Cancel also drops an unwritten new row of a DatasetModel. The
 * bookmark holds one model index, used only while the grid still shows the same model.
 */
#include "ui/review/NavigatorBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "ui/grid/GridView.h"
#include "ui/review/DatasetModel.h"

namespace parvex::ui::review {

namespace {

// How one button looks: its object name, standard icon, fallback text and tooltip.
struct ButtonLook {
  NavigatorBar::Button button;
  const char* name;
  QStyle::StandardPixmap icon;
  const char* text;  // shown when the style has no icon
  const char* hint;
};

// The table's order is the buttons' order from left to right.
const ButtonLook kButtons[] = {
    {NavigatorBar::Button::First, "NavFirst", QStyle::SP_MediaSkipBackward, "|<", "İlk kayıt"},
    {NavigatorBar::Button::PriorPage, "NavPriorPage", QStyle::SP_MediaSeekBackward, "<<",
     "Önceki sayfa"},
    {NavigatorBar::Button::Prior, "NavPrior", QStyle::SP_ArrowLeft, "<", "Önceki kayıt"},
    {NavigatorBar::Button::Next, "NavNext", QStyle::SP_ArrowRight, ">", "Sonraki kayıt"},
    {NavigatorBar::Button::NextPage, "NavNextPage", QStyle::SP_MediaSeekForward, ">>",
     "Sonraki sayfa"},
    {NavigatorBar::Button::Last, "NavLast", QStyle::SP_MediaSkipForward, ">|", "Son kayıt"},
    {NavigatorBar::Button::Insert, "NavInsert", QStyle::SP_FileDialogNewFolder, "+", "Kayıt ekle"},
    {NavigatorBar::Button::Delete, "NavDelete", QStyle::SP_TrashIcon, "-", "Kaydı sil"},
    {NavigatorBar::Button::Edit, "NavEdit", QStyle::SP_FileDialogDetailedView, "E", "Düzenle"},
    {NavigatorBar::Button::Post, "NavPost", QStyle::SP_DialogApplyButton, "✓", "Kaydet"},
    {NavigatorBar::Button::Cancel, "NavCancel", QStyle::SP_DialogCancelButton, "x",
     "Düzenlemeyi iptal et"},
    {NavigatorBar::Button::Refresh, "NavRefresh", QStyle::SP_BrowserReload, "↻", "Yenile"},
    {NavigatorBar::Button::SaveBookmark, "NavSaveBookmark", QStyle::SP_DialogSaveButton, "B",
     "Kaydı işaretle"},
    {NavigatorBar::Button::GotoBookmark, "NavGotoBookmark", QStyle::SP_DialogOpenButton, "G",
     "İşaretli kayda git"},
    {NavigatorBar::Button::Filter, "NavFilter", QStyle::SP_FileDialogContentsView, "F", "Filtre"},
};

}  // namespace

NavigatorBar::NavigatorBar(grid::GridView& grid, std::function<void()> refresh, QWidget* parent)
    : QWidget(parent), grid_(grid), refresh_(std::move(refresh)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  for (const ButtonLook& look : kButtons) {
    auto* tool = new QToolButton(this);
    tool->setObjectName(QString::fromLatin1(look.name));
    const QIcon icon = style()->standardIcon(look.icon);
    // Styles without the standard icon get the short text instead.
    if (icon.isNull())
      tool->setText(QString::fromUtf8(look.text));
    else
      tool->setIcon(icon);
    tool->setToolTip(QString::fromUtf8(look.hint));
    tool->setAutoRaise(true);
    connect(tool, &QToolButton::clicked, this, [this, b = look.button] { trigger(b); });
    row->addWidget(tool);
    // Every button is kept by its Button value, for setButtonVisible and isButtonVisible.
    buttons_[look.button] = tool;
  }
  // The stretch keeps the buttons packed at the left.
  row->addStretch(1);
}

void NavigatorBar::setButtonVisible(Button which, bool visible) {
  buttons_.at(which)->setVisible(visible);
}

// isHidden reports the button's own setting even while the bar itself is not shown.
bool NavigatorBar::isButtonVisible(Button which) const { return !buttons_.at(which)->isHidden(); }

int NavigatorBar::pageRows() const {
  QTableView* table = grid_.table();
  // At least 1, so a zero row height cannot divide by zero; a 400-pixel viewport with 24-pixel
  // rows pages 16 rows.
  const int row_height = std::max(1, table->verticalHeader()->defaultSectionSize());
  return std::max(1, table->viewport()->height() / row_height);
}

void NavigatorBar::moveTo(int view_row) {
  if (grid_.rowCount() == 0) return;
  // Clamping turns overshoots into the first or last row: from row 3, PriorPage with 16 rows asks
  // for -13 and lands on 0.
  view_row = std::clamp(view_row, 0, grid_.rowCount() - 1);
  grid_.setCurrentRow(grid_.boundRow(view_row));
  grid_.table()->scrollTo(grid_.table()->currentIndex());
}

void NavigatorBar::trigger(Button which) {
  QTableView* table = grid_.table();
  // -1 when there is no current row, so Next goes to row 0 and Prior clamps to it.
  const int current = table->currentIndex().row();
  switch (which) {
    case Button::First:
      moveTo(0);
      break;
    case Button::PriorPage:
      moveTo(current - pageRows());
      break;
    case Button::Prior:
      moveTo(current - 1);
      break;
    case Button::Next:
      moveTo(current + 1);
      break;
    case Button::NextPage:
      moveTo(current + pageRows());
      break;
    case Button::Last:
      // Every row is read first, so Last reaches the true last row rather than the last one read
      // so far.
      grid_.fetchAllRows();
      moveTo(grid_.rowCount() - 1);
      break;
    case Button::Insert:
      if (grid_.model() != nullptr) {
        grid_.fetchAllRows();  // a new row goes after every row
        grid_.appendRow();
      }
      break;
    case Button::Delete:
      grid_.deleteSelectedRows();
      break;
    case Button::Edit:
      if (table->currentIndex().isValid()) table->edit(table->currentIndex());
      break;
    case Button::Post:
      // An open editor hands its value over when it loses the focus.
      if (QWidget* focus = QApplication::focusWidget();
          focus != nullptr && table->isAncestorOf(focus) && focus != table) {
        table->setFocus();
        focus->clearFocus();
      }
      break;
    case Button::Cancel:
      if (QWidget* focus = QApplication::focusWidget();
          focus != nullptr && table->isAncestorOf(focus) && focus != table) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape makes the editor close without handing its value to the model.
        QApplication::sendEvent(focus, &escape);
      }
      // An unwritten new row of a DatasetModel is dropped as well; other models are left alone.
      if (auto* rows = qobject_cast<DatasetModel*>(grid_.model())) rows->cancelNewRow();
      break;
    case Button::Refresh:
      if (refresh_) refresh_();
      break;
    case Button::SaveBookmark:
      if (grid_.model() != nullptr && grid_.currentRow() >= 0)
        bookmark_ = grid_.model()->index(grid_.currentRow(), 0);
      break;
    case Button::GotoBookmark:
      // A bookmark of rows read again since is gone.
      if (bookmark_.isValid() && bookmark_.model() == grid_.model()) {
        grid_.setCurrentRow(bookmark_.row());
        table->scrollTo(table->currentIndex());
      }
      break;
    case Button::Filter:
      grid_.showFilterBuilder();
      break;
  }
}

}  // namespace parvex::ui::review
