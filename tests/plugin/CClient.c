/* A host written in plain C: loads libParvexKad.so, takes its exports and drives ParvexObj through
 * the function tables alone. Declares the binary layout itself, so it fails when the module's
 * layout differs. Exits 0 when every check holds. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <uchar.h>

/* HRESULT, VARIANT_BOOL and the structs below are declared again with fixed-width types, so this
   host needs none of the module's headers. Only the checks at run time tie these declarations to
   the module's real ones. */
typedef int32_t HRESULT;
typedef int16_t VARIANT_BOOL;
typedef struct {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;

/* A 2-byte type tag and three 2-byte reserved words fill 8 bytes. The union's two-pointer pad
   member makes the union 16 bytes on a 64-bit target, so the struct is 24 bytes. */
typedef struct {
  uint16_t vt;
  uint16_t r1, r2, r3;
  union {
    int32_t lVal;
    VARIANT_BOOL boolVal;
    VARIANT_BOOL* pboolVal;
    void* pad[2];
  } u;
} VARIANT;

/* Two pointers and then two 32-bit counts, 24 bytes on a 64-bit target. rgvarg points at cArgs
   values and rgdispidNamedArgs at cNamedArgs ids. */
typedef struct {
  VARIANT* rgvarg;
  int32_t* rgdispidNamedArgs;
  uint32_t cArgs;
  uint32_t cNamedArgs;
} DISPPARAMS;

typedef struct IParvexObj IParvexObj;
/* The module reads these pointers by position. The order has to stay IUnknown's three slots, then
   IDispatch's four, then the object's own six, and moving or adding one sends every later call to
   the wrong function. Each slot takes the object as its first argument, in place of C++'s hidden
   this. */
typedef struct {
  HRESULT (*QueryInterface)(IParvexObj*, const GUID*, void**);
  uint32_t (*AddRef)(IParvexObj*);
  uint32_t (*Release)(IParvexObj*);
  HRESULT (*GetTypeInfoCount)(IParvexObj*, uint32_t*);
  HRESULT (*GetTypeInfo)(IParvexObj*, uint32_t, uint32_t, void**);
  HRESULT (*GetIDsOfNames)(IParvexObj*, const GUID*, char16_t**, uint32_t, uint32_t, int32_t*);
  HRESULT(*Invoke)
  (IParvexObj*, int32_t, const GUID*, uint32_t, uint16_t, DISPPARAMS*, VARIANT*, void*, uint32_t*);
  HRESULT (*SetHost)(IParvexObj*, VARIANT_BOOL);
  HRESULT (*ShowMyForm)(IParvexObj*);
  HRESULT (*formavail)(IParvexObj*, VARIANT_BOOL*);
  HRESULT (*ProcessMessages)(IParvexObj*);
  HRESULT (*SetLayer)(IParvexObj*, VARIANT_BOOL);
  HRESULT (*setSelect)(IParvexObj*, VARIANT_BOOL);
} IParvexObjVtbl;
/* The object is seen only as a pointer to its table, so every call is written as
   obj->lpVtbl->Method(obj, ...). */
struct IParvexObj {
  const IParvexObjVtbl* lpVtbl;
};

typedef struct IClassFactory IClassFactory;
/* The factory's table holds IUnknown's three slots, then CreateInstance and LockServer. */
typedef struct {
  HRESULT (*QueryInterface)(IClassFactory*, const GUID*, void**);
  uint32_t (*AddRef)(IClassFactory*);
  uint32_t (*Release)(IClassFactory*);
  HRESULT (*CreateInstance)(IClassFactory*, void*, const GUID*, void**);
  HRESULT (*LockServer)(IClassFactory*, int32_t);
} IClassFactoryVtbl;
struct IClassFactory {
  const IClassFactoryVtbl* lpVtbl;
};

static const GUID CLSID_ParvexObj = {
    0x9FACA62B, 0x11D5, 0x48D2, {0xB4, 0xAD, 0x13, 0xD7, 0x45, 0x44, 0xFB, 0xD6}};
static const GUID IID_IParvexObj = {
    0x2B8B712B, 0x5288, 0x4185, {0x8C, 0x40, 0xD4, 0x79, 0x15, 0xAF, 0x7D, 0x0F}};
static const GUID IID_IClassFactory = {0x00000001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID IID_IDispatch = {0x00020400, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
static const GUID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#define VT_BOOL 11
#define VT_BYREF 0x4000

/* CHECK prints the file, the line and the text of the condition, then carries on. One run
   therefore lists every failed check, and main turns the count into the exit status. */
static int failures = 0;
#define CHECK(cond)                                                      \
  do {                                                                   \
    if (!(cond)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                        \
    }                                                                    \
  } while (0)

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s path/to/libParvexKad.so\n", argv[0]);
    return 2;
  }
  /* RTLD_NOW resolves all of the module's symbols at load, so a missing dependency fails here with
     dlerror's text and not at the first call. */
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  HRESULT (*get_class_object)(const GUID*, const GUID*, void**) = NULL;
  HRESULT (*can_unload_now)(void) = NULL;
  /* POSIX's way of taking a function from dlsym. */
  *(void**)(&get_class_object) = dlsym(module, "DllGetClassObject");
  *(void**)(&can_unload_now) = dlsym(module, "DllCanUnloadNow");
  CHECK(get_class_object != NULL && can_unload_now != NULL);
  /* The registration exports are only looked up, never called, so this run leaves the registration
     store as it was. */
  CHECK(dlsym(module, "DllRegisterServer") != NULL && dlsym(module, "DllUnregisterServer") != NULL);
  if (!get_class_object || !can_unload_now) return 1;

  IClassFactory* factory = NULL;
  /* The factory comes back through the out pointer; if it stays NULL, the next line stops the run
     after CHECK has reported. */
  CHECK(get_class_object(&CLSID_ParvexObj, &IID_IClassFactory, (void**)&factory) == S_OK);
  if (!factory) return 1;
  IParvexObj* obj = NULL;
  CHECK(factory->lpVtbl->CreateInstance(factory, NULL, &IID_IParvexObj, (void**)&obj) == S_OK);
  /* The factory is released as soon as one object exists; obj holds its own reference. */
  factory->lpVtbl->Release(factory);
  if (!obj) return 1;
  CHECK(can_unload_now() == S_FALSE);

  /* Own slots in table order. */
  VARIANT_BOOL avail = 99;
  /* 99 is a sentinel, so the check passes only if formavail writes 0 over it. */
  CHECK(obj->lpVtbl->formavail(obj, &avail) == S_OK && avail == 0);
  CHECK(obj->lpVtbl->SetHost(obj, -1) == REGDB_E_CLASSNOTREG); /* no host classes here */
  /* Any non-zero value asks to attach, so 5 and 1 fail like -1 did. */
  CHECK(obj->lpVtbl->SetLayer(obj, 5) == REGDB_E_CLASSNOTREG);
  CHECK(obj->lpVtbl->setSelect(obj, 1) == REGDB_E_CLASSNOTREG);
  /* 0 only releases and needs no host class, so it succeeds. */
  CHECK(obj->lpVtbl->SetHost(obj, 0) == S_OK);
  CHECK(obj->lpVtbl->ProcessMessages(obj) == CO_E_NOTINITIALIZED); /* no application */

  /* IDispatch slots, by name. */
  IParvexObj* disp = NULL;
  CHECK(obj->lpVtbl->QueryInterface(obj, &IID_IDispatch, (void**)&disp) == S_OK && disp != NULL);
  if (disp) {
    /* 7 is a sentinel; only the result code of the call is checked. */
    uint32_t count = 7;
    CHECK(disp->lpVtbl->GetTypeInfoCount(disp, &count) == S_OK);
    /* Names are passed as UTF-16 strings; here one name is given, with a count of 1. */
    char16_t name[] = u"formavail";
    char16_t* names[] = {name};
    int32_t id = 0;
    CHECK(disp->lpVtbl->GetIDsOfNames(disp, &IID_NULL, names, 1, 1033, &id) == S_OK && id == 5);
    char16_t layer_name[] = u"setLayer";
    names[0] = layer_name;
    /* "setLayer" differs in case from the SetLayer slot and still maps to 201. */
    CHECK(disp->lpVtbl->GetIDsOfNames(disp, &IID_NULL, names, 1, 1033, &id) == S_OK && id == 201);

    VARIANT_BOOL value = 99;
    VARIANT arg;
    /* Zeroing the reserved words and the union first leaves only vt and the pointer carrying data. */
    memset(&arg, 0, sizeof arg);
    /* The by-reference flag makes the argument an out value: the module writes through pboolVal
       into value, not into the VARIANT. */
    arg.vt = VT_BYREF | VT_BOOL;
    arg.u.pboolVal = &value;
    DISPPARAMS params = {&arg, NULL, 1, 0};
    CHECK(disp->lpVtbl->Invoke(disp, 5, &IID_NULL, 1033, 1, &params, NULL, NULL, NULL) == S_OK);
    CHECK(value == 0);
    disp->lpVtbl->Release(disp);
  }

  /* The sizes assume 64-bit pointers. The check runs last, so the calls above have already
     reported. */
  CHECK(sizeof(VARIANT) == 24 && sizeof(GUID) == 16 && sizeof(DISPPARAMS) == 24);
  CHECK(obj->lpVtbl->Release(obj) == 0);
  CHECK(can_unload_now() == S_OK);
  if (failures == 0) printf("C host: all checks passed\n");
  /* The exit status is 0 when every check held and 1 otherwise; 2 was used earlier for wrong
     usage. */
  return failures == 0 ? 0 : 1;
}
