/*
 * Builds the ParvexKad type library description once, on the first call, as a function-local
 * static whose initialisation C++ runs only once, and hands the same object to every caller. It
 * holds the dual automation interface IParvexObj with six methods, their member ids and
 * parameters, the IUnknown-based ITParvexObj with no methods, and the coclass ParvexObj with
 * IParvexObj as its default interface. ParvexObj's GetIDsOfNames and Invoke and the registration
 * exports read it.
 */
#include "plugin/ParvexTypeLibrary.h"

#include "plugin/IParvexObj.h"

namespace parvex::plugin {

const com::TypeLibraryDesc& ParvexTypeLibrary() {
  static const com::TypeLibraryDesc library = [] {
    using com::MethodDesc;
    using com::ParamDesc;
    com::TypeLibraryDesc lib;
    lib.name = QStringLiteral("ParvexKad");
    lib.libid = LIBID_ParvexKad;
    lib.major_version = 1;
    lib.minor_version = 0;
    lib.lcid = 1033;
    lib.help_string = QStringLiteral("ParvexKad Library");
    lib.imports = {QStringLiteral("stdole2.tlb")};

    // One description of the VT_BOOL by-value flag, shared by the three setters.
    const ParamDesc yarat{QStringLiteral("yarat"), com::VT_BOOL};
    com::InterfaceDesc parvex;
    parvex.name = QStringLiteral("IParvexObj");
    parvex.iid = IID_IParvexObj;
    parvex.base = com::IID_IDispatch;
    parvex.dual = true;
    parvex.ole_automation = true;
    // Member ids come from ParvexObjDispid, the same constants Invoke's switch uses, so name
    // lookup and dispatch agree.
    parvex.methods = {
        MethodDesc{QStringLiteral("SetHost"), kDispidSetHost, {yarat}},
        MethodDesc{QStringLiteral("ShowMyForm"), kDispidShowMyForm, {}},
        MethodDesc{QStringLiteral("formavail"),
                   kDispidFormavail,
                   {ParamDesc{QStringLiteral("Value"), com::VT_BYREF | com::VT_BOOL}}},
        MethodDesc{QStringLiteral("ProcessMessages"), kDispidProcessMessages, {}},
        MethodDesc{QStringLiteral("SetLayer"), kDispidSetLayer, {yarat}},
        MethodDesc{QStringLiteral("setSelect"), kDispidSetSelect, {yarat}},
    };
    com::InterfaceDesc plain;
    plain.name = QStringLiteral("ITParvexObj");
    plain.iid = IID_ITParvexObj;
    plain.base = com::IID_IUnknown;
    plain.dual = false;
    plain.ole_automation = false;
    lib.interfaces = {parvex, plain};

    lib.coclasses = {com::CoclassDesc{QStringLiteral("ParvexObj"),
                                      CLSID_ParvexObj,
                                      {IID_IParvexObj, IID_ITParvexObj},
                                      IID_IParvexObj}};
    return lib;
  }();
  return library;
}

}  // namespace parvex::plugin
