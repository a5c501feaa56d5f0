#pragma once

#include <QDockWidget>
#include <optional>

#include "drawing/Document.h"

class QLabel;

namespace parvex::desktop {

/// What the user clicked: position, kind, layer, name, tag name, tag value, where it stands and
/// its measures.
class ObjectInfoPanel : public QDockWidget {
  Q_OBJECT

 public:
  explicit ObjectInfoPanel(QWidget* parent = nullptr);

  /// Shows the object at `position`, or clears the panel for none.
  void ShowObject(const drawing::Document& document, std::optional<int> position);

  /// The texts shown, by field (for tests): "position", "kind", "layer", "name", "tag_name",
  /// "tag_value", "where", "measure".
  QString Field(const QString& key) const;

  /// One line for the status bar.
  static QString Describe(const drawing::Document& document, int position);

 private:
  QLabel* AddRow(const QString& key, const QString& caption);
  std::vector<std::pair<QString, QLabel*>> fields_;
};

}  // namespace parvex::desktop
