#pragma once

#include <QString>
#include <exception>

#include "host/HostTypes.h"

namespace parvex::cadastre {

/// The message of an error as the user sees it after the operation's fixed prefix.
QString ErrorMessage(const std::exception& error);

/// Keeps one object scan of the host open for a scope: begun on construction, ended when the
/// scope is left, also by an error. Ending a scan that the host refuses to end is not an error
/// of the operation at that point.
class ScopedScan {
 public:
  ScopedScan(host::NCSObj& host, const host::Region* region, const host::EnumSetVariant& layers,
             const host::EnumSetVariant& kinds);
  ~ScopedScan();
  ScopedScan(const ScopedScan&) = delete;
  ScopedScan& operator=(const ScopedScan&) = delete;

  /// Fills the holder with the next object; false when the scan has delivered everything.
  bool Next(host::INetCadObj& holder);
  /// Ends the scan now (the destructor then does nothing).
  void End();

 private:
  host::NCSObj& host_;
  bool open_ = true;
};

/// Keeps the host's progress display for a scope: ended when the scope is left.
class ScopedProgress {
 public:
  ScopedProgress(host::NCSObj& host, int maximum, const QString& caption);
  ~ScopedProgress();
  ScopedProgress(const ScopedProgress&) = delete;
  ScopedProgress& operator=(const ScopedProgress&) = delete;

 private:
  host::NCSObj& host_;
};

}  // namespace parvex::cadastre
