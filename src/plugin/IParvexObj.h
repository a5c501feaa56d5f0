#pragma once

#include "plugin/com/Interfaces.h"

/// \file
/// The automation interface of the module's coclass ParvexObj, for C++ hosts. The module is
/// reached through its exported DllGetClassObject (or through the class table once the module is
/// registered); see ParvexObj.h for the calling sequence.
namespace parvex::plugin {

inline constexpr com::GUID LIBID_ParvexNC{
    0x4F97BDC5, 0x8CA8, 0x4EF0, {0x9E, 0xA4, 0xF7, 0x5B, 0xB9, 0x9F, 0x42, 0x18}};
inline constexpr com::IID IID_IParvexObj{
    0x991CC422, 0x3E08, 0x4644, {0xA9, 0x8F, 0xB3, 0x98, 0x42, 0xD1, 0x80, 0xF5}};
inline constexpr com::IID IID_ITParvexObj{
    0x962A0940, 0x94DE, 0x43C5, {0xB2, 0x7A, 0x11, 0x5B, 0xBF, 0xC7, 0xC3, 0xB2}};
inline constexpr com::CLSID CLSID_ParvexObj{
    0x54177C11, 0x6B0C, 0x4091, {0xB6, 0x11, 0x04, 0x58, 0x1A, 0xB8, 0x6F, 0x9D}};

/// Member ids of IParvexObj for IDispatch callers.
enum ParvexObjDispid : com::DISPID {
  kDispidSetNetcad = 2,
  kDispidShowMyForm = 4,
  kDispidFormavail = 5,
  kDispidProcessMessages = 6,
  kDispidSetLayer = 201,
  kDispidSetSelect = 202,
};

/// The host drives the module through this interface: it hands over its objects with the three
/// setters, opens the window with ShowMyForm and pumps ProcessMessages while formavail reports
/// true. Every method returns S_OK or a failing HRESULT with error information (source
/// "ParvexNC.ParvexObj", the failure's message as description). A WordBool argument counts as
/// true when it is non-zero.
class IParvexObj : public com::IDispatch {
 public:
  /// True: creates the host main object (CoNCSObj) and holds it module-wide, replacing a held
  /// one; saves the current application window handle in this object and makes the host's main
  /// window handle the application window handle. False: releases the host main object and
  /// restores the handle saved by this object (0 when it never saved one).
  virtual com::HRESULT SetNetcad(com::VARIANT_BOOL yarat) = 0;
  /// Creates the data module and the main window and shows the window modeless.
  virtual com::HRESULT ShowMyForm() = 0;
  /// -1 while the main window exists, 0 before it was shown and after it closed.
  virtual com::HRESULT formavail(com::VARIANT_BOOL* value) = 0;
  /// Handles the pending events of the application's event loop, waiting for one when none is
  /// pending. Fails with CO_E_NOTINITIALIZED when the host has created no QApplication and with
  /// RPC_E_WRONG_THREAD when called from another thread than the application's.
  virtual com::HRESULT ProcessMessages() = 0;
  /// True: creates the layer manager (CoNetcadLayerManagerMC), then the math object (CoNCMath),
  /// holding each as soon as it exists. False: releases both.
  virtual com::HRESULT SetLayer(com::VARIANT_BOOL yarat) = 0;
  /// True: creates the selection set (CoNCSelectionSet) and holds it. False: releases it.
  virtual com::HRESULT setSelect(com::VARIANT_BOOL yarat) = 0;

 protected:
  ~IParvexObj() = default;
};

/// The class's second interface; it declares nothing of its own.
class ITParvexObj : public com::IUnknown {
 protected:
  ~ITParvexObj() = default;
};

}  // namespace parvex::plugin
