/*
 * Parses every answer when the object is built and then serves one answer per call, in order. Each
 * call scans the document's objects in position order and returns the first match.
 */
#include "drawing/ScriptedPicks.h"

#include <algorithm>

#include "drawing/Document.h"
#include "drawing/DrawingTexts.h"

namespace parvex::drawing {

ScriptedPicks::ScriptedPicks(std::shared_ptr<const Document> document, const QStringList& answers)
    : document_(std::move(document)) {
  for (const QString& answer : answers) {
    const int colon = answer.indexOf(QLatin1Char(':'));
    // indexOf finds the first colon. A result of -1 or 0 rejects a missing colon or an empty
    // layer, and a trailing colon rejects an empty name, while "A:B:C" gives layer "A" and name
    // "B:C".
    if (colon <= 0 || colon == answer.size() - 1) {
      throw host::HostError(
          QStringLiteral("a pick is answered with LAYER:NAME, not '%1'").arg(answer));
    }
    answers_.push_back({answer.left(colon), answer.mid(colon + 1)});
  }
}

std::optional<int> ScriptedPicks::operator()(const QString&, const host::EnumSetVariant& kinds) {
  if (answers_.empty()) return std::nullopt;
  const Answer answer = answers_.front();
  // The answer is used up before the search, so an answer that fails is not tried again on the
  // next pick.
  answers_.pop_front();
  // A negative layer index fails the loop guard at once, so an unknown layer falls through to the
  // error.
  const int layer = document_->FindLayer(answer.layer);
  const auto& objects = document_->Objects();
  for (int position = 0; layer >= 0 && position < static_cast<int>(objects.size()); ++position) {
    const auto& object = objects[position];
    if (!object || object->layer != layer || object->name != answer.name) continue;
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), object->kind) == kinds.end()) {
      continue;
    }
    return position;
  }
  throw host::HostError(text::kPickNamesNoObject.arg(answer.layer, answer.name));
}

}  // namespace parvex::drawing
