/*
 * Finds the module library and runs it over an open drawing through a COM-style interface.
 * LocatePluginModule checks the environment variable first, then the program's folder, then a
 * build path. RunPlugin registers host classes that hand out the session's objects, gets the class
 * factory from the library and creates the module object. It then switches the object on, shows
 * its form and pumps its messages until the form reports it is gone, and switches it off again.
 * Failure turns each failed call into text, and only the first is kept in the outcome.
 */
#include "PluginLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "drawing/DrawingSession.h"
#include "plugin/IParvexObj.h"
#include "plugin/coclasses/HostClasses.h"
#include "plugin/com/ClassTable.h"
#include "plugin/com/ComError.h"
#include "plugin/com/ErrorInfo.h"

namespace parvex::desktop {

namespace {

/// The failure of one step, with the module's error description when it left one.
QString Failure(const QString& step, com::HRESULT hr) {
  // Reads the error description the module left for the failed call; an empty description adds
  // nothing to the text.
  const com::ErrorText detail = com::TakeErrorText();
  QString text =
      QCoreApplication::translate("RunPlugin", "%1 failed (%2)").arg(step, com::FormatHresult(hr));
  if (!detail.description.isEmpty()) text += QStringLiteral(":\n") + detail.description;
  return text;
}

}  // namespace

QString LocatePluginModule() {
  const QByteArray from_environment = qgetenv("PARVEX_PLUGIN");
  if (!from_environment.isEmpty()) {
    // Named on purpose: reported as missing rather than replaced by another copy.
    return QFileInfo(QFile::decodeName(from_environment)).absoluteFilePath();
  }
  const QString name = QString::fromLatin1(kPluginFileName);
  const QDir program(QCoreApplication::applicationDirPath());
  // Beside the program first, then in ../lib relative to it; the first existing file wins.
  for (const QString& candidate :
       {program.filePath(name), program.filePath(QStringLiteral("../lib/") + name)}) {
    if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
  }
#ifdef PARVEX_PLUGIN_BUILD_PATH
  const QString built = QStringLiteral(PARVEX_PLUGIN_BUILD_PATH);
  if (QFileInfo::exists(built)) return built;
#endif
  return {};
}

PluginOutcome RunPlugin(const std::shared_ptr<drawing::DrawingSession>& session,
                        const QString& module_path, const std::function<void()>& after_show) {
  PluginOutcome outcome;
  auto fail = [&outcome](const QString& text) {
    if (outcome.ok) outcome.error = text;  // the first failure is the one to report
    outcome.ok = false;
  };
  if (!session) {
    fail(QCoreApplication::translate("RunPlugin", "No drawing is open"));
    return outcome;
  }
  if (module_path.isEmpty() || !QFileInfo::exists(module_path)) {
    fail(QCoreApplication::translate("RunPlugin", "The module library %1 was not found%2")
             .arg(module_path.isEmpty() ? QString::fromLatin1(kPluginFileName) : module_path,
                  module_path.isEmpty()
                      ? QCoreApplication::translate("RunPlugin", " (set PARVEX_PLUGIN to its path)")
                      : QString()));
    return outcome;
  }

  std::unique_ptr<plugin::HostClassRegistration> registration;
  try {
    // The makers capture the shared session, so it stays alive as long as the registration, which
    // is destroyed when this function returns.
    registration =
        std::make_unique<plugin::HostClassRegistration>(plugin::HostClassRegistration::Makers{
            [session] { return session->Main(); }, [session] { return session->Layers(); },
            [session] { return session->Math(); }, [session] { return session->SelectionSet(); }});
  } catch (const com::ComError& e) {
    fail(e.Message());
    return outcome;
  }

  // Clears error info before loading, so a description read by Failure comes from these calls
  // rather than an earlier one.
  com::SetErrorInfo(0, nullptr);
  com::ComPtr<com::IClassFactory> factory;
  com::HRESULT hr = com::GetClassObjectFromModule(module_path, plugin::CLSID_ParvexObj,
                                                  com::IID_IClassFactory, factory.OutVoid());
  if (com::Failed(hr)) {
    fail(Failure(QCoreApplication::translate("RunPlugin", "Loading %1").arg(module_path), hr));
    return outcome;
  }
  com::ComPtr<plugin::IParvexObj> object;
  hr = factory->CreateInstance(nullptr, plugin::IID_IParvexObj, object.OutVoid());
  if (com::Failed(hr)) {
    fail(Failure(QStringLiteral("Creating ParvexObj"), hr));
    return outcome;
  }
  // The factory is needed only to create the object and is released at once.
  factory.Reset();

  auto step = [&](const char* name, com::HRESULT result) {
    if (com::Failed(result)) fail(Failure(QString::fromLatin1(name), result));
    return com::Succeeded(result);
  };
  // The && chain stops at the first failing call, so the form is shown only after all three
  // setters succeed.
  if (step("SetHost(true)", object->SetHost(com::VARIANT_TRUE)) &&
      step("SetLayer(true)", object->SetLayer(com::VARIANT_TRUE)) &&
      step("setSelect(true)", object->setSelect(com::VARIANT_TRUE)) &&
      step("ShowMyForm", object->ShowMyForm())) {
    if (after_show) after_show();
    com::VARIANT_BOOL available = com::VARIANT_FALSE;
    // Ends when the form reports it is gone or when formavail itself fails; a failing
    // ProcessMessages also ends it.
    while (step("formavail", object->formavail(&available)) && available != 0) {
      if (!step("ProcessMessages", object->ProcessMessages())) break;
    }
  }
  // Switched off whether or not the form ran; a failure here is recorded only if nothing failed
  // before it.
  step("SetHost(false)", object->SetHost(com::VARIANT_FALSE));
  step("SetLayer(false)", object->SetLayer(com::VARIANT_FALSE));
  step("setSelect(false)", object->setSelect(com::VARIANT_FALSE));
  return outcome;
}

}  // namespace parvex::desktop
