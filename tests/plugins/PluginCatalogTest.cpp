/*
 * Exercises the plugin manager's remote catalogue: reading the cache file, fetching with a second
 * address to fall back on, merging with the built-in list and resolving install links. A test
 * builds a manager with make(), starts a fetch and feeds replies to the fake HTTP client. The
 * simulated main loop must then be advanced, because the manager drops its fetching flag there and
 * not while it handles the reply. Folder, defaults and HTTP client belong to the fixture and
 * outlive each manager, so a second make() shows what was kept on disk.
 */
#include "PluginManagerTestSupport.h"
#include "support/FullDiskFolder.h"

#include "plugins/CuratedPlugins.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::samplePlugin;

// Keeps the order and any repeated ids of the input. An empty vector gives a well-formed document
// with an empty list, which the tests use as an answer the manager must turn down.
QByteArray catalogBytes(const std::vector<CorvPlugin>& plugins) {
  QJsonArray array;
  for (const CorvPlugin& plugin : plugins) array.append(plugin.toJson());
  // Compact and with an unknown key, so a re-encoding would show.
  return QJsonDocument(QJsonObject{{"version", "2"}, {"x-extra", true}, {"plugins", array}})
      .toJson(QJsonDocument::Compact);
}

// Order and duplicates are kept, so comparing the result checks both.
QStringList ids(const std::vector<CorvPlugin>& plugins) {
  QStringList result;
  for (const CorvPlugin& plugin : plugins) result << plugin.id;
  return result;
}

class PluginCatalogTest : public ::testing::Test, public testing::PluginManagerFixture {
 protected:
  // A missing file and an empty one both give empty bytes, so compare only with a body that is not
  // empty.
  QByteArray cacheContents() {
    QFile file(cacheFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Runs a fetch and answers its requests with `answers` in order.
  std::optional<std::vector<CorvPlugin>> fetch(bool force, const std::vector<HttpResponse>& answers) {
    // The callback writes to this local by reference, so `answers` must bring the fetch to its end
    // before the return. A lone 503 would leave the second request open and the reference
    // dangling.
    std::optional<std::vector<CorvPlugin>> result;
    manager().fetchRemoteCatalog(force, [&](const std::vector<CorvPlugin>& plugins, bool reached) {
      result = plugins;
      lastReached = reached;
    });
    // The second request exists only once the first answer has been refused, so pass two answers
    // for a fallback and one for a fetch that succeeds at once.
    for (const HttpResponse& answer : answers) http.respond(answer);
    // Lets the main loop run the task that lowers the fetching flag. Without it the next fetch on
    // the same manager would return at once and send nothing.
    platform.advance(0.01);
    return result;
  }
  QStringList builtInIds() { return ids(CuratedPlugins::all()); }
  std::optional<bool> lastReached;
};

// The same valid bytes are used for the link, the oversized file and the final plain file. As the
// last one loads, the refusals come from the kind or size of the file, not from its content.
TEST_F(PluginCatalogTest, ACacheThatIsAPipeALinkOrTooLargeIsIgnored) {
  const QByteArray valid = catalogBytes({samplePlugin("a")});
  // A named pipe with no writer would block a plain read forever.
  ASSERT_EQ(::mkfifo(QFile::encodeName(cacheFile()).constData(), 0600), 0);
  EXPECT_TRUE(make().remoteCatalog().empty());
  QFile::remove(cacheFile());

  QTemporaryDir outside;
  const QString target = outside.filePath("catalog.json");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(valid);
  }
  ASSERT_TRUE(QFile::link(target, cacheFile()));
  EXPECT_TRUE(make().remoteCatalog().empty());
  // Removes the link and not its target. Were the link left in place, the next open for writing
  // would go through it to the outside file.
  QFile::remove(cacheFile());

  {
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Trailing spaces keep the JSON valid, so only the size can cause the refusal: the file is
    // over the limit by the length of `valid`.
    file.write(valid + QByteArray(PluginManager::kMaxCatalogBytes, ' '));
  }
  EXPECT_TRUE(make().remoteCatalog().empty());
  {
    QFile file(cacheFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(valid);
  }
  EXPECT_EQ(ids(make().remoteCatalog()), QStringList{"a"});
}

TEST_F(PluginCatalogTest, MergeTable) {
  PluginManager& manager = make();
  EXPECT_EQ(ids(manager.curatedCatalog()), builtInIds());

  const QString fifth = CuratedPlugins::all()[4].id;
  // Remote entries come first, in their own order and with repeats kept, and a built-in plugin is
  // dropped when the remote list has its id. Here that gives r1, the fifth built-in id, r1, then
  // the other built-in ids.
  const std::vector<CorvPlugin> remote = {samplePlugin("r1"), samplePlugin(fifth, "remote"),
                                          samplePlugin("r1")};
  fetch(false, {HttpResponse::withStatus(200, catalogBytes(remote))});
  const std::vector<CorvPlugin> merged = manager.curatedCatalog();
  QStringList expected = {"r1", fifth, "r1"};
  for (const QString& id : builtInIds())
    if (id != fifth) expected << id;
  EXPECT_EQ(ids(merged), expected);
  EXPECT_EQ(merged[1].description, "remote");
}

TEST_F(PluginCatalogTest, AcceptedFetchReturnsTheRemoteListAndCachesTheExactBytes) {
  // The make() at the end of this test destroys the manager behind this reference, so it must not
  // be used after that.
  PluginManager& manager = make();
  const QByteArray body = catalogBytes({samplePlugin("a"), samplePlugin("b")});
  auto result = fetch(true, {HttpResponse::withStatus(200, body)});
  ASSERT_TRUE(result);
  EXPECT_EQ(ids(*result), QStringList({"a", "b"}));
  EXPECT_EQ(cacheContents(), body);
  EXPECT_EQ(ids(manager.remoteCatalog()), QStringList({"a", "b"}));
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0].url, QUrl("https://service.test/api/plugins"));
  EXPECT_EQ(http.requests()[0].timeoutSeconds, 8.0);
  // Follows the `force` argument: a forced fetch sends an ephemeral request, an unforced one does
  // not.
  EXPECT_TRUE(http.requests()[0].ephemeral);
  EXPECT_FALSE(manager.isFetchingRemoteCatalog());

