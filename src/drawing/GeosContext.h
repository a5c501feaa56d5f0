#pragma once

#include <QString>
#include <vector>

#include "drawing/Document.h"

/// \file
/// The polygon operations the engine runs through GEOS, on the micrometre grid.
namespace parvex::drawing {

/// One GEOS context per thread, made on first use and released with the thread. GEOS errors
/// become `host::HostError`.
class GeosContext {
 public:
  static GeosContext& ForThisThread();
  ~GeosContext();
  GeosContext(const GeosContext&) = delete;
  GeosContext& operator=(const GeosContext&) = delete;

  /// The handle for GEOS `_r` calls.
  void* Handle() const { return handle_; }
  /// Throws `host::HostError` with GEOS's last message, prefixed by `what`.
  [[noreturn]] void Fail(const QString& what) const;

 private:
  GeosContext();
  static void OnError(const char* message, void* self);
  void* handle_ = nullptr;
  QString last_error_;
};

/// The pieces of a ring inside a clip ring, as rings without a closing vertex, each turned the
/// way the source ring runs, computed at full precision (on the micrometre grid only for
/// outlines that cannot be noded otherwise). A ring of fewer than three distinct vertices has
/// no pieces.
std::vector<Path> ClipRingByRing(const Path& ring, const Path& clip);

/// The pieces of an open path inside a clip ring (boundary included), each running the way the
/// source runs, in order along the source. Touching points alone are no piece, nor is a stretch
/// that only runs along the clip ring's boundary (within the line tolerance) without entering.
std::vector<Path> ClipPathByRing(const Path& path, const Path& clip);

}  // namespace parvex::drawing
