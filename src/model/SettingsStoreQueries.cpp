/*
 * Answers questions that need more than one setting, and makes the edits that must merge into a
 * stored list or map. The per-application lookups turn a key into an exception row and let that
 * row override the global setting. exceptionFor() serves the store's current list through the
 * cached exceptionIndex_, while exceptionIn() scans a list given by the caller; both pick the
 * first matching row. Edits copy the stored collection, change the copy and hand it back through
 * set().
 */
#include "model/ListTraits.h"
#include "model/SettingsStore.h"

#include "platform/ApplicationKey.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <algorithm>

namespace corvane {

std::optional<DeviceOverride> SettingsStore::override(const QString& deviceId) const {
  return deviceOverrides.entry(deviceId);
}

// Merges the profile's button mappings into the global list, whether or not a device is given; the
// device only adds a record of which profile it uses.
void SettingsStore::applyHardwareProfile(const MouseHardwareProfile& profile,
                                         const std::optional<QString>& deviceId) {
  using Traits = ListTraits<ButtonMapping>;
  for (const ButtonMapping& mapping : profile.defaultMappings) {
    // The list is read again on each pass, so two default mappings with the same identity end as
    // one row holding the later one.
    std::vector<ButtonMapping> list = buttonMappings();
    const QString slot = Traits::identity(mapping);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ButtonMapping& stored) { return Traits::identity(stored) == slot; });
    // Replacing in place keeps the row's position; mappings for slots the profile does not mention
    // stay untouched.
    if (it != list.end())
      *it = mapping;
    else
      list.push_back(mapping);
    buttonMappings.set(std::move(list));
  }
  if (!deviceId) return;
  // Starting from the stored override keeps its other fields; a device without one starts from a
  // default DeviceOverride.
  DeviceOverride updated = override(*deviceId).value_or(DeviceOverride{});
  updated.assignedProfileId = profile.id;
  updated.mmoKeypadEnabled = profile.isMMOKeypad;
  MapSetting<DeviceOverride>::Map map = deviceOverrides();
  map.insert(*deviceId, updated);
  deviceOverrides.set(map);
}

}  // namespace corvane

