#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "plugin/com/Interfaces.h"

/// \file
/// A type library held as data: what a module declares about its interfaces and classes. An
/// automation object answers IDispatch from it, and registration records it.
namespace parvex::com {

struct ParamDesc {
  QString name;
  VARTYPE type;  ///< VT_BOOL for a WordBool, with VT_BYREF for an out-argument
};

struct MethodDesc {
  QString name;
  DISPID dispid;
  std::vector<ParamDesc> params;
};

struct PARVEX_COM_API InterfaceDesc {
  QString name;
  IID iid;
  IID base;
  bool dual;
  bool ole_automation;
  std::vector<MethodDesc> methods;  ///< in the order of their table slots

  /// The method with this member id, null when none.
  const MethodDesc* FindMethod(DISPID dispid) const;
};

struct CoclassDesc {
  QString name;
  CLSID clsid;
  std::vector<IID> interfaces;
  IID default_interface;
};

struct PARVEX_COM_API TypeLibraryDesc {
  QString name;
  GUID libid;
  WORD major_version;
  WORD minor_version;
  LCID lcid;
  QString help_string;
  QStringList imports;
  std::vector<InterfaceDesc> interfaces;
  std::vector<CoclassDesc> coclasses;

  const InterfaceDesc* FindInterface(const IID& iid) const;
  /// "1.0"
  QString VersionText() const;
};

/// IDispatch::GetIDsOfNames over a described interface: the member id of `names[0]` and the
/// positions of the parameters named by the further names (compared without regard to case).
/// DISP_E_UNKNOWNNAME, with DISPID_UNKNOWN in the slots of unknown names, when any is unknown.
PARVEX_COM_API HRESULT DescribedIdsOfNames(const InterfaceDesc& desc, LPOLESTR* names, UINT count,
                                           DISPID* ids);

/// Checks the arguments of an IDispatch::Invoke call against a described method and returns them
/// in declaration order. Fails with DISP_E_NONAMEDARGS, DISP_E_BADPARAMCOUNT, or
/// DISP_E_TYPEMISMATCH (setting `arg_error` to the argument's position in `rgvarg`); an out
/// argument must come by reference to its type.
PARVEX_COM_API HRESULT CollectArguments(const MethodDesc& method, const DISPPARAMS& params,
                                        std::vector<VARIANT*>& arguments, UINT* arg_error);

/// Records the type library in the registration store (TypeLib\{LIBID}\version with its help
/// string, the module path, flags and help folder; Interface\{IID} for each interface). False
/// when the store cannot be written.
PARVEX_COM_API bool RegisterTypeLibrary(const TypeLibraryDesc& library, const QString& module_path);
/// Removes what RegisterTypeLibrary recorded.
PARVEX_COM_API bool UnregisterTypeLibrary(const TypeLibraryDesc& library);

/// Records an in-process class: CLSID\{...} with its description, InprocServer32 (module path and
/// threading model), ProgID, TypeLib and Version; and the ProgID key pointing back to the class.
PARVEX_COM_API bool RegisterInprocClass(const TypeLibraryDesc& library, const CoclassDesc& coclass,
                                        const QString& prog_id, const QString& module_path,
                                        const QString& threading_model);
/// Removes what RegisterInprocClass recorded.
PARVEX_COM_API bool UnregisterInprocClass(const CoclassDesc& coclass, const QString& prog_id);

}  // namespace parvex::com
