/*
 * Recognises sheet-index layers by name prefix, sorts layer names by locale collation, and fills
 * the role controls from the drawing. LoadLayerList reads each layer index once, puts the sheet
 * layers into a fresh set by index, and appends the sorted names to every control.
 */
#include "settings/LayerList.h"

#include <QCollator>
#include <algorithm>

#include "host/CadLayerManagerMC.h"
#include "host/CadSObj.h"
#include "host/ICadEnumSet.h"
#include "host/Layer.h"
#include "settings/RoleControls.h"

namespace parvex::settings {

bool IsSheetLayerName(const QString& name) {
  return name.startsWith(QStringLiteral("PINDEX"), Qt::CaseSensitive) ||
         name.startsWith(QStringLiteral("PİNDEX"), Qt::CaseSensitive);
}

QStringList SortedLayerNames(QStringList names, const QLocale& locale) {
  QCollator collator(locale);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    const int order = collator.compare(a, b);
    if (order != 0) return order < 0;
    // Full tie-break on code points: "abc" and "ABC" collate equal, so "ABC" comes first, and only
    // identical names keep their input order.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
  });
  return names;
}

void LoadLayerList(host::CadSObj& host, const host::CadLayerManagerMC& layers,
                   RoleControls& controls, host::Ref<host::ICadEnumSet>& sheet_layer_set,
                   const QLocale& locale) {
  controls.ClearItems();
  sheet_layer_set = host.CreateEnumSet();
  const int count = layers.LayerCount();
  QStringList names;
  for (int i = 0; i < count; ++i) {
    host::Ref<host::Layer> layer;
    try {
      layer = layers.GetLayer(i);
    } catch (const host::HostError&) {
      continue;  // a deleted layer leaves its index unused
    }
    if (!layer) continue;
    const QString name = layer->GetName();
    names << name;
    // The set records the layer index `i`, not the name's place in the sorted list.
    if (IsSheetLayerName(name)) sheet_layer_set->Add(i);
  }
  controls.AppendItemsToAll(SortedLayerNames(names, locale));
}

}  // namespace parvex::settings
