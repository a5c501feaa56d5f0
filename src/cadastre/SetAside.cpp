#include "cadastre/SetAside.h"

#include <utility>
#include <vector>

#include "cadastre/SetAsideTexts.h"
#include "host/Host.h"
#include "settings/LayerSets.h"
#include "settings/ModuleContext.h"

namespace parvex::cadastre {

namespace text = set_aside::text;

QString ObjectPlace(settings::ModuleContext& context, const host::ICadObj& object, int position) {
  const QString layer = LayerNameOf(context, object);
  const QString name = object.GetName();
  if (name.trimmed().isEmpty()) return text::kUnnamedObject.arg(layer, QString::number(position));
  return text::kNamedObject.arg(layer, name, QString::number(position));
}

ObjectFailure SetAsideFailure() { return ObjectFailure::Log({}, text::kSetAside); }

bool SetAsideOnError(CallsInOrder& calls, settings::ModuleContext& context,
                     const host::ICadObj& object, int position, const std::function<void()>& act) {
  bool done = false;
  ForOneObject(calls, context.Window(), SetAsideFailure(), ObjectPlace(context, object, position),
               [&] {
                 act();
                 done = true;
               });
  return done;
}

int RemoveTagged(host::CadSObj& host, const host::Ref<host::ICadEnumSet>& kinds,
                 const QString& tag) {
  // Removed once the scan has ended: the scan never delivers from a drawing it changed.
  std::vector<std::pair<int, host::Ref<host::ICadObj>>> found;
  {
    auto holder = host.CreateObjectHolder();
    ScopedScan scan(host, nullptr, host::EnumSetVariant{}, settings::LayerSets::Variant(kinds));
    while (scan.Next(*holder)) {
      if (holder->GetTagName() != tag) continue;
      found.emplace_back(host.GetScanPosition(), holder);
      holder = host.CreateObjectHolder();
    }
  }
  for (const auto& [position, object] : found) host.DeleteObject(position, *object);
  return static_cast<int>(found.size());
}

}  // namespace parvex::cadastre
