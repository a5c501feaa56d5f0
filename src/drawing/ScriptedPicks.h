#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>

#include "host/HostTypes.h"

namespace parvex::drawing {

class Document;

/// Picks answered from a script instead of a canvas: each answer "LAYER:NAME" answers one pick
/// of the host in turn with the first object (by drawing position) of that name on that layer
/// whose kind the pick asks for; once the answers are used up, a pick is cancelled. Installed as
/// `ViewerCallbacks::pick` where no canvas is (the command line).
class ScriptedPicks {
 public:
  /// \throws host::HostError for an answer that is not "LAYER:NAME".
  ScriptedPicks(std::shared_ptr<const Document> document, const QStringList& answers);

  /// The position of the next answer's object; nothing when no answer is left.
  /// \throws host::HostError when the answer names no object of the kinds asked for.
  std::optional<int> operator()(const QString& prompt, const host::EnumSetVariant& kinds);

  int Remaining() const { return static_cast<int>(answers_.size()); }

 private:
  struct Answer {
    QString layer;
    QString name;
  };
  std::shared_ptr<const Document> document_;
  std::deque<Answer> answers_;
};

}  // namespace parvex::drawing
