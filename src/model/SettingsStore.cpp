/*
 * Loads the settings, reads them by key, reports their changes and carries out their side effects,
 * with the per-setting code generated from the CORVANE_SETTINGS table. The constructor fills the
 * fields from the user defaults. Later, a field assigned through SettingBase::assign() announces a
 * real change, stores and writes the value, then calls runChangeHandler(), which may assign other
 * settings or call a function in hooks_, before settingChanged goes out. observe() and
 * observeWillChange() filter the two signals by key.
 */
#include "model/SettingsStore.h"

#include "platform/Platform.h"

#include <array>

namespace corvane {

// Names are indexed by key, so SettingKey has to follow table order. A List setting's name ends in
// `Data`, the key of its stored blob; the empty string fills the slot after the last setting.
const QString& settingName(SettingKey key) {
  static const std::array<QString, kSettingCount + 1> names = {
#define CORVANE_SETTING_NAME_Bool(name) QStringLiteral(#name),
#define CORVANE_SETTING_NAME_Double(name) QStringLiteral(#name),
#define CORVANE_SETTING_NAME_Text(name) QStringLiteral(#name),
#define CORVANE_SETTING_NAME_Enum(name) QStringLiteral(#name),
#define CORVANE_SETTING_NAME_Nav(name) QStringLiteral(#name),
#define CORVANE_SETTING_NAME_List(name) QStringLiteral(#name "Data"),
#define CORVANE_SETTING_NAME_Map(name) QStringLiteral(#name),
#define CORVANE_SETTING_NAME(kind, name, type, def, profile) CORVANE_SETTING_NAME_##kind(name)
      CORVANE_SETTINGS(CORVANE_SETTING_NAME)
#undef CORVANE_SETTING_NAME
          QString()};
  return names[static_cast<size_t>(key)];
}

SettingsStore::SettingsStore(UserDefaults& defaults, Platform& platform, QObject* parent)
    : SettingsStore(defaults, platform.mainScheduler(), platform.clock(), &platform.workspace(), parent) {}

SettingsStore::SettingsStore(UserDefaults& defaults, MainScheduler& mainScheduler, const Clock& clock,
                             Workspace* workspace, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      mainScheduler_(mainScheduler),
      clock_(clock),
      workspace_(workspace) {
  // Loading reads only: no observer is told, no handler runs, nothing is written back.
#define CORVANE_SETTING_LOAD_Bool(name) name.load();
#define CORVANE_SETTING_LOAD_Double(name) name.load();
#define CORVANE_SETTING_LOAD_Text(name) name.load();
#define CORVANE_SETTING_LOAD_Enum(name) name.load();
// Nav settings are not read back, so a new store starts them at their default.
#define CORVANE_SETTING_LOAD_Nav(name)
#define CORVANE_SETTING_LOAD_List(name) name##Data.load();
#define CORVANE_SETTING_LOAD_Map(name) name.load();
#define CORVANE_SETTING_LOAD(kind, name, type, def, profile) CORVANE_SETTING_LOAD_##kind(name)
  CORVANE_SETTINGS(CORVANE_SETTING_LOAD)
#undef CORVANE_SETTING_LOAD
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::shared() {
  // Created by the first call and not deleted, so it outlasts the destruction of static objects.
  // The first call has to come from the main thread, since the QObject belongs to the thread that
  // makes it.
  static SettingsStore* store = [] {
    return new SettingsStore(UserDefaults::standard(), Platform::current());
  }();
  return *store;
}

QVariant SettingsStore::value(SettingKey key) const {
  switch (key) {
#define CORVANE_SETTING_VALUE_Bool(name) \
  case SettingKey::name:                 \
    return QVariant(name());
#define CORVANE_SETTING_VALUE_Double(name) CORVANE_SETTING_VALUE_Bool(name)
#define CORVANE_SETTING_VALUE_Text(name) CORVANE_SETTING_VALUE_Bool(name)
#define CORVANE_SETTING_VALUE_Enum(name) \
  case SettingKey::name:                 \
    return QVariant(toString(name()));
#define CORVANE_SETTING_VALUE_Nav(name) CORVANE_SETTING_VALUE_Enum(name)
#define CORVANE_SETTING_VALUE_List(name) \
  case SettingKey::name##Data:           \
    return name##Data() ? QVariant(*name##Data()) : QVariant();
// The map is encoded afresh here; a number in it that is not finite gives no bytes and so a null
// QVariant.
#define CORVANE_SETTING_VALUE_Map(name) \
  case SettingKey::name:                \
    return name.encoded() ? QVariant(*name.encoded()) : QVariant();
#define CORVANE_SETTING_VALUE(kind, name, type, def, profile) CORVANE_SETTING_VALUE_##kind(name)
    CORVANE_SETTINGS(CORVANE_SETTING_VALUE)
#undef CORVANE_SETTING_VALUE
    case SettingKey::count:
      break;
  }
  return {};
}

QMetaObject::Connection SettingsStore::observe(SettingKey key, const QObject* context,
                                               std::function<void()> didChange) {
  // One signal serves all settings, so the lambda runs for changes of other keys too and drops
  // them.
  return connect(this, &SettingsStore::settingChanged, context,
                 [key, fn = std::move(didChange)](SettingKey k) {
                   if (k == key) fn();
                 });
}

QMetaObject::Connection SettingsStore::observeWillChange(SettingKey key, const QObject* context,
                                                         std::function<void()> willChange) {
  // assign() emits this signal before it stores, so a callback run directly still reads the old
  // value.
  return connect(this, &SettingsStore::settingWillChange, context,
                 [key, fn = std::move(willChange)](SettingKey k) {
                   if (k == key) fn();
                 });
}

void SettingsStore::registerCustomTemplates(std::function<void(const std::vector<CustomGesture>&)> update) {
  hooks_.updateCustomTemplates = std::move(update);
  if (hooks_.updateCustomTemplates) hooks_.updateCustomTemplates(customGestures());
}

void ListTraits<CustomGesture>::assigned(SettingsStore& store, const std::vector<CustomGesture>& list) {
  if (store.hooks().updateCustomTemplates) store.hooks().updateCustomTemplates(list);
}

// The policy is fixed now, but the hook is looked up when the posted call runs, so one registered
// in between is used.
void SettingsStore::scheduleActivationPolicy(ActivationPolicy policy) {
  mainScheduler_.post(
      [this, policy] {
        if (hooks_.setActivationPolicy) hooks_.setActivationPolicy(policy);
      },
      this);
}

// assign() comes here even when the value is unchanged: setting enableAnalytics to true twice
// calls startAnalytics twice. A set() made in here runs its own handler and signals before the
// outer settingChanged.
void SettingsStore::runChangeHandler(SettingKey key) {
  switch (key) {
    case SettingKey::selectedTab:
      // The plugin hub lives on the Plugins page of the settings tab.
      if (selectedTab() == SettingsTab::community) {
        // The nested call does not recurse further, as `settings` is not `community`. Observers
        // get settingChanged for both assignments and read `settings` each time.
        selectedTab.set(SettingsTab::settings);
        if (selectedSettingsSubsection() != SettingsSubsection::plugins)
          selectedSettingsSubsection.set(SettingsSubsection::plugins);
      }
      break;
    case SettingKey::dropShelfEnabled:
      if (!dropShelfEnabled() && hooks_.hideDropShelf) hooks_.hideDropShelf();
      break;
    case SettingKey::showInMenuBar:
      if (!showInMenuBar() && !showInDock()) {
        // Keeps at least one of the two shown. This set() already posts `regular` through the
        // showInDock case, so the hook receives it twice.
        showInDock.set(true);
        scheduleActivationPolicy(ActivationPolicy::regular);
      }
      break;
    case SettingKey::showInDock:
      // With both now off, the menu bar is turned back on; its own case then finds nothing to do,
      // and `accessory` is posted below.
      if (!showInDock() && !showInMenuBar()) showInMenuBar.set(true);
      scheduleActivationPolicy(showInDock() ? ActivationPolicy::regular : ActivationPolicy::accessory);
      break;
    case SettingKey::enableAnalytics:
      if (enableAnalytics()) {
        if (hooks_.startAnalytics) hooks_.startAnalytics();
      } else if (hooks_.stopAnalytics) {
        hooks_.stopAnalytics();
      }
      break;
    default:
      break;
  }
}

}  // namespace corvane
