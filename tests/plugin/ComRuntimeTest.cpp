// The COM-style runtime: identifiers, text, values, the class table, error information and the
// registration store.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>

#include "plugin/com/Bstr.h"
#include "plugin/com/ClassTable.h"
#include "plugin/com/ErrorInfo.h"
#include "plugin/com/Registry.h"
#include "plugin/com/Variant.h"

using namespace parvex::com;

namespace {

// Braces and hex digits of either case are accepted, while FormatGuid writes upper case, so a
// round trip normalises the case.
TEST(Guid, ParsesAndFormatsTheRegistryForm) {
  const auto guid = ParseGuid(QStringLiteral("{9faca62b-11D5-48d2-B4AD-13d74544FBD6}"));
  ASSERT_TRUE(guid.has_value());
  EXPECT_EQ(guid->Data1, 0x9FACA62Bu);
  EXPECT_EQ(guid->Data2, 0x11D5);
  EXPECT_EQ(guid->Data3, 0x48D2);
  // Data4 is compared byte by byte over its 8 entries.
  const std::uint8_t data4[8] = {0xB4, 0xAD, 0x13, 0xD7, 0x45, 0x44, 0xFB, 0xD6};
  EXPECT_TRUE(std::equal(data4, data4 + 8, guid->Data4));
  EXPECT_EQ(FormatGuid(*guid), QStringLiteral("{9FACA62B-11D5-48D2-B4AD-13D74544FBD6}"));
  EXPECT_EQ(FormatGuid(IID_IDispatch), QStringLiteral("{00020400-0000-0000-C000-000000000046}"));
  // The parsed optional compares equal to a plain GUID constant.
  EXPECT_EQ(ParseGuid(QStringLiteral("{00000001-0000-0000-C000-000000000046}")), IID_IClassFactory);
}

TEST(Guid, RejectsMalformedText) {
  // Each string breaks one rule: it is empty, has no braces, lacks the closing brace, has one
  // digit too many, uses a wrong separator, has a non-hex digit, or has a space in place of a
  // digit.
  for (const char* text :
       {"", "9FACA62B-11D5-48D2-B4AD-13D74544FBD6", "{9FACA62B-11D5-48D2-B4AD-13D74544FBD6",
        "{9FACA62B-11D5-48D2-B4AD-13D74544FBD6A}", "{9FACA62B-11D5-48D2-B4AD+13D74544FBD6}",
        "{9FACA62G-11D5-48D2-B4AD-13D74544FBD6}", "{9FACA62B-11D5-48D2-B4AD-13D74544FBD }"}) {
    EXPECT_FALSE(ParseGuid(QString::fromLatin1(text)).has_value()) << text;
  }
}

// Letters outside Latin-1 check that the length SysStringLen gives equals QString::size, both
// counted in UTF-16 units. A null BSTR has length 0 and converts to a null QString.
TEST(Bstr, KeepsTurkishTextAndItsLength) {
  const QString text = QStringLiteral("Şehir İçi Ğ ı");
  Bstr b(text);
  EXPECT_EQ(SysStringLen(b.Get()), static_cast<UINT>(text.size()));
  EXPECT_EQ(b.Text(), text);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(FromBstr(nullptr), QString());
}

// ReadBool treats any non-zero value as true, whether it is a bool, a 32-bit integer or a value
// held by reference. A string yields nullopt, meaning it is not read as a bool at all.
TEST(Variant, WordBoolIsTrueWhenNonZero) {
  VARIANT_BOOL five = 5;
  std::int32_t zero = 0;
  VARIANT by_ref_i4;
  VariantInit(&by_ref_i4);
  by_ref_i4.vt = VT_BYREF | VT_I4;
  by_ref_i4.plVal = &zero;
  // A bool holding 5 instead of the usual -1 must still read as true.
  VARIANT odd_bool = MakeBool(false);
  odd_bool.boolVal = 5;
  struct Case {
    VARIANT value;
    std::optional<bool> expected;
  } cases[] = {
      {MakeBool(true), true},   {odd_bool, true},
      {MakeBool(false), false}, {MakeI4(5), true},
      {MakeI4(0), false},       {MakeBoolRef(&five), true},
      {by_ref_i4, false},       {MakeBstr(QStringLiteral("x")), std::nullopt},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ReadBool(c.value), c.expected) << "vt " << c.value.vt;
    VariantClear(&c.value);
  }
}

// A class object counting what it made; lives on the stack of the test.
class CountingFactory final : public IClassFactory {
 public:
  // Only IUnknown and IClassFactory are answered, with this and one more reference. Anything else
  // clears *out and returns E_NOINTERFACE.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // These are plain counters that never delete, because the object lives on the test's stack. refs
  // starts at 1 for the test's own hold.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
    ++made;
    return QueryInterface(iid, out);
  }
  HRESULT LockServer(std::int32_t) override { return S_OK; }
  ULONG refs = 1;
  int made = 0;
};

const CLSID kTestClass = GuidFromString("{0A1B2C3D-0000-4000-8000-00000000BEEF}");

