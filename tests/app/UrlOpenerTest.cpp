/*
 * Checks how opened URLs are sorted into plugin files, plugin deep links and URLs to ignore, and
 * in which order the results come out. The opener's callbacks append short strings to one event
 * list, so a test compares what happened and when in a single sequence. Reading a file logs
 * "touch" at once, while its prompt or error waits for the simulated scheduler, which moves on
 * when a test advances the platform.
 */
#include "app/UrlOpener.h"
#include "platform/sim/SimPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

CorvPlugin samplePlugin() {
  CorvPlugin plugin;
  plugin.id = QStringLiteral("com.example.sample");
  plugin.name = QStringLiteral("Sample");
  plugin.author.name = QStringLiteral("Me");
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{1.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  return plugin;
}

// A valid plugin document padded with trailing white space to exactly `size` bytes.
QByteArray pluginBytes(qint64 size) {
  // The size must not be below the encoded length: a negative count adds no padding, and the
  // result would be longer than asked for.
  QByteArray bytes = samplePlugin().encoded();
  bytes.append(QByteArray(size - bytes.size(), ' '));
  return bytes;
}

class UrlOpenerTest : public ::testing::Test {
 protected:
  UrlOpenerTest()
      : opener(UrlOpener::Services{
            platform.mainScheduler(), [this] { events << QStringLiteral("touch"); },
            [this](const CorvPlugin& plugin) { events << QStringLiteral("prompt:") + plugin.id; },
            [this](const QUrl& url) { events << QStringLiteral("link:") + url.toString(QUrl::FullyEncoded); },
            [this](const QString& line) { events << line; }}) {}

  // The file is flushed and closed when this returns, so its whole content is on disk before the
  // opener reads it.
  QUrl file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return QUrl::fromLocalFile(path);
  }
  // Advancing by 0 runs the work that is already due, including the follow-up turns it queues,
  // without letting simulated time pass.
  QStringList run(const QList<QUrl>& urls) {
    events.clear();
    opener.open(urls);
    platform.advance(0);
    return events;
  }

  SimPlatform platform;
  QTemporaryDir dir;
  QStringList events;
  // Declared last because it is built with the platform's scheduler and its callbacks write to the
  // event list; both must exist before it and outlive it.
  UrlOpener opener;
};

TEST_F(UrlOpenerTest, SizeLimitIsOneMebibyteExactly) {
  // 1048576 is 1024 × 1024, the largest size accepted; one more byte is refused, though the touch
  // still comes first.
  EXPECT_EQ(run({file("fits.corvplugin", pluginBytes(1048576))}),
            (QStringList{"touch", "prompt:com.example.sample"}));
  EXPECT_EQ(run({file("over.json", pluginBytes(1048577))}),
            (QStringList{"touch",
                         "[Corvane] Failed to import plugin from file: Plugin file exceeds maximum "
                         "allowed size (1 MB)."}));
}

TEST_F(UrlOpenerTest, ThePromptComesOnALaterTurn) {
  opener.handleURL(file("later.json", pluginBytes(2000)));
  EXPECT_EQ(events, QStringList{"touch"});
  platform.advance(0);
  EXPECT_EQ(events, (QStringList{"touch", "prompt:com.example.sample"}));
}

TEST_F(UrlOpenerTest, OtherFilesAreIgnoredAndBadDocumentsLogged) {
  // The first two hold valid documents, so only the letter case of their suffix can be the reason
  // they are skipped, without even a touch.
  EXPECT_TRUE(run({file("Capital.JSON", pluginBytes(500)), file("Plugin.CorvPlugin", pluginBytes(500)),
                   file("notes.txt", "x")})
                  .isEmpty());
  const QStringList bad = run({file("other.json", R"({"hello": "world"})")});
  ASSERT_EQ(bad.size(), 2);
  EXPECT_TRUE(bad[1].startsWith("[Corvane] Failed to import plugin from file: ")) << bad[1].toStdString();
  const QStringList missing = run({QUrl::fromLocalFile(dir.filePath("gone.corvplugin"))});
  ASSERT_EQ(missing.size(), 2);
  EXPECT_TRUE(missing[1].startsWith("[Corvane] Failed to import plugin from file: "));
}

TEST_F(UrlOpenerTest, DeepLinkAcceptanceHandsOnTheUnalteredUrl) {
  struct Case {
    const char* url;
    bool accepted;
  } cases[] = {
      {"corvane://plugin/install?id=com.example.sample", true},
      {"corvane://plugins?id=a", true},
      {"corvane://install?id=a", true},
      {"CORVANE://PLUGIN/INSTALL?id=MixedCase", true},
      {"corvane://settings/my-plugins?id=a", true},
      {"corvane:///plugin", true},
      {"corvane://open/reinstall", true},
      {"corvane://settings", false},
      {"corvane://settings/general", false},
      {"https://plugin.example/install", false},
      {"file:///tmp/plugin-install", false},
      {"plugin/install", false},
  };
  // In the accepted rows the host or path contains "plugin" or "install" in some letter case, even
  // inside "reinstall". The rejected rows contain neither, or have another scheme or none.
  for (const Case& c : cases) {
    const QUrl url(QString::fromLatin1(c.url));
    EXPECT_EQ(UrlOpener::isPluginDeepLink(url), c.accepted) << c.url;
    const QStringList handled = run({url});
    if (c.accepted)
      EXPECT_EQ(handled, QStringList{"link:" + url.toString(QUrl::FullyEncoded)}) << c.url;
    else
      EXPECT_TRUE(handled.isEmpty()) << c.url;
  }
  // The query and the letter case reach the plugin manager as given.
  EXPECT_EQ(run({QUrl("CORVANE://PLUGIN/INSTALL?id=MixedCase")}),
            QStringList{"link:corvane://plugin/INSTALL?id=MixedCase"});
}

TEST_F(UrlOpenerTest, SeveralUrlsAreHandledInOrder) {
  // The file's prompt is put off to a later turn, so the link has to wait behind it to keep the
  // given order.
  EXPECT_EQ(run({file("first.corvplugin", pluginBytes(900)), QUrl("corvane://plugin?id=second")}),
            (QStringList{"touch", "prompt:com.example.sample", "link:corvane://plugin?id=second"}));
  EXPECT_TRUE(run({}).isEmpty());
}

TEST_F(UrlOpenerTest, ManyFilesAreReadOnePerTurn) {
  QList<QUrl> urls;
  for (int i = 0; i < 3; ++i) urls << file(QStringLiteral("p%1.json").arg(i), pluginBytes(900));
  // Calls the opener directly because run() would drain the queue before the state after the first
  // turn could be seen.
  opener.open(urls);
  EXPECT_EQ(events, QStringList{"touch"}) << "only the first file is read in this turn";
  platform.advance(0);
  EXPECT_EQ(events.count("touch"), 3);
  // All three files carry the same plugin id, so three prompts show that repeats are not merged.
  EXPECT_EQ(events.count("prompt:com.example.sample"), 3);
}

}  // namespace
}  // namespace corvane
