#pragma once

#include <QString>
#include <stdexcept>

#include "cadastre/OperationRegistry.h"

namespace parvex::testing {

/// The operation of a command-line name. \throws std::logic_error when there is none.
inline const cadastre::Operation& OperationNamed(const char* name) {
  const cadastre::Operation* operation = cadastre::FindOperation(QString::fromLatin1(name));
  if (operation == nullptr) throw std::logic_error(std::string("no operation ") + name);
  return *operation;
}

/// Runs an operation as its window button does.
inline void PressButton(const char* name, settings::ModuleContext& context) {
  OperationNamed(name).RunButton(context);
}

/// Runs an operation as its step of the batch does.
inline void RunBatchStep(const char* name, settings::ModuleContext& context) {
  OperationNamed(name).RunBatchStep(context);
}

}  // namespace parvex::testing
