/*
 * Shows a caption and a progress bar in the status bar between Begin and End; SetPosition does
 * nothing outside that span. Each update calls Pump, which lets Qt handle pending events other
 * than user input.
 */
#include "ProgressDisplay.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace parvex::desktop {

ProgressDisplay::ProgressDisplay(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  caption_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setFixedWidth(220);
  bar_->setTextVisible(true);
  layout->addWidget(caption_);
  layout->addWidget(bar_);
  hide();
}

void ProgressDisplay::Begin(int maximum, const QString& caption) {
  active_ = true;
  caption_->setText(caption);
  bar_->setRange(0, std::max(0, maximum));
  bar_->setValue(0);
  show();
  // Forced, so the display paints at once.
  Pump(true);
}

void ProgressDisplay::SetPosition(int position, const QString& caption) {
  if (!active_) return;
  if (!caption.isEmpty()) caption_->setText(caption);
  // With a maximum of 0 the bar stays busy and the position is ignored; otherwise the position is
  // clamped, so 150 on a bar of 100 shows 100.
  if (bar_->maximum() > 0) bar_->setValue(std::clamp(position, 0, bar_->maximum()));
  Pump(false);
}

void ProgressDisplay::End() {
  if (!active_) return;
  active_ = false;
  bar_->reset();
  caption_->clear();
  hide();
}

QString ProgressDisplay::Caption() const { return caption_->text(); }
int ProgressDisplay::Position() const { return bar_->value(); }
int ProgressDisplay::Maximum() const { return bar_->maximum(); }

void ProgressDisplay::Pump(bool force) {
  // Pumps on the first call, while the timer is still invalid, then at most every kPumpIntervalMs;
  // with updates every 10 ms, about every fifth one pumps.
  if (!force && since_pump_.isValid() && since_pump_.elapsed() < kPumpIntervalMs) return;
  since_pump_.restart();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace parvex::desktop
