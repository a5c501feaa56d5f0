/*
 * A combo box that emits ClosedUp once each time its open list closes.
 */
#include "ui/ProjectCombo.h"

#include <QAbstractItemView>

namespace parvex::ui {

namespace {
constexpr int kDropDownWidth = 350;
}

ProjectCombo::ProjectCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  view()->setMinimumWidth(kDropDownWidth);
}

void ProjectCombo::showPopup() {
  open_ = true;
  QComboBox::showPopup();
}

void ProjectCombo::hidePopup() {
  QComboBox::hidePopup();
  // Only a close that follows showPopup emits, so extra hidePopup calls stay silent.
  if (open_) {
    open_ = false;
    emit ClosedUp();
  }
}

}  // namespace parvex::ui
