#pragma once

#include "plugin/com/Interfaces.h"

/// \file
/// The automation interface of the module's coclass ParvexObj, for C++ hosts. The module is
/// reached through its exported DllGetClassObject (or through the class table once the module is
/// registered); see ParvexObj.h for the calling sequence.
namespace parvex::plugin {

inline constexpr com::GUID LIBID_ParvexKad{
    0x3D9E16D2, 0x916B, 0x40F7, {0xAD, 0x71, 0x69, 0xBA, 0x03, 0xDB, 0xC0, 0xB5}};
inline constexpr com::IID IID_IParvexObj{
    0x2B8B712B, 0x5288, 0x4185, {0x8C, 0x40, 0xD4, 0x79, 0x15, 0xAF, 0x7D, 0x0F}};
inline constexpr com::IID IID_ITParvexObj{
    0x3E4B130E, 0xF8D7, 0x4009, {0xA7, 0x4D, 0xCE, 0x2E, 0x3D, 0x5A, 0x4E, 0xD9}};
inline constexpr com::CLSID CLSID_ParvexObj{
    0x9FACA62B, 0x11D5, 0x48D2, {0xB4, 0xAD, 0x13, 0xD7, 0x45, 0x44, 0xFB, 0xD6}};

/// Member ids of IParvexObj for IDispatch callers.
enum ParvexObjDispid : com::DISPID {
  kDispidSetHost = 2,
  kDispidShowMyForm = 4,
  kDispidFormavail = 5,
  kDispidProcessMessages = 6,
  kDispidSetLayer = 201,
  kDispidSetSelect = 202,
};

/// The host drives the module through this interface: it hands over its objects with the three
/// setters, opens the window with ShowMyForm and pumps ProcessMessages while formavail reports
/// true. Every method returns S_OK or a failing HRESULT with error information (source
/// "ParvexKad.ParvexObj", the failure's message as description). A WordBool argument counts as
/// true when it is non-zero.
class IParvexObj : public com::IDispatch {
 public:
  /// True: creates the host main object (CoCadSObj) and holds it module-wide, replacing a held
  /// one; saves the current application window handle in this object and makes the host's main
  /// window handle the application window handle. False: releases the host main object and
  /// restores the handle saved by this object (0 when it never saved one).
  virtual com::HRESULT SetHost(com::VARIANT_BOOL yarat) = 0;
  /// Creates the data module and the main window and shows the window modeless.
  virtual com::HRESULT ShowMyForm() = 0;
  /// -1 while the main window exists, 0 before it was shown and after it closed.
  virtual com::HRESULT formavail(com::VARIANT_BOOL* value) = 0;
  /// Handles the pending events of the application's event loop, waiting for one when none is
  /// pending. Fails with CO_E_NOTINITIALIZED when the host has created no QApplication and with
  /// RPC_E_WRONG_THREAD when called from another thread than the application's.
  virtual com::HRESULT ProcessMessages() = 0;
  /// True: creates the layer manager (CoCadLayerManagerMC), then the math object (CoCadMath),
  /// holding each as soon as it exists. False: releases both.
  virtual com::HRESULT SetLayer(com::VARIANT_BOOL yarat) = 0;
  /// True: creates the selection set (CoCadSelectionSet) and holds it. False: releases it.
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
