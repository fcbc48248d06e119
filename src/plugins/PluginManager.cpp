/*
 * Keeps the installed plugins, the set of enabled ids and the remote catalog in memory, in step
 * with the plugin folder, the user defaults and the settings. Construction loads all three from
 * disk, then may queue a catalog fetch. Later changes go through the private setters, which
 * replace the state, refresh the mutex-guarded counts and then emit a signal. Install, uninstall
 * and enable combine those setters with file writes and calls to the applier, and their order
 * decides what remains when a step fails.
 */
#include "plugins/PluginManager.h"

#include "diagnostics/HttpClient.h"
#include "model/UserDefaults.h"
#include "platform/BoundedFile.h"
#include "platform/BuildSettings.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "plugins/CorvPluginCatalog.h"
#include "plugins/PluginApplier.h"
#include "plugins/PluginSettingsApplier.h"
#include "plugins/PluginValidator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace corvane {

namespace {

// Not owned here. Null means that shared() falls back to PluginSettingsApplier::shared().
std::atomic<PluginApplier*> sharedApplier{nullptr};

// Registered at start-up, possibly before the manager exists; read at each prompt.
std::function<void(const CorvPlugin&)>& sharedInstallPrompt() {
  // A function-local static is built on first use, so registration works however early in start-up
  // it happens.
  static std::function<void(const CorvPlugin&)> prompt;
  return prompt;
}

std::optional<PluginError> writeAtomically(const QString& filePath, const QByteArray& bytes) {
  if (const auto failure = SafeFile::write(filePath, bytes)) {
    return PluginError{PluginError::kFileDomain, int(QFileDevice::WriteError),
                       QStringLiteral("Could not write %1: %2").arg(filePath, *failure)};
  }
  return std::nullopt;
}

}  // namespace

PluginManager::PluginManager(Environment environment, bool startFetch, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  // The folder is created before loading, so a first run finds an empty folder rather than none.
  QDir().mkpath(env_.pluginsDirectory);
  loadEnabledIds();
  loadInstalledPlugins();
  loadCatalogCache();
  if (startFetch) {
    // Queued on the main scheduler instead of being called as part of construction.
    env_.mainScheduler.post([this] { fetchRemoteCatalog(false); }, this);
  }
}

PluginManager::~PluginManager() = default;

PluginManager& PluginManager::shared() {
  // The outer static runs the lambda once, even with several threads calling, so the instance and
  // its install prompt are both in place before any caller gets the reference. The applier is read
  // here a single time.
  static PluginManager& manager = []() -> PluginManager& {
    PluginApplier* applier = sharedApplier.load();
    static PluginManager instance(
        Environment{UserDefaults::standard(), applier ? *applier : PluginSettingsApplier::shared(),
                    HttpClient::shared(), Platform::current().mainScheduler(), defaultPluginsDirectory(),
                    defaultCatalogCacheFile(), defaultApiCatalogUrl(), defaultFallbackCatalogUrl()});
    // Read at each use, so start-up may register the prompt before or after the manager is made.
    instance.setInstallPrompt([](const CorvPlugin& plugin) {
      // Tested at each call, because invoking an empty std::function throws.
      if (sharedInstallPrompt()) sharedInstallPrompt()(plugin);
    });
    return instance;
  }();
  return manager;
}

// Takes effect only when called before the first shared(), which binds the applier for the life of
// the instance.
void PluginManager::setSharedApplier(PluginApplier* applier) {
  sharedApplier.store(applier);
}

void PluginManager::registerInstallPrompt(std::function<void(const CorvPlugin&)> prompt) {
  sharedInstallPrompt() = std::move(prompt);
}

QString PluginManager::defaultPluginsDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Plugins");
}

QString PluginManager::defaultCatalogCacheFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/catalog_cache.json");
}

QUrl PluginManager::defaultApiCatalogUrl() {
  return BuildSettings::current().webServiceEndpoint(QStringLiteral("/api/plugins"));
}

QUrl PluginManager::defaultFallbackCatalogUrl() {
  return BuildSettings::current().fallbackCatalogUrl;
}

// --- observable state ---

void PluginManager::setInstalledPlugins(std::vector<CorvPlugin> plugins, bool always) {
  // With always set, listeners are told even when the new list equals the old one, as after
  // reinstalling an identical plugin.
  if (!always && plugins == installedPlugins_) return;
  installedPlugins_ = std::move(plugins);
  {
    // The lock covers the count alone and ends before the signal, so a directly connected slot can
    // call installedPluginCount() without locking the mutex twice.
    std::lock_guard lock(countsMutex_);
    installedCount_ = int(installedPlugins_.size());
  }
  emit installedPluginsChanged();
}

