/*
 * Plays a whole plugin installation through two real processes: a running application and a later
 * start of the program that is given a plugin file. The test starts itself again in a scratch
 * home, and that inner run launches the application, listens on the socket and writes the plugin.
 * The later start passes its request over the socket to UrlOpener, which leads to the install
 * sheet. Clicking the sheet's and the card's buttons then changes the shared settings and restores
 * them.
 */
#include "app/SingleInstance.h"
#include "app/UrlOpener.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "plugins/PluginManager.h"
#include "support/LiveApplication.h"
#include "ui/ElasticToggle.h"
#include "ui/panes/plugins/CommunityHubView.h"
#include "ui/panes/plugins/InstallPluginSheet.h"
#include "ui/panes/plugins/PluginCard.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Returns the first visible widget of the type, or null. A window is tested itself before its
// children, since findChildren() does not include the object it is called on. Hidden widgets are
// passed over, so a closed sheet counts as gone.
template <typename T>
T* findWidget() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<T*>(window); found && found->isVisible()) return found;
    for (T* found : window->findChildren<T*>())
      if (found->isVisible()) return found;
  }
  return nullptr;
}

// "corvane some.corvplugin" while Corvane runs: the running application opens the hub's install
// sheet, Install applies the plugin's settings, and uninstalling gives the earlier ones back.
TEST(PluginInstallEndToEndTest, OpeningAPluginFileInstallsAndUninstallingReverts) {
  // The outer process only starts the inner one and judges its result. The text is checked besides
  // the exit code because GoogleTest also exits with 0 when no test ran.
  if (!test::inOwnProcess()) {
    test::ScratchHome home;
    const test::OwnProcessRun run = test::runInOwnProcess(home.environment(), home.path("run.log"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    return;
  }

  auto* platform = new SimPlatform;
  Platform::setCurrent(platform);
  test::LiveApplication app;
  app.launch();
  test::passTime(platform->timeline(), 1);
  // The running application's door for later starts, wired as the program wires it.
  SingleInstance instance(SingleInstance::defaultSocketPath());
  // The socket has to be open before the second process starts, or that one would find no running
  // application to hand its file to.
  ASSERT_TRUE(instance.listen());
  UrlOpener urls(UrlOpener::sharedServices());
  QObject::connect(&instance, &SingleInstance::requestReceived, qApp, [&urls](const QStringList& request) {
    QList<QUrl> list;
    for (const QString& url : request) list << QUrl(url);
    urls.open(list);
  });

  SettingsStore& settings = SettingsStore::shared();
  const double speedBefore = settings.scrollSpeed();
  const bool invertBefore = settings.verticalInvert();
  CorvPlugin plugin;
  plugin.id = QStringLiteral("com.example.end-to-end");
  plugin.name = QStringLiteral("End To End");
  plugin.author.name = QStringLiteral("Me");
  // Both values are derived from the current settings, so they differ from them whatever the
  // defaults are, and an install that changed nothing could not pass.
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{speedBefore + 1.25, std::nullopt, std::nullopt, !invertBefore, std::nullopt};
  const QString file = QDir::home().filePath(QStringLiteral("some.corvplugin"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(plugin.encoded());
  // Closing writes out the buffered bytes before another process reads the file.
  out.close();

  QProcess later;
  later.setProcessChannelMode(QProcess::MergedChannels);
  // The file is given by its bare name, so it has to be resolved against the later process's
  // folder.
  later.setWorkingDirectory(QDir::homePath());
  later.start(QStringLiteral(CORVANE_BINARY), {QStringLiteral("some.corvplugin")});
  // This process must answer while the other one runs, so it waits in short turns; one long wait
  // would block the answer. 600 turns of up to 50 ms allow about 30 s.
  for (int i = 0; i < 600 && later.state() != QProcess::NotRunning; ++i) {
    test::passTime(platform->timeline(), 0.05);
    later.waitForFinished(50);
  }
  ASSERT_EQ(later.state(), QProcess::NotRunning);
  EXPECT_EQ(later.exitCode(), 0) << later.readAll().toStdString();
  test::passTime(platform->timeline(), 1);

  InstallPluginSheet* sheet = findWidget<InstallPluginSheet>();
  ASSERT_NE(sheet, nullptr) << "the install sheet is open";
  EXPECT_EQ(sheet->plugin(), plugin);
  // Opening the sheet must use up the pending plugin, or it could be offered again.
  EXPECT_FALSE(PluginManager::shared().pendingPluginToInstall().has_value());
  sheet->installButton()->click();
  test::passTime(platform->timeline(), 0.5);
  EXPECT_EQ(findWidget<InstallPluginSheet>(), nullptr);
  EXPECT_TRUE(PluginManager::shared().isPluginInstalled(plugin.id));
  EXPECT_DOUBLE_EQ(settings.scrollSpeed(), speedBefore + 1.25);
  EXPECT_EQ(settings.verticalInvert(), !invertBefore);

  CommunityHubView* hub = findWidget<CommunityHubView>();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->statusToast(), "Installed End To End!");
  // The card to uninstall is looked for in the installed segment, which must hold just this one
  // plugin.
  hub->setSelectedSegment(CommunityHubView::Segment::installed);
  ASSERT_EQ(hub->cards().size(), 1u);
  hub->cards()[0]->uninstallButton()->click();
  test::passTime(platform->timeline(), 0.5);
  EXPECT_FALSE(PluginManager::shared().isPluginInstalled(plugin.id));
  EXPECT_DOUBLE_EQ(settings.scrollSpeed(), speedBefore);
  EXPECT_EQ(settings.verticalInvert(), invertBefore);

  app.quit();
}

}  // namespace
}  // namespace corvane
