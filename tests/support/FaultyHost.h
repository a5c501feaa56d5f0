/*
 * Test doubles that make chosen host calls throw host::HostError. HostFaults counts calls by
 * method name and decides which call fails. FaultyLayerManager and FaultyHost wrap a real layer
 * manager or main object; each override first calls HostFaults::Check with its own method name and
 * then forwards, so a failing call never reaches the wrapped object. Several wrappers can share
 * one HostFaults, which they hold by reference, so it must outlive them. Its counts let tests both
 * inject failures and assert how many calls were made.
 */
#pragma once

#include <QHash>
#include <QString>
#include <utility>

#include "host/Host.h"

namespace parvex::testing {

/// Which host calls fail, for tests of the error paths. Calls are counted by method name;
/// `FailOn("CreateEnumSet", 3)` makes the third call of `CreateEnumSet` from now on (and only
/// that one) throw `host::HostError`, `FailAlways("FindLayer")` every call from now on.
class HostFaults {
 public:
  // Stores the absolute call number that must fail. With 16 CreateEnumSet calls counted,
  // FailOn("CreateEnumSet", 4) stores 20, so the fourth call from now throws. A later FailOn for
  // the same method replaces the earlier target.
  void FailOn(const QString& method, int call) { once_[method] = calls_.value(method) + call; }
  // Stays in force until Reset.
  void FailAlways(const QString& method) { always_.insert(method, true); }
  // Clears the counts as well as the faults, so later FailOn targets and Calls results count from
  // zero.
  void Reset() {
    once_.clear();
    always_.clear();
    calls_.clear();
  }
  /// Calls of a method so far, the failing one included.
  int Calls(const QString& method) const { return calls_.value(method); }

  /// Counts a call and throws when it is to fail.
  void Check(const QString& method) {
    // The call is counted before the decision, so a failing call is included in Calls and the
    // message reports its number.
    const int n = ++calls_[method];
    // An unset method reads as false and 0, and n is at least 1, so a method with no fault always
    // passes.
    if (always_.value(method) || once_.value(method, 0) == n) {
      throw host::HostError(QStringLiteral("simulated failure of %1 (call %2)").arg(method).arg(n));
    }
  }

 private:
  // Target call number per method; it is not removed after firing, but counts only rise, so it
  // matches once.
  QHash<QString, int> once_;
  QHash<QString, bool> always_;
  QHash<QString, int> calls_;
};

/// The layer manager of a drawing with the calls listed in a `HostFaults` failing.
class FaultyLayerManager : public host::CadLayerManagerMC {
 public:
  // inner receives every call that does not fail; faults is held by reference.
  FaultyLayerManager(host::Ref<host::CadLayerManagerMC> inner, HostFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}
  // Every override follows one pattern: Check with the method's own name, which may throw, then
  // forward the same arguments and return the inner result.
  int LayerCount() const override {
    faults_.Check(QStringLiteral("LayerCount"));
    return inner_->LayerCount();
  }
  int FindLayer(const QString& name) const override {
    faults_.Check(QStringLiteral("FindLayer"));
    return inner_->FindLayer(name);
  }
  host::Ref<host::Layer> GetLayer(int index) const override {
    faults_.Check(QStringLiteral("GetLayer"));
    return inner_->GetLayer(index);
  }
  int AddLayer(const QString& name, int colour) override {
    faults_.Check(QStringLiteral("AddLayer"));
    return inner_->AddLayer(name, colour);
  }
  void DeleteLayer(int index, int mode) override {
    faults_.Check(QStringLiteral("DeleteLayer"));
    inner_->DeleteLayer(index, mode);
  }

 private:
  host::Ref<host::CadLayerManagerMC> inner_;
  HostFaults& faults_;
};

/// The main object of a drawing with the calls listed in a `HostFaults` failing (names as in
/// `CadSObj`: "BeginObjectScan", "CreateEnumSet", "AddObject", ...).
class FaultyHost : public host::CadSObj {
 public:
  // Wraps the drawing's main object; tests pass it wherever a CadSObj is taken, so fault names
  // match these method names.
  FaultyHost(host::Ref<host::CadSObj> inner, HostFaults& faults)
      : inner_(std::move(inner)), faults_(faults) {}

