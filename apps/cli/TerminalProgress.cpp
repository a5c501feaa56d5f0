/*
 * Turns the viewer's begin, progress and end callbacks into terminal output. On a terminal, a
 * 30-cell bar is redrawn in place at most every 100 ms. Otherwise, one bracketed line is written
 * when a task starts and one with its final count when it ends. The callbacks capture this, so the
 * object must outlive the viewer's use of them.
 */
#include "TerminalProgress.h"

#include "drawing/ViewerCallbacks.h"

namespace parvex::cli {

void TerminalProgress::Install(drawing::ViewerCallbacks& viewer) {
  viewer.begin_progress = [this](int maximum, const QString& caption) { Begin(maximum, caption); };
  viewer.progress = [this](int position, const QString& caption) { Move(position, caption); };
  viewer.end_progress = [this] { End(); };
}

void TerminalProgress::Begin(int maximum, const QString& caption) {
  // A Begin without a matching End closes the earlier task first, so its final line is not lost.
  if (active_) End();
  active_ = true;
  maximum_ = maximum;
  position_ = 0;
  caption_ = caption.trimmed();
  if (terminal_) {
    drawn_.start();
    Draw();
  } else {
    out_ << "[" << caption_ << "]" << Qt::endl;
  }
}

void TerminalProgress::Move(int position, const QString& caption) {
  if (!active_) return;
  position_ = position;
  if (!caption.isEmpty()) caption_ = caption.trimmed();
  if (terminal_ && drawn_.elapsed() >= 100) {
    Draw();
    drawn_.restart();
  }
}

void TerminalProgress::End() {
  if (!active_) return;
  active_ = false;
  if (terminal_) {
    Draw();
    out_ << Qt::endl;
  } else {
    out_ << "[" << caption_ << ": " << position_
         << (maximum_ > 0 ? QStringLiteral("/%1").arg(maximum_) : QString()) << "]" << Qt::endl;
  }
}

void TerminalProgress::Draw() {
  constexpr int kWidth = 30;
  QString bar;
  if (maximum_ > 0) {
    // Example: position 7 of 20 gives 7*30/20 = 10 filled cells. qBound keeps negative positions
    // and positions past the maximum inside the bar.
    const int filled = qBound(0, position_ * kWidth / maximum_, kWidth);
    bar = QStringLiteral("[") + QString(filled, QLatin1Char('#')) +
          QString(kWidth - filled, QLatin1Char('.')) +
          QStringLiteral("] %1/%2").arg(position_).arg(maximum_);
  } else {
    bar = QStringLiteral("[%1]").arg(position_);
  }
  // The carriage return and the erase-line sequence make each draw overwrite the previous one on
  // the same line.
  out_ << "\r\033[K" << bar << " " << caption_.left(60) << Qt::flush;
}

}  // namespace parvex::cli
