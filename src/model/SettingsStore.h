#pragma once

#include "model/BlobSetting.h"
#include "model/ListSetting.h"
#include "model/ListTraits.h"
#include "model/MapSetting.h"
#include "model/MouseHardwareProfile.h"
#include "model/Setting.h"
#include "model/SettingsHooks.h"
#include "model/SettingsProfile.h"
#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SettingsTable.h"
#include "model/SmartSubTab.h"
#include "model/UserDefaults.h"

#include <QObject>
#include <QVariant>

namespace corvane {

class Clock;
class MainScheduler;
class Platform;
class Workspace;

// The one object holding every user-adjustable option. It loads them from the
// user defaults when made, keeps them in memory, tells observers of real
// changes per setting, and writes every assignment through to the defaults.
//
// Each setting is a public field named after it: `store.scrollSpeed()` reads,
// `store.scrollSpeed.set(2.0)` assigns. Main thread only, except that Boolean
// and Double settings may be read from any thread.
class SettingsStore : public QObject {
  Q_OBJECT
 public:
  // Loads every setting from `defaults` (reading only). The scheduler runs the
  // deferred activation-policy changes; the clock dates created profiles; the
  // workspace names the frontmost application (the current platform's when null).
  SettingsStore(UserDefaults& defaults, MainScheduler& mainScheduler, const Clock& clock,
                Workspace* workspace = nullptr, QObject* parent = nullptr);
  // The same on one platform's services.
  SettingsStore(UserDefaults& defaults, Platform& platform, QObject* parent = nullptr);
  ~SettingsStore() override;

  // The process-wide store on the standard user defaults and the current platform.
  static SettingsStore& shared();

  UserDefaults& userDefaults() const { return defaults_; }
  SettingsHooks& hooks() { return hooks_; }
  // Sets the recogniser's hook and passes it the current recorded gestures, so
  // they are recognised from the first stroke.
  void registerCustomTemplates(std::function<void(const std::vector<CustomGesture>&)> update);

  // Any setting's current value by key, for reports and generic views: Booleans,
  // Doubles and texts as themselves, enumerations as their raw text, blobs as bytes
  // (null when absent). Registers the read like the field would.
  QVariant value(SettingKey key) const;

  // --- queries ---
  // The first exception whose bundle identifier or name equals `key` ignoring
  // case; none for an empty key.
  std::optional<AppException> findException(const QString& key) const;
  // The same exception in place, for per-event readers: no copy, no allocation
  // once the key repeats. Valid until `exceptions` is next assigned. Main thread.
  const AppException* exceptionFor(const QString& key) const;
  // exceptionFor() in a list read elsewhere (a published one): any thread, no allocation.
  static const AppException* exceptionIn(const std::vector<AppException>& list, const QString& key);
  // The function-key mapping to perform for a key press in an application.
  std::optional<FunctionKeyMapping> findFunctionKeyMapping(const QString& key, int64_t functionKey,
                                                           EventModifiers modifiers) const;
  // findFunctionKeyMapping() in lists read elsewhere (published ones): any thread.
  static std::optional<FunctionKeyMapping> functionKeyMappingIn(const std::vector<AppException>& exceptions,
                                                                const std::vector<FunctionKeyMapping>& global,
                                                                bool functionKeysEnabled, const QString& key,
                                                                int64_t functionKey, EventModifiers modifiers);
  // Replaces the exception with the same id in place, or appends it.
  void updateException(const AppException& exception);
  // The frontmost application's own radial slices when its exception has them,
  // else the global ones.
  std::vector<RadialMenuItem> activeRadialMenuItems() const;
  // The override stored for a device identifier, if any.
  std::optional<DeviceOverride> override(const QString& deviceId) const;
  // Merges the profile's mappings into `buttonMappings` slot by slot (a stored
  // mapping of the same slot is replaced in place, others are appended), storing
  // the list once per mapping; with a device, records the profile in its override.
  void applyHardwareProfile(const MouseHardwareProfile& profile, const std::optional<QString>& deviceId);

  // A profile of the current settings, each read as the rest of the system reads it.
  SettingsProfile createProfile() const;
  // Assigns every setting the profile carries, one by one in table order, each
  // through its ordinary setter (write-through and change handler included).
  void applyProfile(const SettingsProfile& profile);
  // Assigns every profile setting its default the same way, then `enableAnalytics` true.
  void resetToDefaults();

