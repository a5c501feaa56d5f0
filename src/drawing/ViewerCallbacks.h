#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "host/HostTypes.h"
#include "host/Region.h"

namespace parvex::drawing {

struct ObjectData;

/// What the drawing's viewer does for the host: the canvas of the desktop program, a terminal
/// progress bar in the command line, a script in tests. Every member may stay empty: picking and
/// window selection then report "cancelled", the others do nothing.
struct ViewerCallbacks {
  /// Lets the user pick one object of the given kinds (empty: any); the picked object's drawing
  /// position, or nothing when the user cancelled.
  std::function<std::optional<int>(const QString& prompt, const host::EnumSetVariant& kinds)> pick;
  /// Lets the user select objects in a window; their drawing positions (the host keeps those of
  /// the wanted kinds), empty when the user cancelled.
  std::function<std::vector<int>(const QString& prompt, const host::EnumSetVariant& kinds)> select;
  /// Number of objects in the viewer's current selection.
  std::function<int()> selection_count;

  std::function<void(int maximum, const QString& caption)> begin_progress;
  /// A new position, passed as the operation gave it (it may pass the maximum, or the maximum
  /// may be 0 when the count is not known; the viewer shows what it can). The caption is empty
  /// when only the position moved.
  std::function<void(int position, const QString& caption)> progress;
  std::function<void()> end_progress;

  /// Shows an object highlighted; the mode is a colour index. The position is where the object
  /// was read from (-1 for an object not read from the drawing).
  std::function<void(int position, const ObjectData& object, int mode)> mark;
  /// Clears every highlight.
  std::function<void()> clear_marks;
  std::function<void(const host::RegionBounds& region, int mode)> zoom;
  std::function<void()> refresh;
  std::function<int()> main_window_handle;
};

}  // namespace parvex::drawing
