#pragma once

#include <memory>

#include "host/HostTypes.h"
#include "settings/LayerSets.h"

namespace parvex::data {
class TDM;
}

namespace parvex::settings {

class RoleControls;
class WindowState;

/// The module-wide state every operation receives: the host objects handed over by the host,
/// the layer sets with their `PreparedFlag` and the sheet layer set, the two parcel counters,
/// the data module and the window (or what stands for it).
///
/// The context does not own the window, and owns the data module only when it was handed over
/// with `AdoptDataModule`; otherwise whoever creates the context keeps them alive as long as it
/// is used.
struct ModuleContext {
  host::Ref<host::CadSObj> host;
  host::Ref<host::CadLayerManagerMC> layers;
  host::Ref<host::CadMath> math;
  host::Ref<host::CadSelectionSet> selection;
  LayerSets sets;
  int ParcelSequence = 0;
  int ParcelCount = 0;
  data::TDM* dm = nullptr;
  WindowState* window = nullptr;
  /// The data module when the context owns it (the window's); `dm` then points at it.
  std::shared_ptr<data::TDM> owned_dm;

  /// Takes ownership of a data module and attaches it (a previous owned one is freed).
  void AdoptDataModule(std::shared_ptr<data::TDM> module);
  /// Detaches and, when owned, frees the data module.
  void DropDataModule();

  /// The held objects. \throws host::HostError when the host main object, the layer manager
  /// or the math object is not held (the drawing is not attached).
  host::CadSObj& Host() const;
  host::CadLayerManagerMC& Layers() const;
  host::CadMath& Math() const;
  /// \throws data::DataError when no data module is attached.
  data::TDM& DM() const;
  /// \throws std::logic_error when no window is attached.
  WindowState& Window() const;
  RoleControls& Roles() const;

  /// Builds the layer sets from the role controls, posting unposted edits of the settings row
  /// first (see `LayerSets::Build`).
  void BuildLayerSets();
  /// The guard before an operation: builds the layer sets unless `PreparedFlag` is set.
  void EnsurePrepared();

  /// Reads the drawing's layer names into the role controls and rebuilds `SheetLayerSet`.
  void LoadLayerList();
  /// "Sabitleri Yükle": restores the roles from the settings row.
  void LoadSettings();
  /// Stores the roles into the settings row.
  void SaveSettings();
  /// "Sabitleri Sakla": stores the roles, then builds the layer sets.
  void SaveSettingsAndBuild();
  /// "Tabaka Güncelle": stores the roles, reloads the layer names and the roles, and clears
  /// `PreparedFlag` so that the next operation rebuilds the sets.
  void RefreshLayers();

  /// What closing the window does to the module-wide state: releases the four host objects and
  /// every set, clears `PreparedFlag`.
  void ReleaseAll();
};

}  // namespace parvex::settings
