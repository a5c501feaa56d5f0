/*
 * Turns a `--select` argument into a layer and optional object names, then answers a drawing
 * session's selection prompts with the positions of the matching objects, reporting each answer on
 * a text stream. ParseSelection runs first, and InstallSelection copies its result into the
 * callback it sets on the session.
 */
#include "CliSelection.h"

#include "CommandLine.h"
#include "drawing/Document.h"
#include "drawing/DrawingSession.h"
#include "drawing/ViewerCallbacks.h"

namespace parvex::cli {

SelectionChoice ParseSelection(const QString& value) {
  const int colon = value.indexOf(QLatin1Char(':'));
  SelectionChoice choice;
  // Example: "PARCELS:A, B" gives layer "PARCELS" and names "A" and "B"; ":A" leaves the layer
  // empty and is refused below.
  choice.layer = (colon < 0 ? value : value.left(colon)).trimmed();
  if (colon >= 0) {
    for (const QString& name : value.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      choice.names << name.trimmed();
    }
  }
  if (choice.layer.isEmpty()) {
    throw UsageError(QStringLiteral("--select takes LAYER or LAYER:NAME,NAME..."));
  }
  return choice;
}

void InstallSelection(drawing::DrawingSession& session, const SelectionChoice& choice,
                      QTextStream& out) {
  std::shared_ptr<drawing::Document> document = session.Doc();
  // The callback holds the document's shared pointer and a copy of the choice, but refers to
  // `out`, which must outlive every prompt.
  session.Viewer().select = [document, choice, &out](const QString& prompt,
                                                     const host::EnumSetVariant&) {
    std::vector<int> positions;
    const int layer = document->FindLayer(choice.layer);
    const auto& objects = document->Objects();
    // The layer is looked up at each prompt. When it is missing (-1), the loop does not run and
    // nothing is selected. Null slots are skipped but still counted, so positions index Objects().
    for (int position = 0; layer >= 0 && position < static_cast<int>(objects.size()); ++position) {
      const auto& object = objects[position];
      if (!object || object->layer != layer) continue;
      if (!choice.names.isEmpty() && !choice.names.contains(object->name)) continue;
      positions.push_back(position);
    }
    out << prompt << " --select " << choice.layer << ": " << positions.size() << Qt::endl;
    return positions;
  };
}

}  // namespace parvex::cli
