// libParvexKad.so driven through its exports, as the CAD host drives it.
#include <QWidget>

#include "ModuleFixture.h"
#include "host/HostTypes.h"
#include "plugin/com/Bstr.h"
#include "plugin/com/Registry.h"
#include "plugin/com/Variant.h"

using namespace parvex;
using namespace parvex::com;
using namespace parvex::plugin;
using parvex::plugin::testing::Exports;
using parvex::plugin::testing::ModuleTest;
using parvex::plugin::testing::NewParvexObj;

namespace {

// Every error source is expected to carry this ProgID.
const QString kProgId = QStringLiteral("ParvexKad.ParvexObj");
// The main window is found by this title.
const QString kCaption = QStringLiteral("Parvex--Kadastro Güncelleme");

// The value starts at the sentinel 123, so a call that succeeds without writing shows up as 123 in
// the caller's check.
VARIANT_BOOL Formavail(IParvexObj& object) {
  VARIANT_BOOL value = 123;
  EXPECT_EQ(object.formavail(&value), S_OK);
  return value;
}

// Returns the first top-level widget with that title, or nullptr when none is open.
QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowTitle() == kCaption) return w;
  }
  return nullptr;
}

// Separately created objects share the host references: what the first takes, the second releases.
TEST_F(ModuleTest, ObjectsShareOneSetOfHostReferences) {
  Attach();
  auto first = NewParvexObj();
  auto second = NewParvexObj();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());

  ASSERT_EQ(first->SetHost(VARIANT_TRUE), S_OK);
  ASSERT_EQ(first->SetLayer(VARIANT_TRUE), S_OK);
  ASSERT_EQ(first->setSelect(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(HoldsMain() && HoldsLayers() && HoldsMath() && HoldsSelection());

  // SetLayer(false) drops both the layer manager and the math object, which SetLayer(true) took
  // together, but leaves the main object.
  EXPECT_EQ(second->SetLayer(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(HoldsLayers());
  EXPECT_FALSE(HoldsMath());
  EXPECT_TRUE(HoldsMain());
  EXPECT_EQ(second->setSelect(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(HoldsSelection());
  EXPECT_EQ(second->SetHost(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(HoldsMain());
}

// 5, -2 and 1 all count as true, not just VARIANT_TRUE.
TEST_F(ModuleTest, AnyNonZeroWordBoolCountsAsTrue) {
  Attach();
  auto object = NewParvexObj();
  ASSERT_EQ(object->SetHost(5), S_OK);
  ASSERT_EQ(object->SetLayer(-2), S_OK);
  ASSERT_EQ(object->setSelect(1), S_OK);
  EXPECT_TRUE(HoldsMain() && HoldsLayers() && HoldsMath() && HoldsSelection());
}

// Without Attach no host class is registered, so SetHost fails. It leaves error information with
// the ProgID as source and the missing class named in the text.
TEST_F(ModuleTest, UnregisteredHostClassFailsWithErrorInformation) {
  // No host classes at all.
  auto object = NewParvexObj();
  EXPECT_EQ(object->SetHost(VARIANT_TRUE), REGDB_E_CLASSNOTREG);
  ErrorText error = TakeErrorText();
  EXPECT_EQ(error.source, kProgId);
  EXPECT_TRUE(error.description.contains(QStringLiteral("CoCadSObj")))
      << error.description.toStdString();

  // The object says it leaves error information for IParvexObj.
  auto support = object.As<ISupportErrorInfo>(IID_ISupportErrorInfo);
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IParvexObj), S_OK);

  // A success leaves none behind.
  Attach();
  // After Attach the call succeeds, and GetErrorInfo then finds nothing left (S_FALSE).
  EXPECT_EQ(object->setSelect(VARIANT_TRUE), S_OK);
  ComPtr<IErrorInfo> info;
  EXPECT_EQ(GetErrorInfo(0, info.Out()), S_FALSE);
}

TEST_F(ModuleTest, WhatIsDoneBeforeAFailureStaysDone) {
  // The main object stays held although asking it for its window handle failed.
  session_->Viewer().main_window_handle = []() -> int {
    throw host::HostError(QStringLiteral("Ana pencere bulunamadı"));
  };
  // The window-handle getter throws a HostError, which SetHost turns into E_UNEXPECTED with the
  // exception's text as description. The math class is left unregistered, so SetLayer fails after
  // taking the layer manager.
  Attach(/*main=*/true, /*layers=*/true, /*math=*/false);
  auto object = NewParvexObj();
  EXPECT_EQ(object->SetHost(VARIANT_TRUE), E_UNEXPECTED);
  ErrorText error = TakeErrorText();
  EXPECT_EQ(error.source, kProgId);
  EXPECT_EQ(error.description, QStringLiteral("Ana pencere bulunamadı"));
  EXPECT_TRUE(HoldsMain());

  // The layer manager stays held although the math object could not be created.
  EXPECT_EQ(object->SetLayer(VARIANT_TRUE), REGDB_E_CLASSNOTREG);
  // The description names the math class that could not be created.
  EXPECT_TRUE(TakeErrorText().description.contains(QStringLiteral("CoCadMath")));
  EXPECT_TRUE(HoldsLayers());
  EXPECT_FALSE(HoldsMath());
}

// formavail is false until ShowMyForm opens the window and true for every object while it is open.
// After a close it is false, and the host objects are released.
TEST_F(ModuleTest, FormavailFollowsTheMainWindow) {
  Attach();
  auto object = NewParvexObj();
  ASSERT_EQ(object->SetHost(VARIANT_TRUE), S_OK);
  ASSERT_EQ(object->SetLayer(VARIANT_TRUE), S_OK);
  ASSERT_EQ(object->setSelect(VARIANT_TRUE), S_OK);
  EXPECT_EQ(Formavail(*object), VARIANT_FALSE);

  DismissBoxes();  // what the window reports about the (empty) project list is not looked at here
  // If this fails, the error description is printed.
  ASSERT_EQ(object->ShowMyForm(), S_OK) << TakeErrorText().description.toStdString();
  EXPECT_EQ(Formavail(*object), VARIANT_TRUE);
  EXPECT_EQ(Formavail(*NewParvexObj()), VARIANT_TRUE);  // module-wide, not per object
  QWidget* window = MainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  // Pump posts a zero-delay timer so that ProcessMessages has an event to handle. With the window
  // open it returns S_OK and formavail stays true.
  EXPECT_EQ(Pump(*object), S_OK);
  EXPECT_EQ(Formavail(*object), VARIANT_TRUE);
  // An open window keeps the module from unloading.
  EXPECT_EQ(Exports().can_unload_now(), S_FALSE);

  // A second request while the window is open brings the same window forward.
  ASSERT_EQ(object->ShowMyForm(), S_OK);
  EXPECT_EQ(MainWindow(), window);

  // The pump after close() lets the close be handled; after it, formavail is false and no window
  // has the title.
  window->close();
  EXPECT_EQ(Pump(*object), S_OK);
  EXPECT_EQ(Formavail(*object), VARIANT_FALSE);
  EXPECT_EQ(MainWindow(), nullptr);
  // Closing released the host objects although the host did not call the setters.
  EXPECT_FALSE(HoldsMain() || HoldsLayers() || HoldsMath() || HoldsSelection());

  // Closing is final: the next request builds a new window.
  ASSERT_EQ(object->ShowMyForm(), S_OK);
  EXPECT_EQ(Formavail(*object), VARIANT_TRUE);
  ASSERT_NE(MainWindow(), nullptr);
  MainWindow()->close();
  EXPECT_EQ(Pump(*object), S_OK);
  EXPECT_EQ(Formavail(*object), VARIANT_FALSE);
}

// A null out pointer gives E_POINTER.
TEST_F(ModuleTest, FormavailRejectsANullPointer) {
  EXPECT_EQ(NewParvexObj()->formavail(nullptr), E_POINTER);
}

// ---- IDispatch --------------------------------------------------------------------------------

DISPID IdOf(IDispatch& dispatch, const char16_t* name, HRESULT expected = S_OK) {
  Bstr text{QString::fromUtf16(name)};
  LPOLESTR names[] = {text.Get()};
  DISPID id = 0;
  EXPECT_EQ(dispatch.GetIDsOfNames(GUID_NULL, names, 1, 1033, &id), expected);
  return id;
}

// The member ids are fixed, and lookup ignores case, as SETLAYER and FormAvail show. An unknown
// name gives DISP_E_UNKNOWNNAME with DISPID_UNKNOWN.
TEST_F(ModuleTest, DispatchNamesGiveTheMemberIds) {
  auto dispatch = NewParvexObj().As<IDispatch>(IID_IDispatch);
  ASSERT_TRUE(dispatch);
  const struct {
    const char16_t* name;
    DISPID id;
  } members[] = {{u"SetHost", 2},         {u"ShowMyForm", 4}, {u"formavail", 5},
                 {u"ProcessMessages", 6}, {u"SetLayer", 201}, {u"setSelect", 202},
                 {u"SETLAYER", 201},      {u"FormAvail", 5}};
  for (const auto& m : members) EXPECT_EQ(IdOf(*dispatch, m.name), m.id);
  EXPECT_EQ(IdOf(*dispatch, u"Kapat", DISP_E_UNKNOWNNAME), DISPID_UNKNOWN);

  Bstr method{QStringLiteral("SetHost")};
  Bstr param{QStringLiteral("yarat")};
  Bstr wrong{QStringLiteral("deger")};
  // Names after the first are parameter names of the first. "yarat" is known and gets id 0;
  // "deger" is not and gets DISPID_UNKNOWN. The call then reports DISP_E_UNKNOWNNAME but still
  // fills in the ids it knows.
  LPOLESTR names[] = {method.Get(), param.Get(), wrong.Get()};
  DISPID ids[3] = {};
  EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 3, 1033, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
}

// Callers give the arguments in declaration order. They are reversed, wrapped with no named
// arguments and invoked as a method into a Variant result. Each argument is cleared only after
// Invoke returns, and Invoke's result is passed back.
HRESULT Call(IDispatch& dispatch, DISPID id, std::vector<VARIANT> args,
             EXCEPINFO* exception = nullptr, UINT* arg_error = nullptr) {
  std::reverse(args.begin(), args.end());  // arguments travel last first
  DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
  Variant result;
  const HRESULT hr = dispatch.Invoke(id, GUID_NULL, 1033, DISPATCH_METHOD, &params, result.Get(),
                                     exception, arg_error);
  for (VARIANT& v : args) VariantClear(&v);
  return hr;
}

TEST_F(ModuleTest, DispatchInvokeCallsTheMethods) {
  Attach();
  auto dispatch = NewParvexObj().As<IDispatch>(IID_IDispatch);
  ASSERT_TRUE(dispatch);
  // SetLayer, called by the id it looked up, takes both the layer manager and the math object.
  EXPECT_EQ(Call(*dispatch, IdOf(*dispatch, u"SetLayer"), {MakeBool(true)}), S_OK);
  EXPECT_TRUE(HoldsLayers() && HoldsMath());
  // Id 2 is SetHost; a 32-bit integer 5 is accepted as true.
  EXPECT_EQ(Call(*dispatch, 2, {MakeI4(5)}), S_OK);
  EXPECT_TRUE(HoldsMain());
  EXPECT_EQ(Call(*dispatch, 201, {MakeBool(false)}), S_OK);
  EXPECT_FALSE(HoldsLayers());

  VARIANT_BOOL available = 7;
  // formavail (id 5) writes through the by-reference bool. The 7 becomes VARIANT_FALSE because no
  // window is open.
  EXPECT_EQ(Call(*dispatch, 5, {MakeBoolRef(&available)}), S_OK);
  EXPECT_EQ(available, VARIANT_FALSE);
}

// SetHost with no argument and ShowMyForm (id 4) with one give DISP_E_BADPARAMCOUNT. A string
// where a bool is needed gives DISP_E_TYPEMISMATCH and sets arg_error to the argument's index. Id
// 3 is no member, and named arguments are refused.
TEST_F(ModuleTest, DispatchInvokeChecksItsArguments) {
  auto dispatch = NewParvexObj().As<IDispatch>(IID_IDispatch);
  ASSERT_TRUE(dispatch);
  UINT arg_error = 99;
  EXPECT_EQ(Call(*dispatch, 2, {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(*dispatch, 4, {MakeBool(true)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(*dispatch, 2, {MakeBstr(QStringLiteral("evet"))}, nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  // arg_error goes from 99 to 0, the position of the string.
  EXPECT_EQ(arg_error, 0u);
  EXPECT_EQ(Call(*dispatch, 5, {MakeBool(true)}), DISP_E_TYPEMISMATCH);  // out needs a reference
  EXPECT_EQ(Call(*dispatch, 3, {}), DISP_E_MEMBERNOTFOUND);

  VARIANT arg = MakeBool(true);
  DISPID named = 0;
  DISPPARAMS with_name{&arg, &named, 1, 1};
  EXPECT_EQ(dispatch->Invoke(202, GUID_NULL, 1033, DISPATCH_METHOD, &with_name, nullptr, nullptr,
                             nullptr),
            DISP_E_NONAMEDARGS);
}

// With an EXCEPINFO, a failing method gives DISP_E_EXCEPTION and carries its own HRESULT in scode,
// the ProgID as source and a description naming the missing class. The caller frees both strings.
TEST_F(ModuleTest, DispatchInvokeReportsAFailureAsException) {
  auto dispatch = NewParvexObj().As<IDispatch>(IID_IDispatch);
  EXCEPINFO info{};
  EXPECT_EQ(Call(*dispatch, 202, {MakeBool(true)}, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, REGDB_E_CLASSNOTREG);
  EXPECT_EQ(FromBstr(info.bstrSource), kProgId);
  EXPECT_TRUE(FromBstr(info.bstrDescription).contains(QStringLiteral("CoCadSelectionSet")));
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  // Without an EXCEPINFO the method's own result comes back.
  EXPECT_EQ(Call(*dispatch, 202, {MakeBool(true)}), REGDB_E_CLASSNOTREG);
}

// ---- Exports ----------------------------------------------------------------------------------

TEST_F(ModuleTest, ClassObjectIsOnlyForParvexObj) {
  // Only CLSID_ParvexObj has a class object; for any other class out is cleared.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(Exports().get_class_object(&CLSID_CoCadSObj, &IID_IClassFactory, &out),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(Exports().get_class_object(&CLSID_ParvexObj, &IID_IClassFactory, factory.OutVoid()),
            S_OK);
  ComPtr<IUnknown> object;
  // A non-null outer object is refused. IID_ITParvexObj is accepted, but IClassFactory is not an
  // interface of the created object.
  EXPECT_EQ(factory->CreateInstance(factory.Get(), IID_IUnknown, object.OutVoid()),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITParvexObj, object.OutVoid()), S_OK);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, object.OutVoid()), E_NOINTERFACE);
}

// S_OK only while no object, factory or lock is alive. LockServer(1) keeps the answer S_FALSE
// after its factory is released.
TEST_F(ModuleTest, CanUnloadOnlyWhenNothingIsInUse) {
  EXPECT_EQ(Exports().can_unload_now(), S_OK);
  {
    auto object = NewParvexObj();
    EXPECT_EQ(Exports().can_unload_now(), S_FALSE);
  }
  EXPECT_EQ(Exports().can_unload_now(), S_OK);

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(Exports().get_class_object(&CLSID_ParvexObj, &IID_IClassFactory, factory.OutVoid()),
            S_OK);
  EXPECT_EQ(Exports().can_unload_now(), S_FALSE);  // the factory's code is in use
  factory->LockServer(1);
  factory.Reset();
  EXPECT_EQ(Exports().can_unload_now(), S_FALSE);
  // The lock taken through the released factory is dropped through one obtained again, and only
  // then can the module unload.
  ASSERT_EQ(Exports().get_class_object(&CLSID_ParvexObj, &IID_IClassFactory, factory.OutVoid()),
            S_OK);
  factory->LockServer(0);
  factory.Reset();
  EXPECT_EQ(Exports().can_unload_now(), S_OK);
}

// Registering writes the class, type library, interface and ProgID keys; unregistering removes all
// four.
TEST_F(ModuleTest, RegistrationWritesAndRemovesTheEntries) {
  const QString clsid = QStringLiteral("CLSID\\{9FACA62B-11D5-48D2-B4AD-13D74544FBD6}");
  const QString typelib = QStringLiteral("TypeLib\\{3D9E16D2-916B-40F7-AD71-69BA03DBC0B5}");
  const QString iface = QStringLiteral("Interface\\{2B8B712B-5288-4185-8C40-D47915AF7D0F}");
  // InprocServer32 is expected to hold the module's absolute path.
  const QString module_path = QFileInfo(QStringLiteral(PARVEX_MODULE_PATH)).absoluteFilePath();

  ASSERT_EQ(Exports().register_server(), S_OK);
  EXPECT_EQ(registry::Value(clsid + QStringLiteral("\\InprocServer32")), module_path);
  EXPECT_EQ(
      registry::Value(clsid + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
      QStringLiteral("Apartment"));
  EXPECT_EQ(registry::Value(clsid + QStringLiteral("\\ProgID")), kProgId);
  EXPECT_EQ(registry::Value(kProgId + QStringLiteral("\\CLSID")),
            QStringLiteral("{9FACA62B-11D5-48D2-B4AD-13D74544FBD6}"));
  EXPECT_EQ(registry::Value(typelib + QStringLiteral("\\1.0")),
            QStringLiteral("ParvexKad Library"));
  EXPECT_EQ(registry::Value(typelib + QStringLiteral("\\1.0\\409\\linux64")), module_path);
  EXPECT_EQ(registry::Value(iface), QStringLiteral("IParvexObj"));

  // A program that knows only the ProgID creates the object through the store; it is the same
  // loaded module, sharing the module-wide references.
  Attach();
  // The CLSID is read back from the ProgID key.
  const auto by_prog_id = ClsidFromProgId(kProgId);
  ASSERT_TRUE(by_prog_id.has_value());
  ComPtr<IParvexObj> object;
  ASSERT_EQ(CreateInstance(*by_prog_id, nullptr, IID_IParvexObj, object.OutVoid()), S_OK);
  ASSERT_EQ(object->SetLayer(VARIANT_TRUE), S_OK);
  // A separately made object releases what the store-created one took, so both live in the one
  // loaded module.
  EXPECT_EQ(NewParvexObj()->SetLayer(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(HoldsLayers());
  object.Reset();

  // Once unregistered, creation fails with REGDB_E_CLASSNOTREG even with the CLSID in hand.
  ASSERT_EQ(Exports().unregister_server(), S_OK);
  for (const QString& key : {clsid, typelib, iface, kProgId}) {
    EXPECT_FALSE(registry::KeyExists(key)) << key.toStdString();
  }
  EXPECT_EQ(CreateInstance(*by_prog_id, nullptr, IID_IParvexObj, object.OutVoid()),
            REGDB_E_CLASSNOTREG);
}

}  // namespace
