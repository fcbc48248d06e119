// The catalogue fetch through the real HTTP client against a server on loopback.

#include "PluginManagerTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "diagnostics/QtHttpClient.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The first address answers 503 and the second a valid catalogue. The recorded paths prove that
// both were asked, in that order, and the cache is compared with the raw body, so decoding and
// encoding it again would not pass.
TEST(PluginCatalogLoopbackTest, FallsBackFrom503AndCachesTheServedBytes) {
  test::LoopbackHttpServer server;
  const QByteArray body =
      R"({"version":"1","plugins":[{"id":"net.one","name":"One","author":{"name":"x"},"contents":{"scrollOverrides":{}}}]})";
  server.answers["/api/plugins"] = {503, "busy"};
  server.answers["/catalog.json"] = {200, body};

  QTemporaryDir dir;
  SimPlatform platform;
  UserDefaults defaults;
  testing::RecordingApplier applier;
  QtHttpClient http;
  PluginManager manager(
      {defaults, applier, http, platform.mainScheduler(), dir.filePath("Plugins"),
       dir.filePath("catalog_cache.json"), server.url("/api/plugins"), server.url("/catalog.json")},
      false);

  // Stays empty if the guard timer ends the loop first, so the ASSERT_TRUE below tells a timeout
  // from an answer.
  std::optional<std::vector<CorvPlugin>> result;
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a guard, not a wait: the loop ends on the answer
  // The callback has to run inside exec(): a quit() before the loop starts has no effect, and the
  // loop would then run until the guard fires.
  manager.fetchRemoteCatalog(true, [&](const std::vector<CorvPlugin>& plugins, bool) {
    result = plugins;
    loop.quit();
  });
  loop.exec();

  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ((*result)[0].id, "net.one");
  EXPECT_EQ(server.paths, QList<QByteArray>({"/api/plugins", "/catalog.json"}));
  QFile cache(dir.filePath("catalog_cache.json"));
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_EQ(cache.readAll(), body);
}

TEST(PluginCatalogLoopbackTest, ARedirectFromHttpsToHttpIsRefusedAndTheCacheKept) {
  // A valid catalogue waits behind the redirects, so following either one would show in the plain
  // server's paths and in the manager's remote list.
  const QByteArray served =
      R"({"version":"1","plugins":[{"id":"net.plain","name":"Plain","author":{"name":"x"},"contents":{"scrollOverrides":{}}}]})";
  test::LoopbackHttpServer plain;
  plain.answers["/catalog.json"] = {200, served};
  test::LoopbackHttpServer secure(test::LoopbackHttpServer::Scheme::https);
  secure.answers["/api/plugins"] = {302, {}, plain.url("/catalog.json").toEncoded()};
  secure.answers["/catalog.json"] = {301, {}, plain.url("/catalog.json").toEncoded()};

  QTemporaryDir dir;
  const QString cacheFile = dir.filePath("catalog_cache.json");
  {
    // The inner scope closes the file, so its bytes are on disk before the manager is built. The
    // text is no catalogue, which is why remoteCatalog() is still expected to be empty at the end.
    QFile cache(cacheFile);
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("earlier cache");
  }
  SimPlatform platform;
  UserDefaults defaults;
  testing::RecordingApplier applier;
  QtHttpClient http;
  http.setLoopbackOnly(true);
  PluginManager manager({defaults, applier, http, platform.mainScheduler(), dir.filePath("Plugins"), cacheFile,
                         secure.url("/api/plugins"), secure.url("/catalog.json")},
                        false);

  // Two levels of answer: no value means the callback never ran, while false means it ran and
  // reported that neither address gave a catalogue.
  std::optional<bool> reached;
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a guard, not a wait: the loop ends on the answer
  manager.fetchRemoteCatalog(true, [&](const std::vector<CorvPlugin>&, bool answered) {
    reached = answered;
    loop.quit();
  });
  loop.exec();

  ASSERT_TRUE(reached);
  EXPECT_FALSE(*reached);
  EXPECT_EQ(secure.paths, QList<QByteArray>({"/api/plugins", "/catalog.json"}));
  EXPECT_TRUE(plain.paths.isEmpty()) << "nothing was asked over plain HTTP";
  EXPECT_TRUE(manager.remoteCatalog().empty());
  QFile cache(cacheFile);
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_EQ(cache.readAll(), "earlier cache");
}

}  // namespace
}  // namespace corvane
