/*
 * Turns a plugin's contents into settings and undoes that again. The two public overrides run
 * apply() or revert() and report a refusal; both split on isGlobal(). On the global path a
 * snapshot goes into the user defaults before the first setting is written and is removed as the
 * last step of a revert, so its presence marks the plugin as applied. The per-application path
 * edits a copy of one exception record and hands it to the store when it is complete. Both paths
 * translate shortcuts and system actions through resolveAction().
 */
#include "plugins/PluginSettingsApplier.h"

#include "platform/ConsoleLine.h"

#include "model/DiagnosticLogger.h"
#include "model/KeyShortcutParser.h"
#include "model/ReferenceDate.h"
#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "plugins/GlobalSettingsSnapshot.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace corvane {

namespace {

// Slice order is kept. Each item gets a fresh id, so applying the same plugin twice gives items
// with different ids.
std::vector<RadialMenuItem> convertSlices(const std::vector<PluginRadialSlice>& slices) {
  std::vector<RadialMenuItem> items;
  items.reserve(slices.size());
  for (const PluginRadialSlice& slice : slices) {
    items.push_back(RadialMenuItem{QUuid::createUuid(), slice.label, slice.systemImage,
                                   PluginSettingsApplier::resolveAction(slice.shortcut, slice.systemAction),
                                   slice.colorHex});
  }
  return items;
}

// The mapping's own id and action play no part: the same button with and without a modifier makes
// two slots, while a second action for the same button, trigger and modifiers belongs to the first
// slot.
bool sameSlot(const ButtonEvent& a, const ButtonEvent& b) {
  return a.buttonNumber == b.buttonNumber && a.trigger == b.trigger && a.modifiers == b.modifiers;
}

void report(const QString& problem) {
  ConsoleLine::write(QStringLiteral("[Corvane] ") + problem);
  DiagnosticLogger::shared().logError(QStringLiteral("Plugins"), problem);
}

}  // namespace

// Only references are kept, so the store and the clock must outlive the applier.
PluginSettingsApplier::PluginSettingsApplier(SettingsStore& store, const Clock& clock)
    : store_(store), clock_(clock) {}

PluginSettingsApplier& PluginSettingsApplier::shared() {
  static PluginSettingsApplier applier(SettingsStore::shared(), Platform::current().clock());
  return applier;
}

// Snapshots outlast a run under this name. With another prefix, a plugin applied earlier would
// look as if it had never been applied, and its revert would do nothing.
QString PluginSettingsApplier::snapshotKey(const QString& pluginId) {
  return QStringLiteral("globalSnapshot_") + pluginId;
}

// A shortcut that does not parse falls through to the system action instead of ending the search.
// When neither can be read the caller still gets an action, so the slot or slice is written and
// does nothing.
ButtonAction PluginSettingsApplier::resolveAction(const std::optional<QString>& shortcut,
                                                  const std::optional<QString>& systemAction) {
  if (shortcut) {
    if (std::optional<KeyShortcut> parsed = KeyShortcutParser::parse(*shortcut))
      return ButtonAction::keyboardShortcut(*parsed);
  }
  if (systemAction) {
    if (std::optional<SystemAction> action = fromString<SystemAction>(*systemAction))
      return ButtonAction::systemAction(*action);
  }
  return ButtonAction::doNothing();
}

// The interface returns nothing, so the reason for a refusal would be lost here if it were not
// reported.
void PluginSettingsApplier::applyPluginToSettings(const CorvPlugin& plugin) {
  if (std::optional<QString> problem = apply(plugin)) report(*problem);
}

void PluginSettingsApplier::revertPluginFromSettings(const CorvPlugin& plugin) {
  if (std::optional<QString> problem = revert(plugin)) report(*problem);
}

// Only the global path can refuse, since it alone depends on a snapshot.
std::optional<QString> PluginSettingsApplier::apply(const CorvPlugin& plugin) {
  if (plugin.isGlobal()) return applyGlobal(plugin);
  applyToException(plugin);
  return std::nullopt;
}

// What is undone is read from the plugin passed in, not from a record of what was applied. It has
// to carry the same target and the same categories as when it was applied.
std::optional<QString> PluginSettingsApplier::revert(const CorvPlugin& plugin) {
  if (plugin.isGlobal()) return revertGlobal(plugin);
  revertFromException(plugin);
  return std::nullopt;
}

// --- global plugins ---

