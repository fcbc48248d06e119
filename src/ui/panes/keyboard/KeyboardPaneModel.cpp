/*
 * Holds the tab's app selection and key filter, and turns its edits into writes to the settings
 * store. Without a selected app, mappings are read from and written to the global list; with one,
 * the app's exception is used, and whatever it leaves unset falls back to the global value. The
 * first edit of an inheriting app's mappings copies the global list into its exception, and the
 * two lists are separate from then on. Key substitutions and the starter defaults are global
 * whatever is selected. Changes of selection emit stateChanged(), while edits go straight to the
 * store.
 */
#include "ui/panes/keyboard/KeyboardPaneModel.h"

#include "model/KeyCodeMapper.h"
#include "model/SettingsStore.h"
#include "ui/panes/PaneAppScope.h"
#include "ui/panes/PaneWarning.h"

#include <algorithm>

namespace corvane {
namespace {

// The modifier sets a new function-key mapping may take, in the order they are tried. The
// Keyboard tab's own order (the Buttons tab tries its own, different one).
constexpr uint64_t kFunctionKeyCandidateModifiers[] = {0, 8, 4, 2, 1, 9, 12};

// isEnabled is not looked at, so a mapping that is switched off still occupies its combination.
bool collides(const std::vector<FunctionKeyMapping>& list, int64_t key, EventModifiers modifiers) {
  return std::any_of(list.begin(), list.end(), [&](const FunctionKeyMapping& m) {
    return m.functionKey == key && m.modifiers == modifiers;
  });
}

// Read by a row whose mapping is no longer listed; the setter of the same binding drops its writes
// in that case.
FunctionKeyMapping placeholder() {
  FunctionKeyMapping m;
  m.id = QUuid::createUuid();
  m.functionKey = 1;
  m.action = ButtonAction::doNothing();
  m.isEnabled = true;
  return m;
}

// Serves both as the pair a new row starts with and as what a binding reads when its index is out
// of range.
KeySubstitution defaultPair() {
  return KeySubstitution{QUuid::createUuid(), QStringLiteral("Caps Lock"), QStringLiteral("Escape")};
}

}  // namespace

KeyboardPaneModel::KeyboardPaneModel(SettingsStore& settings, MainScheduler& scheduler,
                                     const RunningAppsMonitor* apps, QObject* parent)
    : QObject(parent), settings_(settings), apps_(apps), warning_(new PaneWarning(scheduler, this)) {}

// The monitor is optional; a null one reads as no app running.
QList<RunningAppsMonitor::AppInfo> KeyboardPaneModel::runningApps() const {
  return apps_ ? apps_->runningApps() : QList<RunningAppsMonitor::AppInfo>{};
}

// An unchanged value emits nothing, so a view that writes its selection back on stateChanged()
// does not loop. The key filter is kept when the app changes.
void KeyboardPaneModel::setSelectedAppID(const std::optional<QString>& id) {
  if (selectedAppID_ == id) return;
  selectedAppID_ = id;
  emit stateChanged();
}

void KeyboardPaneModel::setSelectedFKey(std::optional<int> key) {
  if (selectedFKey_ == key) return;
  selectedFKey_ = key;
  emit stateChanged();
}

// Choosing the filtered key again removes the filter: with F3 selected, 3 clears it and 5 moves it
// to F5.
void KeyboardPaneModel::toggleFilter(int key) {
  setSelectedFKey(selectedFKey_ == key ? std::nullopt : std::optional<int>(key));
}

void KeyboardPaneModel::setShowAdvancedSubstitutions(bool show) {
  if (showAdvancedSubstitutions_ == show) return;
  showAdvancedSubstitutions_ = show;
  emit stateChanged();
}

QString KeyboardPaneModel::selectedAppName() const {
  return PaneAppScope::scopeName(runningApps(), settings_.exceptions(), selectedAppID_);
}

std::optional<AppException> KeyboardPaneModel::selectedAppException() const {
  if (!selectedAppID_) return std::nullopt;
  const std::vector<AppException> list = settings_.exceptions();
  if (const auto index = PaneAppScope::matchingException(list, *selectedAppID_)) return list[*index];
  return std::nullopt;
}

// An exception that overrides only the on/off switch still inherits the mappings. The global scope
// has nothing to inherit from and answers false.
bool KeyboardPaneModel::isInheritingGlobal() const {
  if (!selectedAppID_) return false;
  const std::optional<AppException> e = selectedAppException();
  return !e || !e->functionKeyMappings;
}

std::vector<FunctionKeyMapping> KeyboardPaneModel::currentMappings() const {
  if (selectedAppID_) {
    // An unset list and an empty one differ: unset falls through to the global mappings, empty
    // means the app has none. The exception is a local copy, so moving its list out leaves the
    // settings untouched.
    if (std::optional<AppException> e = selectedAppException(); e && e->functionKeyMappings)
      return std::move(*e->functionKeyMappings);
  }
  return settings_.functionKeyMappings();
}

std::vector<FunctionKeyMapping> KeyboardPaneModel::filteredMappings() const {
  std::vector<FunctionKeyMapping> list = currentMappings();
  if (selectedFKey_)
    std::erase_if(list, [&](const FunctionKeyMapping& m) { return m.functionKey != *selectedFKey_; });
  return list;
}

// The switch is inherited separately from the list. With no app selected there is no exception
// either, so the global value is returned.
bool KeyboardPaneModel::isCurrentFunctionKeysEnabled() const {
  if (const std::optional<AppException> e = selectedAppException(); e && e->functionKeysEnabled)
    return *e->functionKeysEnabled;
  return settings_.functionKeysEnabled();
}

bool KeyboardPaneModel::hasActiveMapping(const std::vector<FunctionKeyMapping>& list, int key) {
  return std::any_of(list.begin(), list.end(),
                     [key](const FunctionKeyMapping& m) { return m.functionKey == key && m.isEnabled; });
}

// True when the app overrides the list, the switch or both. With only the switch set,
// isInheritingGlobal() is true, but the second test still allows a reset.
bool KeyboardPaneModel::canResetToGlobal() const {
  if (!selectedAppID_) return false;
  const std::optional<AppException> e = selectedAppException();
  return !(isInheritingGlobal() && !(e && e->functionKeysEnabled));
}

void KeyboardPaneModel::setFunctionKeysEnabled(bool enabled) {
  if (!selectedAppID_) {
    settings_.functionKeysEnabled.set(enabled);
    return;
  }
  // Stored for the app even when it equals the global value, so later changes of the global switch
  // no longer reach this app.
  const QUuid id = ensureException(*selectedAppID_);
  PaneAppScope::updateException(settings_, id, [enabled](AppException& e) { e.functionKeysEnabled = enabled; });
}

QUuid KeyboardPaneModel::ensureException(const QString& appID) {
  return PaneAppScope::ensureException(settings_, runningApps(), appID);
}

// Replaces the list the app may already have. The copied mappings keep their ids, so the same id
// can exist in both the global and the app's list.
void KeyboardPaneModel::customizeForSelectedApp() {
  if (!selectedAppID_) return;
  const QUuid id = ensureException(*selectedAppID_);
  const std::vector<FunctionKeyMapping> global = settings_.functionKeyMappings();
  PaneAppScope::updateException(settings_, id, [&](AppException& e) { e.functionKeyMappings = global; });
}

// Both branches read the list, change it and store it within the selected scope. An inheriting app
// is seeded from the global list first, so that the change applies to the mappings the user sees:
// deleting one of three inherited mappings leaves the app with two and the global list with three.
void KeyboardPaneModel::editScopeList(const std::function<void(std::vector<FunctionKeyMapping>&)>& change) {
  if (!selectedAppID_) {
    std::vector<FunctionKeyMapping> list = settings_.functionKeyMappings();
    change(list);
    settings_.functionKeyMappings.set(std::move(list));
    return;
  }
  const QUuid id = ensureException(*selectedAppID_);
  PaneAppScope::updateException(settings_, id, [&](AppException& e) {
    if (!e.functionKeyMappings) e.functionKeyMappings = settings_.functionKeyMappings();
    change(*e.functionKeyMappings);
  });
}

PaneBinding<FunctionKeyMapping> KeyboardPaneModel::binding(const QUuid& mappingId) const {
  // Making a binding changes nothing, but its setter will, hence the cast. Both functions hold a
  // bare pointer to the model and must not be called after it is destroyed.
  auto* self = const_cast<KeyboardPaneModel*>(this);
  const std::optional<QString> appID = selectedAppID_;
  return {[self, mappingId] {
            for (const FunctionKeyMapping& m : self->currentMappings())
              if (m.id == mappingId) return m;
            return placeholder();
          },
          [self, mappingId, appID](const FunctionKeyMapping& value) {
            // Only the scope the row was made in, and only while its mapping is still listed: a
            // write after a delete would bring the mapping back.
            if (self->selectedAppID_ != appID) return;
            const std::vector<FunctionKeyMapping> list = self->currentMappings();
            const auto found = std::find_if(list.begin(), list.end(),
                                            [&](const FunctionKeyMapping& m) { return m.id == mappingId; });
            // An equal value stops here, because editScopeList() would give an inheriting app its
            // own list for no change at all.
            if (found == list.end() || *found == value) return;
            // Searches again by id, since the list being edited is a different copy from the one
            // checked above.
            self->editScopeList([&](std::vector<FunctionKeyMapping>& edited) {
              for (FunctionKeyMapping& m : edited)
                if (m.id == mappingId) {
                  m = value;
                  return;
                }
            });
          }};
}

// The new set is worked out on a copy and compared with the other mappings of the same key before
// anything is stored. With plain F5 and F5 plus Shift both listed, adding Shift to the plain one
// shows the warning and leaves both as they were.
void KeyboardPaneModel::toggleModifier(EventModifiers modifier, const QUuid& mappingId) {
  const std::vector<FunctionKeyMapping> list = currentMappings();
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const FunctionKeyMapping& m) { return m.id == mappingId; });
  if (found == list.end()) return;
  EventModifiers modifiers = found->modifiers;
  if (modifiers.contains(modifier))
    modifiers.remove(modifier);
  else
    modifiers.insert(modifier);
  for (const FunctionKeyMapping& other : list) {
    if (other.id == mappingId || other.functionKey != found->functionKey || other.modifiers != modifiers) continue;
    setConflictWarning(QStringLiteral("F%1 with those modifiers is already mapped to \"%2\".")
                           .arg(found->functionKey)
                           .arg(other.action.displayName()));
    return;
  }
  warning_->clear();
  editScopeList([&](std::vector<FunctionKeyMapping>& edited) {
    for (FunctionKeyMapping& m : edited)
      if (m.id == mappingId) {
        m.modifiers = modifiers;
        return;
      }
  });
}

