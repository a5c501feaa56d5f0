#include "cadastre/OperationSupport.h"

#include "data/DataError.h"
#include "host/NCSObj.h"

namespace parvex::cadastre {

QString ErrorMessage(const std::exception& error) {
  if (const auto* host_error = dynamic_cast<const host::HostError*>(&error)) {
    return host_error->Message();
  }
  if (const auto* data_error = dynamic_cast<const data::DataError*>(&error)) {
    return data_error->Message();
  }
  return QString::fromUtf8(error.what());
}

ScopedScan::ScopedScan(host::NCSObj& host, const host::Region* region,
                       const host::EnumSetVariant& layers, const host::EnumSetVariant& kinds)
    : host_(host) {
  host_.BeginObjectScan(region, layers, kinds);
}

ScopedScan::~ScopedScan() {
  try {
    End();
  } catch (...) {
  }
}

bool ScopedScan::Next(host::INetCadObj& holder) { return open_ && host_.NextScanObject(holder); }

void ScopedScan::End() {
  if (!open_) return;
  open_ = false;
  host_.EndObjectScan();
}

ScopedProgress::ScopedProgress(host::NCSObj& host, int maximum, const QString& caption)
    : host_(host) {
  host_.BeginProgress(maximum, 0, 0, caption);
}

ScopedProgress::~ScopedProgress() {
  try {
    host_.EndProgress();
  } catch (...) {
  }
}

}  // namespace parvex::cadastre