namespace corvane {

// The returned pointer leads into the list held by exceptionIndex_, so it must not be kept across
// a change of the exceptions: a later call would then replace that list. Null means no match or an
// empty key. The method updates the cache although it is const.
const AppException* SettingsStore::exceptionFor(const QString& key) const {
  if (key.isEmpty()) return nullptr;
  std::shared_ptr<const std::vector<AppException>> list = exceptions.shared();
  ExceptionIndex& index = exceptionIndex_;
  // The index owns a reference to the list it was built from, so that address cannot be reused by
  // a newer list and comparing pointers is enough to notice a change.
  if (index.list != list) {
    // The remembered key and result go too, since a row number means nothing in another list.
    index = ExceptionIndex{list, {}, {}, -1};
    for (int i = 0; i < static_cast<int>(list->size()); ++i) {
      for (const QString* field : {&(*list)[i].bundleIdentifier, &(*list)[i].appName}) {
        // Case-insensitive equality is equality of the case-folded texts.
        const QString folded = field->toCaseFolded();
        // The earliest row wins. If row 0 has the appName "Editor" and row 1 has "editor", both
        // fold to "editor" and the key "EDITOR" gives row 0.
        if (!index.firstMatch.contains(folded)) index.firstMatch.insert(folded, i);
      }
    }
  }
  if (list->empty()) return nullptr;
  // Repeated questions about one key skip folding and hashing. This test minds letter case, so
  // "editor" after "Editor" is looked up again, with the same outcome. A miss is remembered as -1.
  if (index.lastKey.isNull() || index.lastKey != key) {
    index.lastKey = key;
    index.lastResult = index.firstMatch.value(key.toCaseFolded(), -1);
  }
  return index.lastResult >= 0 ? &(*list)[index.lastResult] : nullptr;
}

// The pointer leads into the caller's list and lives no longer than that list does.
const AppException* SettingsStore::exceptionIn(const std::vector<AppException>& list, const QString& key) {
  if (key.isEmpty()) return nullptr;
  // The first row either of whose names matches, as the index above finds it.
  for (const AppException& exception : list)
    if (exception.bundleIdentifier.compare(key, Qt::CaseInsensitive) == 0 ||
        exception.appName.compare(key, Qt::CaseInsensitive) == 0)
      return &exception;
  return nullptr;
}

// Hands out a copy, so the result stays usable after the exceptions change.
std::optional<AppException> SettingsStore::findException(const QString& key) const {
  if (const AppException* exception = exceptionFor(key)) return *exception;
  return std::nullopt;
}

std::optional<FunctionKeyMapping> SettingsStore::findFunctionKeyMapping(const QString& key,
                                                                        int64_t functionKey,
                                                                        EventModifiers modifiers) const {
  // The temporary shared pointers last until the call returns, which keeps both lists alive while
  // they are searched; the result is copied out.
  return functionKeyMappingIn(*exceptions.shared(), *functionKeyMappings.shared(), functionKeysEnabled(), key,
                              functionKey, modifiers);
}

// Works from its arguments alone. It first settles whether function keys are on for the
// application, then looks in one list, the application's own or the global one, and does not mix
// the two.
std::optional<FunctionKeyMapping> SettingsStore::functionKeyMappingIn(
    const std::vector<AppException>& exceptions, const std::vector<FunctionKeyMapping>& global,
    bool functionKeysEnabled, const QString& key, int64_t functionKey, EventModifiers modifiers) {
  const AppException* exception = exceptionIn(exceptions, key);
  // An exception's own switch beats the global one in both directions: true turns the keys on
  // while they are globally off, and false turns them off while they are globally on.
  if (exception && exception->functionKeysEnabled.has_value()) {
    if (!*exception->functionKeysEnabled) return std::nullopt;
  } else if (!functionKeysEnabled) {
    return std::nullopt;
  }
  auto matches = [&](const FunctionKeyMapping& mapping) {
    // Modifiers must be exactly equal, so a mapping for a bare key does not answer when a modifier
    // is held.
    return mapping.functionKey == functionKey && mapping.modifiers.rawValue() == modifiers.rawValue();
  };
  // An application's own list, even an empty one, is its whole list, as the keyboard tab shows it;
  // only a missing list inherits the global one.
  if (exception && exception->functionKeyMappings) {
    for (const FunctionKeyMapping& mapping : *exception->functionKeyMappings) {
      if (!matches(mapping)) continue;
      // The first matching row decides. If it is disabled the search ends, even when a later row
      // for the same key is enabled.
      if (mapping.isEnabled) return mapping;
      return std::nullopt;
    }
    return std::nullopt;
  }
  // Here a disabled row is passed over, so an enabled duplicate further down can still match.
  for (const FunctionKeyMapping& mapping : global)
    if (mapping.isEnabled && matches(mapping)) return mapping;
  return std::nullopt;
}

// Rows are matched by id, so a renamed exception still replaces its old row. An unknown id goes to
// the end, where earlier rows with the same name win the lookups.
void SettingsStore::updateException(const AppException& exception) {
  std::vector<AppException> list = exceptions();
  auto it =
      std::find_if(list.begin(), list.end(), [&](const AppException& e) { return e.id == exception.id; });
  if (it != list.end())
    *it = exception;
  else
    list.push_back(exception);
  exceptions.set(std::move(list));
}

std::vector<RadialMenuItem> SettingsStore::activeRadialMenuItems() const {
  // A workspace given to the store takes precedence over the platform's.
  Workspace& workspace = workspace_ ? *workspace_ : Platform::current().workspace();
  QString key;
  if (const std::optional<RunningApplication> app = workspace.frontmostApplication())
    key = applicationKey(*app);
  // Without a frontmost application the key stays empty, exceptionFor() returns null and the
  // global items are used. An exception's item list counts even when it is empty.
  if (const AppException* exception = exceptionFor(key); exception && exception->radialMenuItems)
    return *exception->radialMenuItems;
  return radialMenuItems();
}

}  // namespace corvane