TEST(ClassTable, CreatesRegisteredClassesOnlyWhileRegistered) {
  QTemporaryDir config;
  // A fresh, empty registration store, so entries from other tests cannot make kTestClass resolve.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateInstance(kTestClass, nullptr, IID_IUnknown, &out), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);

  CountingFactory first;
  CountingFactory second;
  DWORD first_cookie = 0;
  DWORD second_cookie = 0;
  ASSERT_EQ(RegisterClassObject(kTestClass, &first, &first_cookie), S_OK);
  ASSERT_EQ(RegisterClassObject(kTestClass, &second, &second_cookie), S_OK);
  // The count went from 1 to 2 when the class was registered.
  EXPECT_EQ(first.refs, 2u);  // the table keeps a reference

  ComPtr<IUnknown> object;
  // Both registrations are live at this point.
  ASSERT_EQ(CreateInstance(kTestClass, nullptr, IID_IUnknown, object.OutVoid()), S_OK);
  EXPECT_EQ(second.made, 1);  // the later registration hides the earlier one
  object.Reset();
  // Passing an outer object is refused.
  EXPECT_EQ(CreateInstance(kTestClass, &first, IID_IUnknown, object.OutVoid()),
            CLASS_E_NOAGGREGATION);

  // Revoking the later cookie uncovers the earlier registration, so the next creation is counted
  // in first.made.
  EXPECT_EQ(RevokeClassObject(second_cookie), S_OK);
  ASSERT_EQ(CreateInstance(kTestClass, nullptr, IID_IUnknown, object.OutVoid()), S_OK);
  EXPECT_EQ(first.made, 1);
  object.Reset();
  EXPECT_EQ(RevokeClassObject(first_cookie), S_OK);
  // A cookie is valid only once; revoking it again gives E_INVALIDARG.
  EXPECT_EQ(RevokeClassObject(first_cookie), E_INVALIDARG);
  // After both revokes each factory is back to the test's single reference, so the table has given
  // back every reference it took.
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(second.refs, 1u);
  EXPECT_EQ(CreateInstance(kTestClass, nullptr, IID_IUnknown, object.OutVoid()),
            REGDB_E_CLASSNOTREG);
}

// The class is only recorded in the store, with InprocServer32 pointing at a file that does not
// exist. Creation reports CO_E_DLLNOTFOUND, and the error text names the file.
TEST(ClassTable, ClassRecordedWithAMissingModuleFailsClearly) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  // The empty value name {} writes the key's default value.
  ASSERT_TRUE(
      registry::SetValue(QStringLiteral("CLSID\\%1\\InprocServer32").arg(FormatGuid(kTestClass)),
                         {}, config.filePath(QStringLiteral("libMissing.so"))));
  ComPtr<IUnknown> object;
  EXPECT_EQ(CreateInstance(kTestClass, nullptr, IID_IUnknown, object.OutVoid()), CO_E_DLLNOTFOUND);
  EXPECT_TRUE(TakeErrorText().description.contains(QStringLiteral("libMissing.so")));
}

// Error information set on one thread is not visible from another. TakeErrorText reads and clears
// it, so a later GetErrorInfo returns S_FALSE and no object.
TEST(ErrorInfo, IsKeptPerThreadAndTakenOnce) {
  SetErrorInfo(0, CreateErrorInfo(QStringLiteral("Kaynak"), QStringLiteral("Açıklama")).Get());
  ErrorText other_thread;
  // join waits for the other thread before its result is checked.
  std::thread([&] { other_thread = TakeErrorText(); }).join();
  EXPECT_TRUE(other_thread.description.isEmpty());

  const ErrorText text = TakeErrorText();
  EXPECT_EQ(text.source, QStringLiteral("Kaynak"));
  EXPECT_EQ(text.description, QStringLiteral("Açıklama"));
  ComPtr<IErrorInfo> none;
  EXPECT_EQ(GetErrorInfo(0, none.Out()), S_FALSE);
  EXPECT_FALSE(none);
}

// The store is the file parvex/registry.ini under XDG_CONFIG_HOME.
TEST(Registry, StoresKeysInTheUsersConfigurationFolder) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  EXPECT_EQ(registry::StoreFile(), config.filePath(QStringLiteral("parvex/registry.ini")));

  const QString key = QStringLiteral("CLSID\\{9FACA62B-11D5-48D2-B4AD-13D74544FBD6}");
  // Three entries are written: a default value, a named value in a subkey, and an unrelated key.
  ASSERT_TRUE(registry::SetValue(key, {}, QStringLiteral("ParvexObj Object")));
  ASSERT_TRUE(registry::SetValue(key + QStringLiteral("\\InprocServer32"),
                                 QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")));
  ASSERT_TRUE(registry::SetValue(QStringLiteral("Other"), {}, QStringLiteral("kept")));
  EXPECT_TRUE(QFile::exists(registry::StoreFile()));
  EXPECT_EQ(registry::Value(key), QStringLiteral("ParvexObj Object"));
  EXPECT_EQ(
      registry::Value(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
      QStringLiteral("Apartment"));
  // InprocServer32 holds only a named value, so its default value is absent.
  EXPECT_FALSE(registry::Value(key + QStringLiteral("\\InprocServer32")).has_value());
  // SubKeys lists only the direct children, by their last path part.
  EXPECT_EQ(registry::SubKeys(key), QStringList{QStringLiteral("InprocServer32")});

  // DeleteTree removes the key, its subkeys and their values, and leaves the unrelated key in
  // place.
  ASSERT_TRUE(registry::DeleteTree(key));
  EXPECT_FALSE(registry::KeyExists(key));
  EXPECT_FALSE(
      registry::Value(key + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"))
          .has_value());
  EXPECT_EQ(registry::Value(QStringLiteral("Other")), QStringLiteral("kept"));
}

}  // namespace