// Takes the first free combination. An explicit key is preferred, then the filtered one; with
// neither, all twelve keys are searched.
void KeyboardPaneModel::addMapping(std::optional<int> functionKey) {
  warning_->clear();
  const std::vector<FunctionKeyMapping> list = currentMappings();
  if (!functionKey) functionKey = selectedFKey_;
  auto make = [](int64_t key, EventModifiers modifiers) {
    FunctionKeyMapping m;
    m.id = QUuid::createUuid();
    m.functionKey = key;
    m.modifiers = modifiers;
    m.action = ButtonAction::systemAction(SystemAction::missionControl);
    m.isEnabled = true;
    return m;
  };
  if (functionKey) {
    // Sets are tried in table order: if F5 is taken without modifiers, bits 0 collide and bits 8
    // are tried next.
    for (uint64_t bits : kFunctionKeyCandidateModifiers)
      if (!collides(list, *functionKey, EventModifiers(bits))) return appendMapping(make(*functionKey, EventModifiers(bits)));
    setConflictWarning(QStringLiteral("All shortcut combinations for F%1 are already mapped.").arg(*functionKey));
    return;
  }
  // Plain keys come first across the whole row, so with F1 and F2 taken the new mapping lands on
  // plain F3.
  for (int key = 1; key <= 12; ++key)
    if (!collides(list, key, EventModifiers())) return appendMapping(make(key, EventModifiers()));
  // Tries every set on one key before moving to the next: once all twelve plain keys are taken, F1
  // with bits 8 comes first. The search ends after 12 times 7, or 84, combinations.
  for (int key = 1; key <= 12; ++key)
    for (uint64_t bits : kFunctionKeyCandidateModifiers)
      if (!collides(list, key, EventModifiers(bits))) return appendMapping(make(key, EventModifiers(bits)));
  setConflictWarning(QStringLiteral("All 12 function keys and their shortcuts are already mapped."));
}