std::optional<QString> PluginSettingsApplier::applyGlobal(const CorvPlugin& plugin) {
  UserDefaults& defaults = store_.userDefaults();
  const QString key = snapshotKey(plugin.id);
  // Applied again (reinstalled, enabled twice): the first snapshot is what a revert must return to.
  if (!defaults.data(key)) {
    // Must run before the first set() below, or the snapshot would hold the plugin's own values.
    const std::optional<QByteArray> bytes = GlobalSettingsSnapshot::capture(store_).encoded();
    if (!bytes) {
      // Applying without a snapshot would make the plugin impossible to take back out.
      return QStringLiteral(
                 "Plugin \"%1\" was not applied: the current scroll settings hold a value that is not a "
                 "finite number, so they could not be saved for reverting the plugin later.")
          .arg(plugin.name);
    }
    defaults.setData(key, *bytes);
  }

  const PluginContents& contents = plugin.contents;
  // An empty menu in the plugin leaves the user's menu alone instead of clearing it.
  if (contents.radialMenu && !contents.radialMenu->empty())
    store_.radialMenuItems.set(convertSlices(*contents.radialMenu));

  if (contents.buttonMappings) {
    for (const auto& [eventKey, pluginAction] : *contents.buttonMappings) {
      const std::optional<ButtonEvent> event = ButtonEvent::fromId(eventKey);
      // A key that names no button event is skipped; the other mappings still apply.
      if (!event) continue;
      ButtonMapping mapping{QUuid::createUuid(), *event,
                            resolveAction(pluginAction.shortcut, pluginAction.systemAction), true, false};
      // The list is read again for each entry, so two keys that name the same slot do not leave
      // two mappings: the later one replaces the earlier.
      std::vector<ButtonMapping> mappings = store_.buttonMappings();
      auto slot = std::find_if(mappings.begin(), mappings.end(),
                               [&](const ButtonMapping& m) { return sameSlot(m.event, *event); });
      if (slot != mappings.end())
        *slot = std::move(mapping);
      else
        mappings.push_back(std::move(mapping));
      store_.buttonMappings.set(std::move(mappings));
    }
  }

  if (const std::optional<PluginScrollOverrides>& scroll = contents.scrollOverrides) {
    // Each value is optional. One the plugin leaves out keeps the user's current setting.
    if (scroll->speed) store_.scrollSpeed.set(*scroll->speed);
    // Plugins give the duration in seconds while the store counts frames, hence the conversion.
    if (scroll->duration) store_.scrollDuration.set(PluginScrollOverrides::framesFromSeconds(*scroll->duration));
    if (scroll->smoothScrollEnabled) store_.smoothScrollEnabled.set(*scroll->smoothScrollEnabled);
    if (scroll->verticalInvert) store_.verticalInvert.set(*scroll->verticalInvert);
    if (scroll->horizontalInvert) store_.horizontalInvert.set(*scroll->horizontalInvert);
  }

  if (contents.customGestures) {
    for (const PluginGesture& pluginGesture : *contents.customGestures) {
      CustomGesture gesture{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                            pluginGesture.name,
                            pluginGesture.points,
                            true,
                            resolveAction(pluginGesture.action.shortcut, pluginGesture.action.systemAction),
                            ReferenceDate::seconds(clock_.currentDate())};
      std::vector<CustomGesture> gestures = store_.customGestures();
      // Gestures are matched by name, so applying a plugin again replaces its gestures instead of
      // doubling them. A user's gesture of the same name is replaced too and survives only in the
      // snapshot.
      auto same = std::find_if(gestures.begin(), gestures.end(),
                               [&](const CustomGesture& g) { return g.name == gesture.name; });
      if (same != gestures.end())
        *same = std::move(gesture);
      else
        gestures.push_back(std::move(gesture));
      store_.customGestures.set(std::move(gestures));
    }
  }
  return std::nullopt;
}

// Restores only the categories the plugin carries, each from the snapshot. The snapshot is decoded
// before anything is written, so an unreadable one leaves both the settings and the stored bytes
// as they were.
std::optional<QString> PluginSettingsApplier::revertGlobal(const CorvPlugin& plugin) {
  UserDefaults& defaults = store_.userDefaults();
  const QString key = snapshotKey(plugin.id);
  const std::optional<QByteArray> bytes = defaults.data(key);
  if (!bytes) return std::nullopt;  // never applied: nothing to restore
  DecodeResult<GlobalSettingsSnapshot> decoded = GlobalSettingsSnapshot::decode(*bytes);
  if (!decoded) {
    return QStringLiteral(
               "Plugin \"%1\" was not reverted: the settings saved before it was applied cannot be read "
               "(%2). They stay stored under %3.")
        .arg(plugin.name, decoded.errorDescription(), key);
  }
  const GlobalSettingsSnapshot& snapshot = *decoded;
  const PluginContents& contents = plugin.contents;

  if (contents.radialMenu && snapshot.radialMenuItems) store_.radialMenuItems.set(*snapshot.radialMenuItems);
  // The whole list returns to its captured state, so mappings changed while the plugin was applied
  // go back as well.
  if (contents.buttonMappings && snapshot.buttonMappings) store_.buttonMappings.set(*snapshot.buttonMappings);

  if (const std::optional<PluginScrollOverrides>& scroll = contents.scrollOverrides) {
    if (scroll->speed && snapshot.scrollSpeed) store_.scrollSpeed.set(*snapshot.scrollSpeed);
    // Written back without conversion: the snapshot was taken from the store and is already in
    // frames.
    if (scroll->duration && snapshot.scrollDuration) store_.scrollDuration.set(*snapshot.scrollDuration);
    if (scroll->smoothScrollEnabled && snapshot.smoothScrollEnabled)
      store_.smoothScrollEnabled.set(*snapshot.smoothScrollEnabled);
    if (scroll->verticalInvert && snapshot.verticalInvert)
      store_.verticalInvert.set(*snapshot.verticalInvert);
    if (scroll->horizontalInvert && snapshot.horizontalInvert)
      store_.horizontalInvert.set(*snapshot.horizontalInvert);
  }

  // Gestures are merged, not replaced as a list. Say the user had A and B, the plugin brought its
  // own B, and the user then added C. Dropping the plugin's names leaves A and C; the snapshot's A
  // is present and skipped, its B is missing and appended, which gives A, C, B.
  if (contents.customGestures && !contents.customGestures->empty()) {
    QSet<QString> names;
    for (const PluginGesture& gesture : *contents.customGestures) names.insert(gesture.name);
    std::vector<CustomGesture> kept;
    for (CustomGesture& gesture : store_.customGestures())
      if (!names.contains(gesture.name)) kept.push_back(std::move(gesture));
    store_.customGestures.set(std::move(kept));
    if (snapshot.customGestures) {
      for (const CustomGesture& earlier : *snapshot.customGestures) {
        std::vector<CustomGesture> gestures = store_.customGestures();
        const bool present = std::any_of(gestures.begin(), gestures.end(),
                                         [&](const CustomGesture& g) { return g.name == earlier.name; });
        // A gesture that still exists under this name stays as it is now, with any change made
        // since the snapshot.
        if (present) continue;
        gestures.push_back(earlier);
        store_.customGestures.set(std::move(gestures));
      }
    }
  }

  // Last on purpose: the next apply finds no snapshot and captures the settings of that moment.
  defaults.remove(key);
  return std::nullopt;
}

