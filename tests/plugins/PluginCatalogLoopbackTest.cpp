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

  std::optional<std::vector<CorvPlugin>> result;
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a guard, not a wait: the loop ends on the answer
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

}  // namespace
}  // namespace corvane
