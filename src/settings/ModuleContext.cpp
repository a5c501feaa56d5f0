/*
 * Holds the module-wide objects behind accessors that throw when something is not attached. It
 * chains the settings calls in the order the window's actions need: building the sets first posts
 * the settings row, and refreshing saves the roles before it reloads the layer list.
 */
#include "settings/ModuleContext.h"

#include <stdexcept>

#include "data/DataError.h"
#include "data/TDM.h"
#include "host/CadLayerManagerMC.h"
#include "host/CadMath.h"
#include "host/CadSObj.h"
#include "host/CadSelectionSet.h"
#include "settings/LayerList.h"
#include "settings/LayerSettings.h"
#include "settings/WindowState.h"

namespace parvex::settings {

host::CadSObj& ModuleContext::Host() const {
  if (!host) throw host::HostError(QStringLiteral("Çizim bağlı değil (ana nesne yok)."));
  return *host;
}

host::CadLayerManagerMC& ModuleContext::Layers() const {
  if (!layers) throw host::HostError(QStringLiteral("Çizim bağlı değil (tabaka yöneticisi yok)."));
  return *layers;
}

host::CadMath& ModuleContext::Math() const {
  if (!math) throw host::HostError(QStringLiteral("Çizim bağlı değil (hesap nesnesi yok)."));
  return *math;
}

data::TDM& ModuleContext::DM() const {
  if (!dm) throw data::DataError(QStringLiteral("Veri modülü bağlı değil."));
  return *dm;
}

WindowState& ModuleContext::Window() const {
  if (!window) throw std::logic_error("no window is attached to the module context");
  return *window;
}

RoleControls& ModuleContext::Roles() const { return Window().Roles(); }

void ModuleContext::BuildLayerSets() {
  // Host and layers are fetched before Build, so a detached drawing throws while the sets and
  // PreparedFlag are still unchanged.
  host::CadSObj& h = Host();
  host::CadLayerManagerMC& l = Layers();
  sets.Build(h, l, Roles(), [this] {
    // Unlike DM(), a missing data module or a closed table is not an error here: the post is just
    // skipped.
    if (dm && dm->tblListeLayer().Active()) LayerSettings::PostPendingEdits(dm->tblListeLayer());
  });
}

void ModuleContext::EnsurePrepared() {
  if (!sets.PreparedFlag) BuildLayerSets();
}

void ModuleContext::LoadLayerList() {
  settings::LoadLayerList(Host(), Layers(), Roles(), sets.SheetLayerSet);
}

void ModuleContext::LoadSettings() { LayerSettings::Load(DM().tblListeLayer(), Roles()); }

void ModuleContext::SaveSettings() { LayerSettings::Save(DM().tblListeLayer(), Roles()); }

void ModuleContext::SaveSettingsAndBuild() {
  SaveSettings();
  BuildLayerSets();
}

void ModuleContext::RefreshLayers() {
  // Saved first because LoadLayerList empties every control's list, losing its checks, before
  // LoadSettings restores them from the row.
  SaveSettings();
  LoadLayerList();
  LoadSettings();
  // Cleared so that the next EnsurePrepared rebuilds the sets from the reloaded controls.
  sets.PreparedFlag = false;
}

void ModuleContext::ReleaseAll() {
  host.reset();
  layers.reset();
  math.reset();
  selection.reset();
  sets.ReleaseAll();
}

void ModuleContext::AdoptDataModule(std::shared_ptr<data::TDM> module) {
  owned_dm = std::move(module);
  dm = owned_dm.get();
}

void ModuleContext::DropDataModule() {
  dm = nullptr;
  owned_dm.reset();
}

}  // namespace parvex::settings
