/*
 * Answers IDispatch name lookups and argument checks from a type library held as plain data, and
 * records or removes that library and its classes in the registration store. FindMethod and
 * FindInterface search linearly and return the first match. DescribedIdsOfNames maps names to
 * member ids and parameter positions. CollectArguments validates an Invoke call's arguments and
 * returns them in declaration order. Registration writes keys in a fixed sequence, and each write
 * after the first failure is skipped through `ok &&`.
 */
#include "plugin/com/TypeLibrary.h"

#include <QFileInfo>

#include "plugin/com/Bstr.h"
#include "plugin/com/Registry.h"
#include "plugin/com/Variant.h"

namespace parvex::com {

const MethodDesc* InterfaceDesc::FindMethod(DISPID dispid) const {
  for (const MethodDesc& m : methods) {
    if (m.dispid == dispid) return &m;
  }
  return nullptr;
}

const InterfaceDesc* TypeLibraryDesc::FindInterface(const IID& iid) const {
  for (const InterfaceDesc& i : interfaces) {
    if (i.iid == iid) return &i;
  }
  return nullptr;
}

QString TypeLibraryDesc::VersionText() const {
  return QStringLiteral("%1.%2").arg(major_version).arg(minor_version);
}

HRESULT DescribedIdsOfNames(const InterfaceDesc& desc, LPOLESTR* names, UINT count, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_POINTER;
  const MethodDesc* method = nullptr;
  const QString member = FromBstr(names[0]);
  for (const MethodDesc& m : desc.methods) {
    // There is no break, so the last case-insensitive match wins when two methods differ only by
    // case.
    if (m.name.compare(member, Qt::CaseInsensitive) == 0) method = &m;
  }
  HRESULT hr = S_OK;
  ids[0] = method ? method->dispid : DISPID_UNKNOWN;
  if (!method) hr = DISP_E_UNKNOWNNAME;
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    // With an unknown member, every further slot stays DISPID_UNKNOWN without a lookup, and the
    // result is already DISP_E_UNKNOWNNAME.
    if (!method) continue;
    const QString param = FromBstr(names[i]);
    for (std::size_t p = 0; p < method->params.size(); ++p) {
      if (method->params[p].name.compare(param, Qt::CaseInsensitive) == 0) {
        // A parameter's id is its declaration position. For params (a, b), the name "B" yields 1.
        // As with members, the last match wins.
        ids[i] = static_cast<DISPID>(p);
      }
    }
    // One unknown parameter name fails the whole call, but the slots of known names keep their
    // ids.
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CollectArguments(const MethodDesc& method, const DISPPARAMS& params,
                         std::vector<VARIANT*>& arguments, UINT* arg_error) {
  // On a mismatch the vector keeps the arguments accepted before the failing one.
  arguments.clear();
  if (params.cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  if (params.cArgs != method.params.size()) return DISP_E_BADPARAMCOUNT;
  if (params.cArgs > 0 && !params.rgvarg) return E_POINTER;
  for (UINT i = 0; i < params.cArgs; ++i) {
    // rgvarg holds arguments in reverse order. With 3 arguments, declared parameter 0 is rgvarg[2]
    // and parameter 2 is rgvarg[0]. arg_error reports this rgvarg slot, not the declared position.
    const UINT slot = params.cArgs - 1 - i;  // arguments arrive last first
    VARIANT* arg = &params.rgvarg[slot];
    const VARTYPE wanted = method.params[i].type;
    bool fits = false;
    // A by-reference parameter needs the exact type and a non-null target. VT_BOOL accepts
    // anything ReadBool can read, such as VT_I4 1. Any other type must match exactly, with no
    // conversion.
    if (wanted & VT_BYREF) {
      fits = arg->vt == wanted && arg->byref != nullptr;
    } else if (wanted == VT_BOOL) {
      fits = ReadBool(*arg).has_value();
    } else {
      fits = arg->vt == wanted;
    }
    if (!fits) {
      if (arg_error) *arg_error = slot;
      return DISP_E_TYPEMISMATCH;
    }
    arguments.push_back(arg);
  }
  return S_OK;
}

bool RegisterTypeLibrary(const TypeLibraryDesc& library, const QString& module_path) {
  const QString libid = FormatGuid(library.libid);
  // Version 1.0 gives "TypeLib\{libid}\1.0".
  const QString version_key = QStringLiteral("TypeLib\\%1\\%2").arg(libid, library.VersionText());
  const QString path = QFileInfo(module_path).absoluteFilePath();
  bool ok = registry::SetValue(version_key, {}, library.help_string);
  ok = ok && registry::SetValue(
                 version_key + QStringLiteral("\\%1\\linux64").arg(library.lcid, 0, 16), {}, path);
  ok = ok && registry::SetValue(version_key + QStringLiteral("\\FLAGS"), {}, QStringLiteral("0"));
  ok = ok && registry::SetValue(version_key + QStringLiteral("\\HELPDIR"), {},
                                QFileInfo(path).absolutePath());
  for (const InterfaceDesc& i : library.interfaces) {
    const QString key = QStringLiteral("Interface\\%1").arg(FormatGuid(i.iid));
    ok = ok && registry::SetValue(key, {}, i.name);
    ok = ok && registry::SetValue(key + QStringLiteral("\\ProxyStubClsid32"), {},
                                  FormatGuid(CLSID_AutomationMarshaler));
    ok = ok && registry::SetValue(key + QStringLiteral("\\TypeLib"), {}, libid);
    // This is a second, named value on the same TypeLib key that holds the libid as its default.
    ok = ok && registry::SetValue(key + QStringLiteral("\\TypeLib"), QStringLiteral("Version"),
                                  library.VersionText());
  }
  return ok;
}

bool UnregisterTypeLibrary(const TypeLibraryDesc& library) {
  const QString lib_key = QStringLiteral("TypeLib\\%1").arg(FormatGuid(library.libid));
  bool ok = registry::DeleteTree(lib_key + QLatin1Char('\\') + library.VersionText());
  // The library key itself is removed only when no other version remains under it.
  if (ok && registry::SubKeys(lib_key).isEmpty()) ok = registry::DeleteTree(lib_key);
  for (const InterfaceDesc& i : library.interfaces) {
    ok = ok && registry::DeleteTree(QStringLiteral("Interface\\%1").arg(FormatGuid(i.iid)));
  }
  return ok;
}

bool RegisterInprocClass(const TypeLibraryDesc& library, const CoclassDesc& coclass,
                         const QString& prog_id, const QString& module_path,
                         const QString& threading_model) {
  const QString clsid = FormatGuid(coclass.clsid);
  const QString key = QStringLiteral("CLSID\\%1").arg(clsid);
  const QString description = coclass.name + QStringLiteral(" Object");
  bool ok = registry::SetValue(key, {}, description);
  ok = ok && registry::SetValue(key + QStringLiteral("\\InprocServer32"), {},
                                QFileInfo(module_path).absoluteFilePath());
  ok = ok && registry::SetValue(key + QStringLiteral("\\InprocServer32"),
                                QStringLiteral("ThreadingModel"), threading_model);
  ok = ok && registry::SetValue(key + QStringLiteral("\\ProgID"), {}, prog_id);
  ok = ok && registry::SetValue(key + QStringLiteral("\\TypeLib"), {}, FormatGuid(library.libid));
  ok = ok && registry::SetValue(key + QStringLiteral("\\Version"), {}, library.VersionText());
  // The ProgID is a top-level key that repeats the description, and its CLSID sub-key points back
  // to the class.
  ok = ok && registry::SetValue(prog_id, {}, description);
  ok = ok && registry::SetValue(prog_id + QStringLiteral("\\CLSID"), {}, clsid);
  return ok;
}

bool UnregisterInprocClass(const CoclassDesc& coclass, const QString& prog_id) {
  bool ok = registry::DeleteTree(QStringLiteral("CLSID\\%1").arg(FormatGuid(coclass.clsid)));
  // DeleteTree(prog_id) runs even when the CLSID removal failed. The result is true only when both
  // succeed.
  return registry::DeleteTree(prog_id) && ok;
}

}  // namespace parvex::com
