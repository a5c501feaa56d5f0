/*
 * Keeps a tree of keys with named text values in one INI file through QSettings. Backslash key
 * paths become slash-separated groups, and each value is an entry in its group, with the empty
 * name stored as "@". Every call opens the file afresh, so nothing is held between calls. Writes
 * are synced at once and report the file status.
 */
#include "plugin/com/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace parvex::com::registry {
namespace {

// The default value of a key is stored under this name, as in registry export files.
const QString kDefaultName = QStringLiteral("@");

QString GroupOf(const QString& key) {
  QString group = key;
  // QSettings separates groups with '/'. "A\B\" becomes "A/B" once the trailing separators are
  // chopped, so "A\B\" and "A\B" name one group.
  group.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (group.endsWith(QLatin1Char('/'))) group.chop(1);
  return group;
}

QString EntryOf(const QString& key, const QString& name) {
  // Key "CLSID\{x}" with an empty name gives entry "CLSID/{x}/@".
  return GroupOf(key) + QLatin1Char('/') + (name.isEmpty() ? kDefaultName : name);
}

QSettings OpenStore() { return QSettings(StoreFile(), QSettings::IniFormat); }

bool Commit(QSettings& settings) {
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace

QString StoreFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/parvex/registry.ini");
}

bool SetValue(const QString& key, const QString& name, const QString& value) {
  // The store's folder is created first. If that fails, nothing is written.
  if (!QDir().mkpath(QFileInfo(StoreFile()).absolutePath())) return false;
  QSettings settings = OpenStore();
  settings.setValue(EntryOf(key, name), value);
  return Commit(settings);
}

std::optional<QString> Value(const QString& key, const QString& name) {
  QSettings settings = OpenStore();
  const QVariant value = settings.value(EntryOf(key, name));
  if (!value.isValid()) return std::nullopt;
  return value.toString();
}

bool KeyExists(const QString& key) {
  QSettings settings = OpenStore();
  settings.beginGroup(GroupOf(key));
  // allKeys also lists entries in subgroups, so a key that holds only sub-keys still counts as
  // existing.
  return !settings.allKeys().isEmpty();
}

QStringList SubKeys(const QString& key) {
  QSettings settings = OpenStore();
  settings.beginGroup(GroupOf(key));
  return settings.childGroups();
}

bool DeleteTree(const QString& key) {
  // With no file there is nothing to remove, so this succeeds without opening the store.
  if (!QFileInfo::exists(StoreFile())) return true;
  QSettings settings = OpenStore();
  settings.remove(GroupOf(key));
  return Commit(settings);
}

}  // namespace parvex::com::registry