  void BeginObjectScan(const host::Region* region, const host::EnumSetVariant& layers,
                       const host::EnumSetVariant& kinds) override {
    faults_.Check(QStringLiteral("BeginObjectScan"));
    inner_->BeginObjectScan(region, layers, kinds);
  }
  bool NextScanObject(host::ICadObj& holder) override {
    faults_.Check(QStringLiteral("NextScanObject"));
    return inner_->NextScanObject(holder);
  }
  int GetScanPosition() const override {
    faults_.Check(QStringLiteral("GetScanPosition"));
    return inner_->GetScanPosition();
  }
  void EndObjectScan() override {
    faults_.Check(QStringLiteral("EndObjectScan"));
    inner_->EndObjectScan();
  }
  host::Ref<host::ICadObj> CreateObjectHolder() override {
    faults_.Check(QStringLiteral("CreateObjectHolder"));
    return inner_->CreateObjectHolder();
  }
  void UpdateObject(int position, const host::ICadObj& object) override {
    faults_.Check(QStringLiteral("UpdateObject"));
    inner_->UpdateObject(position, object);
  }
  int AddObject(const host::ICadObj& object) override {
    faults_.Check(QStringLiteral("AddObject"));
    return inner_->AddObject(object);
  }
  void DeleteObject(int position, const host::ICadObj& object) override {
    faults_.Check(QStringLiteral("DeleteObject"));
    inner_->DeleteObject(position, object);
  }
  void MarkObject(const host::ICadObj& object, int mode) override {
    faults_.Check(QStringLiteral("MarkObject"));
    inner_->MarkObject(object, mode);
  }
  void RefreshView() override {
    faults_.Check(QStringLiteral("RefreshView"));
    inner_->RefreshView();
  }
  void StartCheck() override {
    faults_.Check(QStringLiteral("StartCheck"));
    inner_->StartCheck();
  }
  void ZoomToRegion(const host::Region& region, int mode) override {
    faults_.Check(QStringLiteral("ZoomToRegion"));
    inner_->ZoomToRegion(region, mode);
  }
  host::Ref<host::ICadCoor> CreateCoor(double y, double x, double z) override {
    faults_.Check(QStringLiteral("CreateCoor"));
    return inner_->CreateCoor(y, x, z);
  }
  host::Ref<host::ICadPline> CreatePline() override {
    faults_.Check(QStringLiteral("CreatePline"));
    return inner_->CreatePline();
  }
  host::Ref<host::Region> CreateRegion(double y1, double x1, double y2, double x2) override {
    faults_.Check(QStringLiteral("CreateRegion"));
    return inner_->CreateRegion(y1, x1, y2, x2);
  }
  host::Ref<host::Region> RegionAtPoint(const host::ICadCoor& point) override {
    faults_.Check(QStringLiteral("RegionAtPoint"));
    return inner_->RegionAtPoint(point);
  }
  // One full LayerSets build makes 16 calls here, which the build tests count.
  host::Ref<host::ICadEnumSet> CreateEnumSet() override {
    faults_.Check(QStringLiteral("CreateEnumSet"));
    return inner_->CreateEnumSet();
  }
  host::Ref<host::ICadComplexPoly> CreateComplexPoly() override {
    faults_.Check(QStringLiteral("CreateComplexPoly"));
    return inner_->CreateComplexPoly();
  }
  host::Ref<host::PieceList> CreatePieceList() override {
    faults_.Check(QStringLiteral("CreatePieceList"));
    return inner_->CreatePieceList();
  }
  host::Ref<host::PickHolder> CreatePickHolder() override {
    faults_.Check(QStringLiteral("CreatePickHolder"));
    return inner_->CreatePickHolder();
  }
  host::Ref<host::Selection> CreateSelection() override {
    faults_.Check(QStringLiteral("CreateSelection"));
    return inner_->CreateSelection();
  }
  host::Ref<host::ICadObj> CreatePoint(const host::ICadCoor& position, const QString& name,
                                       const QString& text2, int layer) override {
    faults_.Check(QStringLiteral("CreatePoint"));
    return inner_->CreatePoint(position, name, text2, layer);
  }
  host::Ref<host::ICadObj> CreateCircle(const host::ICadCoor& centre, double radius, int layer,
                                        int int_property, double real_property) override {
    faults_.Check(QStringLiteral("CreateCircle"));
    return inner_->CreateCircle(centre, radius, layer, int_property, real_property);
  }
  host::Ref<host::ICadObj> CreateText(const host::ICadCoor& position, const QString& text,
                                      double angle, double height, double width_factor,
                                      const QString& justification, int layer) override {
    faults_.Check(QStringLiteral("CreateText"));
    return inner_->CreateText(position, text, angle, height, width_factor, justification, layer);
  }
  host::Ref<host::ICadObj> CreatePolylineObject(const QString& name, int flags, double measure,
                                                int layer, int int_property, double real_property,
                                                const host::ICadPline& vertices) override {
    faults_.Check(QStringLiteral("CreatePolylineObject"));
    return inner_->CreatePolylineObject(name, flags, measure, layer, int_property, real_property,
                                        vertices);
  }
  int AddComplexPolyObject(host::ICadObj& object, const host::ICadComplexPoly& geometry) override {
    faults_.Check(QStringLiteral("AddComplexPolyObject"));
    return inner_->AddComplexPolyObject(object, geometry);
  }
  // Counted under the same name as FaultyLayerManager's AddLayer, so with both wrappers on one
  // HostFaults their calls share one count.
  int AddLayer(const QString& name, int colour) override {
    faults_.Check(QStringLiteral("AddLayer"));
    return inner_->AddLayer(name, colour);
  }
  QString GetLayerName(int layer) const override {
    faults_.Check(QStringLiteral("GetLayerName"));
    return inner_->GetLayerName(layer);
  }
  host::Ref<host::ICadPline> GetObjectOutline(const host::ICadObj& object) override {
    faults_.Check(QStringLiteral("GetObjectOutline"));
    return inner_->GetObjectOutline(object);
  }
  host::Ref<host::ICadCoor> GetTextPoint(const host::ICadObj& object) override {
    faults_.Check(QStringLiteral("GetTextPoint"));
    return inner_->GetTextPoint(object);
  }
  int CommonBoundary(const host::ICadObj& a, const host::ICadObj& b,
                     host::ICadPline& out) override {
    faults_.Check(QStringLiteral("CommonBoundary"));
    return inner_->CommonBoundary(a, b, out);
  }
  bool PickObject(const QString& prompt, int mode, const host::EnumSetVariant& kinds,
                  host::PickHolder& holder) override {
    faults_.Check(QStringLiteral("PickObject"));
    return inner_->PickObject(prompt, mode, kinds, holder);
  }
  int GetMainWindowHandle() override {
    faults_.Check(QStringLiteral("GetMainWindowHandle"));
    return inner_->GetMainWindowHandle();
  }
  void BeginProgress(int maximum, int a, int b, const QString& caption) override {
    faults_.Check(QStringLiteral("BeginProgress"));
    inner_->BeginProgress(maximum, a, b, caption);
  }
  void SetProgress(int position, const QString& caption) override {
    faults_.Check(QStringLiteral("SetProgress"));
    inner_->SetProgress(position, caption);
  }
  void SetProgressPosition(int position) override {
    faults_.Check(QStringLiteral("SetProgressPosition"));
    inner_->SetProgressPosition(position);
  }
  void EndProgress() override {
    faults_.Check(QStringLiteral("EndProgress"));
    inner_->EndProgress();
  }

 private:
  // Wrapped object that every override forwards to.
  host::Ref<host::CadSObj> inner_;
  HostFaults& faults_;
};

}  // namespace parvex::testing
