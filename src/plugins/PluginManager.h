#pragma once

#include "plugins/CorvPlugin.h"
#include "plugins/PluginError.h"
#include "plugins/PluginValidationResult.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace corvane {

class HttpClient;
class MainScheduler;
class PluginApplier;
class UserDefaults;

// The one owner of the plugins on this machine: the installed files, which of
// them are enabled, the remote catalogue and the plugin awaiting the user's
// confirmation. Main thread only, except the two counts.
class PluginManager : public QObject {
  Q_OBJECT
 public:
  struct Environment {
    UserDefaults& defaults;
    PluginApplier& applier;
    HttpClient& http;
    MainScheduler& mainScheduler;
    QString pluginsDirectory;
    QString catalogCacheFile;
    QUrl apiCatalogUrl;
    QUrl fallbackCatalogUrl;
  };

  // Loads the enabled ids, the installed files and the catalogue cache now;
  // with `startFetch`, one remote catalogue fetch is started as well.
  explicit PluginManager(Environment environment, bool startFetch = true, QObject* parent = nullptr);
  ~PluginManager() override;

  // The process-wide manager, made on first use; it applies plugins to the
  // shared settings store unless setSharedApplier() named another applier first.
  static PluginManager& shared();
  static void setSharedApplier(PluginApplier* applier);
  // Start-up registers how the settings window prompts for a plugin install
  // (pendingPluginToInstall is already set when it runs). Safe to call before
  // or after the shared manager exists; shared() only.
  static void registerInstallPrompt(std::function<void(const CorvPlugin&)> prompt);
  // The folder "Plugins" and the file "catalog_cache.json" in the application-support folder.
  static QString defaultPluginsDirectory();
  static QString defaultCatalogCacheFile();
  static QUrl defaultApiCatalogUrl();       // "/api/plugins" on the web service
  static QUrl defaultFallbackCatalogUrl();  // "catalog.json" in the public repository

  static constexpr const char* kEnabledIdsKey = "enabledPluginIDs";
  // A plugin document or a catalogue larger than these is a broken one.
  static constexpr qint64 kMaxPluginFileBytes = 1048576;
  static constexpr qint64 kMaxCatalogBytes = 16 * 1024 * 1024;

  const std::vector<CorvPlugin>& installedPlugins() const { return installedPlugins_; }
  const QSet<QString>& enabledPluginIDs() const { return enabledPluginIDs_; }
  const std::vector<CorvPlugin>& remoteCatalog() const { return remoteCatalog_; }
  bool isFetchingRemoteCatalog() const { return isFetchingRemoteCatalog_; }
  const std::optional<CorvPlugin>& pendingPluginToInstall() const { return pendingPluginToInstall_; }
  void setPendingPluginToInstall(std::optional<CorvPlugin> plugin);
  QString pluginsDirectory() const { return env_.pluginsDirectory; }
  QString catalogCacheFile() const { return env_.catalogCacheFile; }

  // Safe from any thread (analytics).
  int installedPluginCount() const;
  int enabledPluginCount() const;

  // Validates, writes the file, enables and applies. On failure nothing changes.
  std::variant<PluginValidationResult, PluginError> install(const CorvPlugin& plugin);
  // Reverts the plugin when it is enabled, deletes its files and forgets it.
  void uninstall(const QString& pluginId);
  // Applies on enabling a disabled plugin, reverts on disabling an enabled one;
  // anything else (unknown id, no change) does nothing.
  void setEnabled(const QString& pluginId, bool isEnabled);
  bool isPluginInstalled(const QString& pluginId) const;
  // Writes the document where the caller chose; touches none of the state.
  std::optional<PluginError> exportPluginToFile(const CorvPlugin& plugin, const QString& filePath) const;
  void loadInstalledPlugins();

  // The file an id is stored in: its last path component + ".corvplugin", in the plugins folder.
  QString pluginFilePath(const QString& pluginId,
                         const QString& extension = QStringLiteral("corvplugin")) const;

  // --- catalogue ---
  // `reached` is false when no server gave a usable catalogue; the list is then the one already held.
  using CatalogCompletion = std::function<void(const std::vector<CorvPlugin>& catalog, bool reached)>;
  // The remote catalogue (or, without one, the built-in list) followed by every
  // built-in plugin it lacks.
  std::vector<CorvPlugin> curatedCatalog() const;
  // One fetch at a time: a call while one runs gets curatedCatalog() at once (as reached:
  // the running fetch decides).
  // An accepted catalogue is cached byte for byte and its plugins returned.
  void fetchRemoteCatalog(bool force, CatalogCompletion done = {});
  // Resolves a plugin link's "id" and offers that plugin for installation.
  // `done` runs when handling ends.
  void handleDeepLinkInstall(const QUrl& url, std::function<void()> done = {});
  // Shows the install prompt (the settings window registers it at start-up).
  void setInstallPrompt(std::function<void(const CorvPlugin&)> prompt) { installPrompt_ = std::move(prompt); }

 signals:
  void installedPluginsChanged();
  void enabledPluginIDsChanged();
  void remoteCatalogChanged();
  void isFetchingRemoteCatalogChanged();
  void pendingPluginToInstallChanged();

 private:
  void setInstalledPlugins(std::vector<CorvPlugin> plugins, bool always = false);
  void setEnabledPluginIDs(QSet<QString> ids, bool always = false);
  void setRemoteCatalog(std::vector<CorvPlugin> plugins);
  void setIsFetchingRemoteCatalog(bool fetching);
  void saveEnabledIds();
  void loadEnabledIds();
  void loadCatalogCache();
  const CorvPlugin* firstInstalled(const QString& pluginId) const;
  void fetchFrom(size_t endpoint, bool force, CatalogCompletion done);
  void finishFetch(const std::vector<CorvPlugin>& result, bool reached, const CatalogCompletion& done);

  Environment env_;
  std::vector<CorvPlugin> installedPlugins_;
  QSet<QString> enabledPluginIDs_;
  std::vector<CorvPlugin> remoteCatalog_;
  bool isFetchingRemoteCatalog_ = false;
  std::optional<CorvPlugin> pendingPluginToInstall_;
  std::function<void(const CorvPlugin&)> installPrompt_;
  mutable std::mutex countsMutex_;
  int installedCount_ = 0;
  int enabledCount_ = 0;
};

}  // namespace corvane