  // Calls `didChange` after each real change of `key`, until `context` is destroyed.
  QMetaObject::Connection observe(SettingKey key, const QObject* context, std::function<void()> didChange);
  // Calls `willChange` before each real change of `key`.
  QMetaObject::Connection observeWillChange(SettingKey key, const QObject* context,
                                            std::function<void()> willChange);

#define CORVANE_SETTING_FIELD_Bool(name, type, def) BoolSetting name{this, SettingKey::name, def};
#define CORVANE_SETTING_FIELD_Double(name, type, def) DoubleSetting name{this, SettingKey::name, def};
#define CORVANE_SETTING_FIELD_Text(name, type, def) TextSetting name{this, SettingKey::name, def};
#define CORVANE_SETTING_FIELD_Enum(name, type, def) EnumSetting<type> name{this, SettingKey::name, def};
#define CORVANE_SETTING_FIELD_Nav(name, type, def) NavSetting<type> name{this, SettingKey::name, def};
#define CORVANE_SETTING_FIELD_List(name, type, def)     \
  BlobSetting name##Data{this, SettingKey::name##Data}; \
  ListSetting<type> name{this, name##Data};
#define CORVANE_SETTING_FIELD_Map(name, type, def) MapSetting<type> name{this, SettingKey::name};
#define CORVANE_SETTING_FIELD(kind, name, type, def, profile) CORVANE_SETTING_FIELD_##kind(name, type, def)
  CORVANE_SETTINGS(CORVANE_SETTING_FIELD)
#undef CORVANE_SETTING_FIELD

 signals:
  void settingWillChange(corvane::SettingKey key);
  void settingChanged(corvane::SettingKey key);

 private:
  friend class SettingBase;
  template <typename V>
  friend class MapSetting;
  template <typename T>
  friend class ListSetting;
  template <typename T>
  friend class NavSetting;

  void runChangeHandler(SettingKey key);

  // `exceptions` folded for lookups, rebuilt whenever the list is reassigned.
  struct ExceptionIndex {
    std::shared_ptr<const std::vector<AppException>> list;
    QHash<QString, int> firstMatch;  // case-folded bundle identifier or name -> first index
    QString lastKey;                 // the engine asks about one application event after event
    int lastResult = -1;
  };
  void scheduleActivationPolicy(ActivationPolicy policy);

  UserDefaults& defaults_;
  MainScheduler& mainScheduler_;
  const Clock& clock_;
  Workspace* workspace_;
  mutable ExceptionIndex exceptionIndex_;
  SettingsHooks hooks_;
};

// --- the assignment protocol, shared by every kind of setting ---

inline UserDefaults& SettingBase::defaults() const {
  return store_->userDefaults();
}
inline void SettingBase::runHandler() {
  store_->runChangeHandler(key_);
}

template <typename Store, typename Write>
void SettingBase::assign(bool changed, Store&& store, Write&& write) {
  if (changed) emit store_->settingWillChange(key_);
  store();
  write();
  runHandler();
  if (changed) emit store_->settingChanged(key_);
}

template <typename T>
void AtomicSetting<T>::set(T value) {
  // IEEE comparison: NaN always differs, 0.0 equals -0.0.
  const bool changed = !(value_.load(std::memory_order_relaxed) == value);
  assign(
      changed, [&] { value_.store(value, std::memory_order_relaxed); },
      [&] { defaults().set(name(), UserDefaults::Value(value_.load(std::memory_order_relaxed))); });
}

template <typename T>
void AtomicSetting<T>::load() {
  const std::optional<UserDefaults::Value> stored = defaults().object(name());
  if (!stored) return;
  // Only a number the type holds exactly counts; anything else leaves the default.
  std::optional<double> number;
  if (const auto* b = std::get_if<bool>(&*stored)) number = *b ? 1.0 : 0.0;
  if (const auto* d = std::get_if<double>(&*stored)) number = *d;
  if (const auto* i = std::get_if<qint64>(&*stored)) {
    const double d = static_cast<double>(*i);
    if (d < 9.2233720368547758e18 && static_cast<qint64>(d) == *i) number = d;
  }
  if (!number) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (*number == 0 || *number == 1) value_.store(*number == 1, std::memory_order_relaxed);
  } else {
    value_.store(*number, std::memory_order_relaxed);
  }
}

template <typename T>
void EnumSetting<T>::set(T value) {
  assign(
      value_.load(std::memory_order_relaxed) != value, [&] { value_.store(value, std::memory_order_relaxed); },
      [&] { defaults().setString(name(), toString(value)); });
}

template <typename T>
void EnumSetting<T>::load() {
  if (const std::optional<QString> stored = defaults().string(name()))
    value_.store(fromString<T>(*stored).value_or(default_), std::memory_order_relaxed);
}

template <typename T>
void NavSetting<T>::set(T value) {
  if (value_ == value) {
    runHandler();
    return;
  }
  emit store_->settingWillChange(key_);
  value_ = value;
  runHandler();
  emit store_->settingChanged(key_);
}

template <typename V>
std::optional<QByteArray> MapSetting<V>::encoded() const {
  QJsonObject object;
  for (auto it = value_.constBegin(); it != value_.constEnd(); ++it)
    object.insert(it.key(), it.value().toJson());
  if (!allFinite(QJsonValue(object))) return std::nullopt;
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

template <typename V>
void MapSetting<V>::set(const Map& map) {
  const bool changed = !(value_ == map);
  if (changed) emit store_->settingWillChange(key_);
  value_ = map;
  writeThrough();  // the setting's change handler
  if (changed) emit store_->settingChanged(key_);
}

template <typename V>
void MapSetting<V>::writeThrough() {
  const std::optional<QByteArray> bytes = encoded();
  if (!bytes) {
    // The defaults keep the previous bytes; memory keeps the new map.
    warnUnencodable(name());
    return;
  }
  if (unreadable_) {
    backUpUnreadable(name(), *unreadable_);
    unreadable_.reset();
  }
  defaults().setData(name(), *bytes);
}

template <typename V>
void MapSetting<V>::load() {
  const std::optional<QByteArray> bytes = defaults().data(name());
  if (!bytes) return;
  if (std::optional<Map> map = decode(*bytes))
    value_ = std::move(*map);
  else
    unreadable_ = bytes;
}

}  // namespace corvane

Q_DECLARE_METATYPE(corvane::SettingKey)
