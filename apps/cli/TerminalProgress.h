#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTextStream>

namespace parvex::drawing {
struct ViewerCallbacks;
}

namespace parvex::cli {

/// Shows the host's progress display on the terminal: a bar redrawn in place on a terminal,
/// a line at the start and at the end otherwise.
class TerminalProgress {
 public:
  TerminalProgress(QTextStream& out, bool terminal) : out_(out), terminal_(terminal) {}
  /// Installs the progress callbacks of a viewer.
  void Install(drawing::ViewerCallbacks& viewer);

 private:
  void Begin(int maximum, const QString& caption);
  void Move(int position, const QString& caption);
  void End();
  void Draw();

  QTextStream& out_;
  bool terminal_;
  bool active_ = false;
  int maximum_ = 0;
  int position_ = 0;
  QString caption_;
  QElapsedTimer drawn_;
};

}  // namespace parvex::cli