void KeyboardPaneModel::appendMapping(FunctionKeyMapping mapping) {
  // The mapping is moved into the list, so the change must not run more than once per call.
  editScopeList([&](std::vector<FunctionKeyMapping>& list) { list.push_back(std::move(mapping)); });
}

void KeyboardPaneModel::deleteMapping(const QUuid& mappingId) {
  editScopeList([&](std::vector<FunctionKeyMapping>& list) {
    std::erase_if(list, [&](const FunctionKeyMapping& m) { return m.id == mappingId; });
  });
  // The deletion may have freed the very combination the warning was about.
  warning_->clear();
}

// Replaces the scope's whole list instead of merging. It bypasses editScopeList() because a copy
// of the global list would be overwritten at once.
void KeyboardPaneModel::applyPreset(const std::vector<FunctionKeyMapping>& preset) {
  if (selectedAppID_) {
    const QUuid id = ensureException(*selectedAppID_);
    PaneAppScope::updateException(settings_, id, [&](AppException& e) { e.functionKeyMappings = preset; });
  } else {
    settings_.functionKeyMappings.set(preset);
  }
  // A filter left on could hide the mappings just applied.
  setSelectedFKey(std::nullopt);
  warning_->clear();
}

// For an app this stores an empty list, not an unset one: the app ends up with no mappings and
// does not return to the global ones.
void KeyboardPaneModel::clearAllMappings() {
  applyPreset({});
}

