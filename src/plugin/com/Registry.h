#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "plugin/com/ComExport.h"

/// \file
/// The registration store: a tree of keys holding named text values, kept in the file
/// `parvex/registry.ini` of the user's configuration folder (`$XDG_CONFIG_HOME`, usually
/// `~/.config`). Keys are written with backslashes ("CLSID\{...}\InprocServer32"); the empty
/// name is a key's default value. Modules record their classes here and programs find them here.
namespace parvex::com::registry {

/// Path of the file the store lives in.
PARVEX_COM_API QString StoreFile();

/// Sets a value, creating the key; false when the file cannot be written.
PARVEX_COM_API bool SetValue(const QString& key, const QString& name, const QString& value);

/// A value, empty when the key or the name does not exist.
PARVEX_COM_API std::optional<QString> Value(const QString& key, const QString& name = {});

/// True when the key holds a value or has sub-keys.
PARVEX_COM_API bool KeyExists(const QString& key);

/// Names of the direct sub-keys.
PARVEX_COM_API QStringList SubKeys(const QString& key);

/// Removes a key with all its values and sub-keys; true also when it did not exist, false when
/// the file cannot be written.
PARVEX_COM_API bool DeleteTree(const QString& key);

}  // namespace parvex::com::registry