void PluginManager::setEnabledPluginIDs(QSet<QString> ids, bool always) {
  if (!always && ids == enabledPluginIDs_) return;
  enabledPluginIDs_ = std::move(ids);
  {
    std::lock_guard lock(countsMutex_);
    enabledCount_ = int(enabledPluginIDs_.size());
  }
  emit enabledPluginIDsChanged();
}

void PluginManager::setRemoteCatalog(std::vector<CorvPlugin> plugins) {
  if (plugins == remoteCatalog_) return;
  remoteCatalog_ = std::move(plugins);
  emit remoteCatalogChanged();
}

void PluginManager::setIsFetchingRemoteCatalog(bool fetching) {
  if (fetching == isFetchingRemoteCatalog_) return;
  isFetchingRemoteCatalog_ = fetching;
  emit isFetchingRemoteCatalogChanged();
}

void PluginManager::setPendingPluginToInstall(std::optional<CorvPlugin> plugin) {
  if (plugin == pendingPluginToInstall_) return;
  pendingPluginToInstall_ = std::move(plugin);
  emit pendingPluginToInstallChanged();
}

// Reads the guarded copy of the size rather than the vector, which is replaced without a lock.
int PluginManager::installedPluginCount() const {
  std::lock_guard lock(countsMutex_);
  return installedCount_;
}

int PluginManager::enabledPluginCount() const {
  std::lock_guard lock(countsMutex_);
  return enabledCount_;
}

// --- persistence ---

void PluginManager::loadEnabledIds() {
  const std::optional<UserDefaults::Value> stored = env_.defaults.object(QString::fromLatin1(kEnabledIdsKey));
  if (!stored) return;
  // A stored value of another type is ignored and leaves the enabled set as it was.
  if (const QStringList* ids = std::get_if<QStringList>(&*stored))
    setEnabledPluginIDs(QSet<QString>(ids->begin(), ids->end()));
}

void PluginManager::saveEnabledIds() {
  // A QSet has no defined order, so the order of the stored list carries no meaning.
  env_.defaults.setStringList(QString::fromLatin1(kEnabledIdsKey), QStringList(enabledPluginIDs_.values()));
}

void PluginManager::loadInstalledPlugins() {
  QDir dir(env_.pluginsDirectory);
  if (!dir.exists()) {
    setInstalledPlugins({});
    return;
  }
  // Hidden and system entries are listed too, so leftovers and odd files are seen and judged
  // below. Being unsorted, the plugins load in whatever order the file system gives.
  const QFileInfoList entries = dir.entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
  std::vector<CorvPlugin> plugins;
  for (const QFileInfo& entry : entries) {
    // What an install cut short by a kill left behind: "<id>.corvplugin.XXXXXX".
    if (const QString name = entry.fileName(); name.size() > 7 && name.at(name.size() - 7) == QLatin1Char('.')) {
      // For "abc.corvplugin.Xy12Zq", 21 characters long, the dot sits at index 14 and the first 14
      // characters give "abc.corvplugin", the file that was being written.
      const QString written = name.left(name.size() - 7);
      if (written.endsWith(QLatin1String(".corvplugin")) || written.endsWith(QLatin1String(".json"))) {
        SafeFile::removeStaleTemporaries(dir.filePath(written));
        continue;
      }
    }
    // The suffix is the part after the last dot and is compared with case, so "a.JSON" is passed
    // over.
    const QString suffix = entry.suffix();
    if (suffix != QLatin1String("corvplugin") && suffix != QLatin1String("json")) continue;
    // The folder is ours: a link, a pipe or a huge file planted there is skipped.
    const BoundedFile::Result file =
        BoundedFile::read(entry.filePath(), kMaxPluginFileBytes, BoundedFile::Links::refuse);
    // An unreadable or undecodable file costs only that one plugin; the rest still load.
    if (!file.ok()) continue;
    if (auto plugin = CorvPlugin::decode(file.data); plugin.ok())
      plugins.push_back(std::move(plugin).value());
  }
  setInstalledPlugins(std::move(plugins));
}

void PluginManager::loadCatalogCache() {
  SafeFile::removeStaleTemporaries(env_.catalogCacheFile);
  const BoundedFile::Result file =
      BoundedFile::read(env_.catalogCacheFile, kMaxCatalogBytes, BoundedFile::Links::refuse);
  if (!file.ok()) return;
  auto catalog = CorvPluginCatalog::decode(file.data);
  // An empty cached catalog is not adopted, just like one that fails to decode.
  if (catalog.ok() && !catalog->plugins.empty()) setRemoteCatalog(std::move(catalog).value().plugins);
}

// The id "acme/tools/x" with extension "json" gives "x.json". Without a slash, lastIndexOf returns
// -1, so mid starts at 0 and keeps the whole id.
QString PluginManager::pluginFilePath(const QString& pluginId, const QString& extension) const {
  // Only the last path component names the file, so no id reaches outside the folder.
  QString name = pluginId.mid(pluginId.lastIndexOf('/') + 1);
  return QDir(env_.pluginsDirectory).filePath(name + '.' + extension);
}