// Unsets both overrides so that the app inherits again. The exception itself stays in the list
// with its other settings.
void KeyboardPaneModel::resetAppToGlobal() {
  if (!selectedAppID_) return;
  std::vector<AppException> list = settings_.exceptions();
  if (const auto index = PaneAppScope::matchingException(list, *selectedAppID_)) {
    list[*index].functionKeysEnabled.reset();
    list[*index].functionKeyMappings.reset();
    settings_.exceptions.set(std::move(list));
  }
  setSelectedFKey(std::nullopt);
  warning_->clear();
}

void KeyboardPaneModel::setConflictWarning(const QString& text) {
  warning_->show(text);
}

// Apps with a list of their own keep it; inheriting apps see the new defaults.
void KeyboardPaneModel::loadStarterDefaults() {
  settings_.functionKeyMappings.set(FunctionKeyMapping::defaults());
}

QStringList KeyboardPaneModel::keyNames() {
  QStringList names = KeyCodeMapper::keyCodeToName().values();
  // Plain character-code order: "F10" right after "F1", "Fn" after "F9".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.toUcs4() < b.toUcs4();
  });
  return names;
}

void KeyboardPaneModel::addSubstitution() {
  std::vector<KeySubstitution> list = settings_.keySubstitutions();
  // Added at the end, so bindings to existing indexes still point at the same pairs.
  list.push_back(defaultPair());
  settings_.keySubstitutions.set(std::move(list));
}

// An index outside the list is ignored. Later pairs move up by one: after deleting index 1, the
// pair from index 2 is found at 1.
void KeyboardPaneModel::deleteSubstitution(int index) {
  std::vector<KeySubstitution> list = settings_.keySubstitutions();
  if (index < 0 || size_t(index) >= list.size()) return;
  list.erase(list.begin() + index);
  settings_.keySubstitutions.set(std::move(list));
}

// Bound to a position, not to the pair's id, so after a deletion the same binding may read and
// write the pair that moved there. It holds the store and not the model, so the store has to
// outlive it.
PaneBinding<KeySubstitution> KeyboardPaneModel::substitutionBinding(int index) const {
  SettingsStore* settings = &settings_;
  return {[settings, index] {
            const std::vector<KeySubstitution> list = settings->keySubstitutions();
            return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : defaultPair();
          },
          [settings, index](const KeySubstitution& value) {
            std::vector<KeySubstitution> list = settings->keySubstitutions();
            // A write past the end is dropped, so a row left over from a longer list cannot add a
            // pair.
            if (index < 0 || size_t(index) >= list.size()) return;
            list[size_t(index)] = value;
            settings->keySubstitutions.set(std::move(list));
          }};
}

}  // namespace corvane
