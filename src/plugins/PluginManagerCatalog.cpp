// The remote catalogue, its cache, the merged catalogue and plugin deep links.

#include "diagnostics/HttpClient.h"

#include "model/DiagnosticLogger.h"
#include "platform/ConsoleLine.h"
#include "platform/MainScheduler.h"
#include "platform/SafeFile.h"
#include "plugins/CorvPluginCatalog.h"
#include "plugins/CuratedPlugins.h"
#include "plugins/PluginManager.h"

#include <QPointer>
#include <QSet>
#include <QUrlQuery>

namespace corvane {

namespace {

// Given to each request separately, so a fetch that has to try both addresses may be allowed 16
// seconds in all.
constexpr double kFetchTimeoutSeconds = 8.0;

// The result points into the caller's vector and is good only while that vector lives unchanged.
// With a repeated id the first entry wins.
const CorvPlugin* findById(const std::vector<CorvPlugin>& plugins, const QString& id) {
  for (const CorvPlugin& plugin : plugins)
    if (plugin.id == id) return &plugin;
  return nullptr;
}

}  // namespace

// Remote entries come first and win over a built-in with the same id: remote A, B and built-in B,
// C give A, B, C, with B taken from the remote list.
std::vector<CorvPlugin> PluginManager::curatedCatalog() const {
  const std::vector<CorvPlugin>& builtIn = CuratedPlugins::all();
  std::vector<CorvPlugin> result = remoteCatalog_.empty() ? builtIn : remoteCatalog_;
  QSet<QString> seen;
  for (const CorvPlugin& plugin : result) seen.insert(plugin.id);
  for (const CorvPlugin& plugin : builtIn)
    if (!seen.contains(plugin.id)) result.push_back(plugin);
  return result;
}

void PluginManager::fetchRemoteCatalog(bool force, CatalogCompletion done) {
  if (isFetchingRemoteCatalog_) {
    if (done) done(curatedCatalog(), true);
    return;
  }
  // Set before the first step, because fetchFrom can finish within this very call when neither
  // address is usable.
  setIsFetchingRemoteCatalog(true);
  fetchFrom(0, force, std::move(done));
}

// Tries one address and, on any failure, calls itself with the next index: 0 is the API, 1 the
// fallback, and 2 is past the end and reports an unreached catalogue.
void PluginManager::fetchFrom(size_t endpoint, bool force, CatalogCompletion done) {
  const QUrl urls[] = {env_.apiCatalogUrl, env_.fallbackCatalogUrl};
  if (endpoint >= std::size(urls)) {
    finishFetch(curatedCatalog(), false, done);
    return;
  }
  if (!urls[endpoint].isValid() || urls[endpoint].isEmpty()) {
    fetchFrom(endpoint + 1, force, std::move(done));
    return;
  }
  HttpRequest request;
  request.url = urls[endpoint];
  request.timeoutSeconds = kFetchTimeoutSeconds;
  // A forced fetch bypasses every cache on the way.
  request.ephemeral = force;
  request.maxResponseBytes = kMaxCatalogBytes;
  env_.http.send(
      request, this, [this, endpoint, force, done = std::move(done)](const HttpResponse& response) {
        const bool answered = response.failure == HttpResponse::Failure::none && response.statusCode == 200;
        auto catalog = answered ? CorvPluginCatalog::decode(response.body)
                                : DecodeResult<CorvPluginCatalog>(DecodeError{QStringLiteral("no answer")});
        // An empty catalogue counts as a failure, so it can replace neither the list already held
        // nor the cache file.
        if (!catalog.ok() || catalog->plugins.empty()) {
          fetchFrom(endpoint + 1, force, done);
          return;
        }
        // The cache keeps the bytes as served; a failure to write it costs only the cache.
        if (const auto failure = SafeFile::write(env_.catalogCacheFile, response.body))
          DiagnosticLogger::shared().logWarning(QStringLiteral("Plugins"),
                                                QStringLiteral("Could not write the catalogue cache"), *failure);
        std::vector<CorvPlugin> plugins = std::move(catalog).value().plugins;
        // The new list is in place before the completion runs, so a completion that asks for
        // curatedCatalog() sees it.
        setRemoteCatalog(plugins);
        finishFetch(plugins, true, done);
      });
}

void PluginManager::finishFetch(const std::vector<CorvPlugin>& result, bool reached, const CatalogCompletion& done) {
  // Reset on a later turn, so a call made right after this one returns still finds the fetch running.
  QPointer<PluginManager> self(this);
  env_.mainScheduler.post(
      [self] {
        if (self) self->setIsFetchingRemoteCatalog(false);
      },
      this);
  // Runs while the fetching flag is still set, so a completion that calls fetchRemoteCatalog()
  // gets the current list instead of starting another fetch.
  if (done) done(result, reached);
}

void PluginManager::handleDeepLinkInstall(const QUrl& url, std::function<void()> done) {
  auto finish = [done] {
    if (done) done();
  };
  if (!url.isValid()) return finish();
  std::optional<QString> id;
  // The first "id" decides: "id=a&id=b" resolves a.
  for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    if (name == QLatin1String("id")) {
      id = value;
      break;
    }
  }
  if (!id || id->isEmpty()) return finish();

  // Captures the id by value, because a copy of this lambda lives on in the fetch callback after
  // the method has returned.
  auto offer = [this, id = *id](const CorvPlugin* plugin) {
    if (plugin) {
      const CorvPlugin found = *plugin;
      setPendingPluginToInstall(found);
      if (installPrompt_) installPrompt_(found);
    } else {
      ConsoleLine::write(QStringLiteral("[Corvane] Deep-link plugin ") + id +
                         QStringLiteral(" could not be resolved from catalog."));
    }
  };
  // Kept in a local variable because findById returns a pointer into it, which offer() still
  // reads.
  const std::vector<CorvPlugin> catalog = curatedCatalog();
  if (const CorvPlugin* plugin = findById(catalog, *id)) {
    offer(plugin);
    return finish();
  }
  fetchRemoteCatalog(true, [offer, id = *id, finish](const std::vector<CorvPlugin>& plugins, bool) {
    offer(findById(plugins, id));
    finish();
  });
}

}  // namespace corvane