// The pointer goes into installedPlugins_ and dangles once setInstalledPlugins replaces the list,
// so callers that change state copy the plugin first.
const CorvPlugin* PluginManager::firstInstalled(const QString& pluginId) const {
  for (const CorvPlugin& plugin : installedPlugins_)
    if (plugin.id == pluginId) return &plugin;
  return nullptr;
}

bool PluginManager::isPluginInstalled(const QString& pluginId) const {
  return firstInstalled(pluginId) != nullptr;
}

// --- install, uninstall, enable ---

std::variant<PluginValidationResult, PluginError> PluginManager::install(const CorvPlugin& plugin) {
  PluginValidationResult result = PluginValidator::validate(plugin);
  // Errors stop the install before anything is touched; on success the validation result goes back
  // to the caller.
  if (!result.errors.isEmpty()) {
    return PluginError{PluginError::kPluginDomain, PluginError::kValidationFailed, result.errors.join('\n')};
  }
  QDir().mkpath(env_.pluginsDirectory);
  // The file is written before any state changes, so a failed write leaves the list, the enabled
  // ids and the settings as they were.
  if (auto error = writeAtomically(pluginFilePath(plugin.id), plugin.encoded())) return *error;

  std::vector<CorvPlugin> plugins = installedPlugins_;
  auto it =
      std::find_if(plugins.begin(), plugins.end(), [&](const CorvPlugin& p) { return p.id == plugin.id; });
  // A reinstall keeps its place: installing a new B over [A, B, C] gives [A, new B, C].
  if (it != plugins.end())
    *it = plugin;
  else
    plugins.push_back(plugin);
  setInstalledPlugins(std::move(plugins), true);

  QSet<QString> ids = enabledPluginIDs_;
  // Installing also enables, even if an earlier version of the plugin had been disabled.
  ids.insert(plugin.id);
  setEnabledPluginIDs(std::move(ids), true);
  saveEnabledIds();
  env_.applier.applyPluginToSettings(plugin);
  return result;
}

void PluginManager::uninstall(const QString& pluginId) {
  // A disabled plugin was already reverted; reverting again would wipe what the
  // user set since.
  if (const CorvPlugin* plugin = firstInstalled(pluginId); plugin && enabledPluginIDs_.contains(pluginId)) {
    // Copied so that the applier's argument stays valid even if the installed list is replaced
    // during the call.
    const CorvPlugin copy = *plugin;
    env_.applier.revertPluginFromSettings(copy);
  }
  // Both extensions are removed because loadInstalledPlugins accepts both; a file left behind
  // would bring the plugin back at the next start.
  QFile::remove(pluginFilePath(pluginId));
  QFile::remove(pluginFilePath(pluginId, QStringLiteral("json")));

  std::vector<CorvPlugin> plugins;
  for (const CorvPlugin& plugin : installedPlugins_)
    if (plugin.id != pluginId) plugins.push_back(plugin);
  // An unknown id still reaches this point, leaves the contents unchanged and raises both change
  // signals.
  setInstalledPlugins(std::move(plugins), true);
  QSet<QString> ids = enabledPluginIDs_;
  ids.remove(pluginId);
  setEnabledPluginIDs(std::move(ids), true);
  saveEnabledIds();
}

void PluginManager::setEnabled(const QString& pluginId, bool isEnabled) {
  const CorvPlugin* found = firstInstalled(pluginId);
  if (!found) return;
  // Copied because the signal below runs connected slots, which may replace the list that found
  // points into.
  const CorvPlugin plugin = *found;
  const bool wasEnabled = enabledPluginIDs_.contains(pluginId);
  QSet<QString> ids = enabledPluginIDs_;
  if (isEnabled) {
    // Enabling again applies again: the first snapshot is kept, so this is harmless.
    ids.insert(pluginId);
    setEnabledPluginIDs(std::move(ids), true);
    saveEnabledIds();
    env_.applier.applyPluginToSettings(plugin);
  } else {
    // Disabling a plugin that is already off must not revert, or it would overwrite settings
    // changed since the first revert.
    if (!wasEnabled) return;
    ids.remove(pluginId);
    setEnabledPluginIDs(std::move(ids), true);
    // The new state is saved before the settings are reverted, whereas uninstall reverts first,
    // while the id still counts as enabled.
    saveEnabledIds();
    env_.applier.revertPluginFromSettings(plugin);
  }
}

// Writes the same encoding as install, so an exported file can be read back as a plugin. The
// plugin need not be installed, and no state changes.
std::optional<PluginError> PluginManager::exportPluginToFile(const CorvPlugin& plugin,
                                                             const QString& filePath) const {
  return writeAtomically(filePath, plugin.encoded());
}

}  // namespace corvane
