/*
 * Takes URLs from the desktop, sorts them into plugin files, plugin links and the rest, and passes
 * the first two on through Services callbacks. open() fills a queue and handleNext() works through
 * it, one URL per turn of the main loop. Prompts and link installs are posted and not called
 * directly.
 */
#include "app/UrlOpener.h"

#include "platform/ConsoleLine.h"

#include "plugins/PluginFileReader.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "plugins/PluginManager.h"
#include "ui/SettingsWindowController.h"

#include <QFileInfo>

namespace corvane {

UrlOpener::UrlOpener(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {}

UrlOpener::Services UrlOpener::sharedServices() {
  return Services{
      Platform::current().mainScheduler(),
      [] { PluginManager::shared(); },
      [](const CorvPlugin& plugin) {
        SettingsWindowController::shared().promptPluginInstall(QVariant::fromValue(plugin));
      },
      [](const QUrl& url) { PluginManager::shared().handleDeepLinkInstall(url); },
      {},
  };
}

void UrlOpener::open(const QList<QUrl>& urls) {
  pending_.insert(pending_.end(), urls.begin(), urls.end());
  if (!draining_) handleNext();
}

// draining_ stays true until a turn finds the queue empty, so open() called in between only
// appends and never starts a second chain. With two URLs, the first is handled at once, the second
// on the next posted call, and a third call clears the flag.
void UrlOpener::handleNext() {
  draining_ = !pending_.empty();
  if (!draining_) return;
  const QUrl url = pending_.front();
  pending_.pop_front();
  handleURL(url);
  services_.scheduler.post([this] { handleNext(); }, this);
}

bool UrlOpener::isPluginFile(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  // Only the part after the last dot counts, and case matters: "a.b.json" passes, "a.JSON" does
  // not.
  const QString suffix = QFileInfo(url.path()).suffix();
  return suffix == QLatin1String("corvplugin") || suffix == QLatin1String("json");
}

bool UrlOpener::isPluginDeepLink(const QUrl& url) {
  const QString scheme = url.scheme();
  if (scheme.isEmpty() || scheme.toLower() != QLatin1String("corvane")) return false;
  const QString host = url.host().toLower();
  if (host == QLatin1String("plugin") || host == QLatin1String("plugins") || host == QLatin1String("install"))
    return true;
  // Covers links without a matching host, such as "corvane:install", where the word is in the
  // path.
  const QString path = url.path().toLower();
  return path.contains(QLatin1String("plugin")) || path.contains(QLatin1String("install"));
}

void UrlOpener::handleURL(const QUrl& url) {
  if (isPluginFile(url)) {
    if (services_.touchPluginManager) services_.touchPluginManager();
    auto result = PluginFileReader::read(url.toLocalFile());
    if (const auto* error = std::get_if<PluginError>(&result)) {
      print(QStringLiteral("[Corvane] Failed to import plugin from file: ") + error->description);
      return;
    }
    // The decoded plugin is moved into the callback because the local result is gone by the time
    // it runs.
    services_.scheduler.post(
        [this, plugin = std::get<CorvPlugin>(std::move(result))] {
          if (services_.promptPluginInstall) services_.promptPluginInstall(plugin);
        },
        this);
    return;
  }
  if (!isPluginDeepLink(url)) return;
  services_.scheduler.post(
      [this, url] {
        if (services_.handleDeepLinkInstall) services_.handleDeepLinkInstall(url);
      },
      this);
}

void UrlOpener::print(const QString& line) const {
  if (services_.console)
    services_.console(line);
  else
    ConsoleLine::write(line);
}

}  // namespace corvane