  // The next manager starts from the cache.
  EXPECT_EQ(ids(make().remoteCatalog()), QStringList({"a", "b"}));
}

TEST_F(PluginCatalogTest, FallsBackToTheRepositoryCopy) {
  const QByteArray good = catalogBytes({samplePlugin("fallback")});
  const QByteArray empty = catalogBytes({});
  struct Case {
    const char* name;
    HttpResponse first;
  };
  // The 503 carries a usable catalogue, so only its status can rule it out. The empty and
  // undecodable bodies come with a 200, so there only the body can.
  const Case cases[] = {
      {"503", HttpResponse::withStatus(503, catalogBytes({samplePlugin("wrong")}))},
      {"404", HttpResponse::withStatus(404)},
      {"empty list", HttpResponse::withStatus(200, empty)},
      {"undecodable", HttpResponse::withStatus(200, "<html>")},
      {"offline", HttpResponse::notHttp()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts with no recorded requests and no cache, so the count of 2 and the index 1
    // below refer to this round alone.
    http.clear();
    QFile::remove(cacheFile());
    make();
    auto result = fetch(false, {c.first, HttpResponse::withStatus(200, good)});
    ASSERT_TRUE(result);
    EXPECT_EQ(ids(*result), QStringList{"fallback"});
    EXPECT_EQ(lastReached, true);
    EXPECT_EQ(cacheContents(), good);
    ASSERT_EQ(http.requests().size(), 2u);
    EXPECT_EQ(http.requests()[1].url, QUrl("https://repo.test/catalog.json"));
    EXPECT_FALSE(http.requests()[1].ephemeral);
  }
}

TEST_F(PluginCatalogTest, FailedFetchKeepsCatalogAndCache) {
  PluginManager& manager = make();
  const QByteArray body = catalogBytes({samplePlugin("kept")});
  fetch(false, {HttpResponse::withStatus(200, body)});
  EXPECT_EQ(lastReached, true);

  // The second pair shows that a 200 with an empty list counts as a failure too, both for the
  // catalogue and for the `reached` flag.
  for (const auto& answers :
       {std::vector<HttpResponse>{HttpResponse::withStatus(404), HttpResponse::withStatus(404)},
        std::vector<HttpResponse>{HttpResponse::withStatus(200, catalogBytes({})),
                                  HttpResponse::withStatus(200, catalogBytes({}))}}) {
    auto result = fetch(false, answers);
    ASSERT_TRUE(result);
    // After a failure the callback gets the merged list, here "kept" followed by the built-in
    // plugins. After a success it gets the remote list alone.
    EXPECT_EQ(ids(*result), ids(manager.curatedCatalog()));
    EXPECT_EQ(lastReached, false) << "a fetch no server answered says so";
    EXPECT_EQ(ids(manager.remoteCatalog()), QStringList{"kept"});
    EXPECT_EQ(cacheContents(), body);
  }
}

TEST_F(PluginCatalogTest, AFullDiskKeepsTheCachedCatalogue) {
  test::FullDiskFolder disk;
  useFolder(disk.path());
  PluginManager& manager = make();
  const QByteArray body = catalogBytes({samplePlugin("cached")});
  fetch(false, {HttpResponse::withStatus(200, body)});
  ASSERT_EQ(cacheContents(), body);

  disk.fill();
  // The long description pushes the body past 12000 bytes, so the write needs more room than the
  // short cached document already takes.
  fetch(true, {HttpResponse::withStatus(200, catalogBytes({samplePlugin("fresh", QString(12000, 'f'))}))});
  EXPECT_EQ(ids(manager.remoteCatalog()), QStringList{"fresh"}) << "the answer is used, only the cache is not written";
  EXPECT_EQ(cacheContents(), body);
}

TEST_F(PluginCatalogTest, SingleFlight) {
  PluginManager& manager = make();
  manager.fetchRemoteCatalog(false);
  EXPECT_TRUE(manager.isFetchingRemoteCatalog());
  std::optional<std::vector<CorvPlugin>> second;
  // A call during a running fetch is answered before it returns, even when forced. It gets the
  // merged list as it stands, which is only the built-in plugins because nothing remote has
  // arrived.
  manager.fetchRemoteCatalog(true, [&](const auto& plugins, bool) { second = plugins; });
  ASSERT_TRUE(second);
  EXPECT_EQ(ids(*second), builtInIds());
  EXPECT_EQ(http.requests().size(), 1u);

  // Right after the fetch returns, the flag is still up until the main loop turns.
  http.respond(HttpResponse::withStatus(404));
  http.respond(HttpResponse::withStatus(404));
  EXPECT_TRUE(manager.isFetchingRemoteCatalog());
  std::optional<std::vector<CorvPlugin>> third;
  // Both addresses have failed by now, but the raised flag still turns this call away: the
  // callback runs at once and the count stays at 2.
  manager.fetchRemoteCatalog(false, [&](const auto& plugins, bool) { third = plugins; });
  EXPECT_TRUE(third);
  EXPECT_EQ(http.requests().size(), 2u);
  platform.advance(0.01);
  EXPECT_FALSE(manager.isFetchingRemoteCatalog());
}

TEST_F(PluginCatalogTest, ConstructorStartsOneFetch) {
  // The constructor only schedules the fetch on the main loop, so no request exists until the
  // clock moves.
  make(true);
  EXPECT_TRUE(http.requests().empty());
  platform.advance(0.01);
  EXPECT_EQ(http.requests().size(), 1u);
  EXPECT_FALSE(http.requests()[0].ephemeral);
}

TEST_F(PluginCatalogTest, DeepLinks) {
  PluginManager& manager = make();
  QList<QString> prompted;
  manager.setInstallPrompt([&](const CorvPlugin& plugin) { prompted << plugin.id; });
  const QString builtIn = CuratedPlugins::all()[2].id;

  // With two ids in the link the first one counts. A built-in id is found without any request.
  manager.handleDeepLinkInstall(QUrl("corvane://plugin?id=" + builtIn + "&id=other"));
  EXPECT_EQ(prompted, QList<QString>{builtIn});
  ASSERT_TRUE(manager.pendingPluginToInstall());
  EXPECT_EQ(manager.pendingPluginToInstall()->id, builtIn);
  EXPECT_TRUE(http.requests().empty());

  // Neither an empty id, a missing one nor the upper-case key `ID` may prompt or start a fetch.
  for (const char* url :
       {"corvane://plugin?ID=", "corvane://install?id=", "corvane://plugins", "corvane://plugin?ID=x"}) {
    manager.handleDeepLinkInstall(QUrl(url));
  }
  EXPECT_EQ(prompted.size(), 1);
  EXPECT_TRUE(http.requests().empty());

  // An id only the remote catalogue holds: a forced fetch finds it.
  bool done = false;
  manager.handleDeepLinkInstall(QUrl("corvane://install?id=remote.only"), [&] { done = true; });
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_TRUE(http.requests()[0].ephemeral);
  // The prompt and `done` both run while the reply is handled, so the clock need not be advanced.
  http.respond(HttpResponse::withStatus(200, catalogBytes({samplePlugin("remote.only")})));
  EXPECT_TRUE(done);
  EXPECT_EQ(prompted.last(), "remote.only");
  EXPECT_EQ(manager.pendingPluginToInstall()->id, "remote.only");
}

TEST_F(PluginCatalogTest, DeepLinkDuringAFetchFindsNothing) {
  PluginManager& manager = make();
  manager.fetchRemoteCatalog(false);
  bool done = false;
  // The fetch this link asks for is turned away by the one under way and sees only the present
  // catalogue. The link therefore ends with nothing pending and is not tried again later.
  manager.handleDeepLinkInstall(QUrl("corvane://plugin?id=remote.only"), [&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(manager.pendingPluginToInstall());
  EXPECT_EQ(http.requests().size(), 1u);
}

}  // namespace
}  // namespace corvane