// --- per-application plugins ---

void PluginSettingsApplier::applyToException(const CorvPlugin& plugin) {
  AppException exception;
  // An existing record is extended, so overrides the plugin does not mention stay in place.
  if (std::optional<AppException> found = store_.findException(plugin.targetBundleId)) {
    exception = std::move(*found);
  } else {
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = plugin.targetBundleId;
    exception.appName = plugin.targetAppName;
  }

  const PluginContents& contents = plugin.contents;
  if (contents.radialMenu && !contents.radialMenu->empty())
    exception.radialMenuItems = convertSlices(*contents.radialMenu);

  if (contents.buttonMappings) {
    for (const auto& [eventKey, pluginAction] : *contents.buttonMappings) {
      const std::optional<ButtonEvent> event = ButtonEvent::fromId(eventKey);
      if (!event) continue;
      // Created only once a key has proved readable. If none is, the field stays unset and the
      // application keeps inheriting the global mappings.
      if (!exception.buttonMappings) exception.buttonMappings.emplace();
      // Always stored under the current key form, whichever form the plugin used.
      exception.buttonMappings->insert_or_assign(
          event->id(), resolveAction(pluginAction.shortcut, pluginAction.systemAction));
    }
  }

  if (const std::optional<PluginScrollOverrides>& scroll = contents.scrollOverrides) {
    if (scroll->speed) exception.scrollSpeed = scroll->speed;
    // Frames here too, as in the global setting.
    if (scroll->duration) exception.scrollDuration = PluginScrollOverrides::framesFromSeconds(*scroll->duration);
    if (scroll->smoothScrollEnabled) exception.smoothScrollEnabled = scroll->smoothScrollEnabled;
    if (scroll->verticalInvert) exception.verticalInvert = scroll->verticalInvert;
    if (scroll->horizontalInvert) exception.horizontalInvert = scroll->horizontalInvert;
  }
  // Gestures are global by nature; a per-application plugin's are not applied.

  store_.updateException(exception);
}

void PluginSettingsApplier::revertFromException(const CorvPlugin& plugin) {
  std::optional<AppException> found = store_.findException(plugin.targetBundleId);
  // The record may be gone already, and then there is nothing to take back.
  if (!found) return;
  AppException exception = std::move(*found);

  // Whole categories go back to inheriting the global settings: no snapshot is kept per application.
  const PluginContents& contents = plugin.contents;
  if (contents.radialMenu) exception.radialMenuItems.reset();
  if (contents.buttonMappings) exception.buttonMappings.reset();
  // A plugin that set only the speed still clears all six scroll fields, including values the user
  // had chosen for this application.
  if (contents.scrollOverrides) {
    exception.smoothScrollEnabled.reset();
    exception.scrollDuration.reset();
    exception.scrollSpeed.reset();
    exception.scrollAcceleration.reset();
    exception.verticalInvert.reset();
    exception.horizontalInvert.reset();
  }

  // Overrides from other categories keep the record alive; only a record left with none is removed
  // from the list below.
  if (exception.hasOverrides()) {
    store_.updateException(exception);
    return;
  }
  std::vector<AppException> exceptions = store_.exceptions();
  // Matched by the record's id, so other applications' records stay untouched.
  std::erase_if(exceptions, [&](const AppException& e) { return e.id == exception.id; });
  store_.exceptions.set(std::move(exceptions));
}

}  // namespace corvane
