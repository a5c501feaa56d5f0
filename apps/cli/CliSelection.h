#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

namespace parvex::drawing {
class DrawingSession;
}

namespace parvex::cli {

/// What `--select LAYER[:NAME,NAME...]` chose: every object of the layer, or those named.
struct SelectionChoice {
  QString layer;
  QStringList names;  ///< empty: every object of the layer
};

/// Reads "LAYER" or "LAYER:NAME,NAME". \throws UsageError for an empty layer.
SelectionChoice ParseSelection(const QString& value);

/// Answers the host's selection prompts of the session with the chosen objects (drawing order),
/// and says on `out` what was selected for which prompt. A layer the drawing does not have
/// selects nothing.
void InstallSelection(drawing::DrawingSession& session, const SelectionChoice& choice,
                      QTextStream& out);

}  // namespace parvex::cli
