/*
 * Exercises the community plugin page from prompt to installed plugin, with network replies,
 * dialogs, browser and clock mostly under the fixture's control. A plugin can come from a card, an
 * imported file or a notification; these routes lead to the install sheet, whose own button does
 * the installing. The displayed list combines the built-in catalogue with fetched entries and is
 * narrowed by segment, category and search text, and outcomes appear in one status toast. Showing
 * the hub already starts a fetch, so the sync tests with a shown hub answer that request first.
 */
#include "ui/panes/plugins/CommunityHubView.h"

#include "diagnostics/QtHttpClient.h"
#include "plugins/CuratedPlugins.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ElasticToggle.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/ExportPluginSheet.h"
#include "ui/panes/plugins/InstallPluginSheet.h"
#include "ui/panes/plugins/PluginCard.h"
#include "ui/panes/plugins/PluginHubTestSupport.h"
#include "ui/panes/plugins/PluginHubWidgets.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace corvane {
namespace {

// Builds a reply in the form the plugin manager reads from its catalogue server. An empty vector
// gives a well-formed document with an empty list, which one sync test uses as a failed answer.
QByteArray catalogBytes(const std::vector<CorvPlugin>& plugins) {
  QJsonArray list;
  for (const CorvPlugin& plugin : plugins) list.append(plugin.toJson());
  return QJsonDocument(QJsonObject{{"version", "1"}, {"plugins", list}}).toJson();
}

// Keeps the list's order, so comparing names also compares sorting.
QStringList names(const std::vector<CorvPlugin>& plugins) {
  QStringList list;
  for (const CorvPlugin& plugin : plugins) list << plugin.name;
  return list;
}

class CommunityHubViewTest : public test::PluginHubFixture {
 protected:
  // Showing matters: a hub that is not shown takes over no pending plugin and starts no refresh.
  // Pass false to get one that must stay passive.
  std::unique_ptr<CommunityHubView> makeHub(bool shown = true) {
    auto hub = std::make_unique<CommunityHubView>(services());
    hub->resize(720, 640);
    if (shown) hub->show();
    return hub;
  }
  // The counter gives each call its own file name, and the QFile closes at the end of the
  // function, so the bytes are flushed before the path is used.
  QString fileOf(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("import-%1.corvplugin").arg(++files));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
  }
  // Returns nullptr when the plugin is not listed. Look a card up again after an install or a
  // filter change instead of keeping the pointer, since the hub may have rebuilt its list.
  PluginCard* cardFor(CommunityHubView& hub, const QString& id) {
    for (PluginCard* card : hub.cards())
      if (card->plugin().id == id) return card;
    return nullptr;
  }
  int files = 0;
};

TEST_F(CommunityHubViewTest, APendingPluginIsTakenOverOnceWhereverItComesFrom) {
  const CorvPlugin first = test::hubPlugin("com.example.first", "First");
  // Set before any hub exists: the hub that appears later takes it and resets it.
  manager().setPendingPluginToInstall(first);
  auto hidden = makeHub(false);
  EXPECT_FALSE(hidden->installSheet()) << "a hub not on screen handles nothing";
  auto hub = makeHub();
  ASSERT_TRUE(hub->installSheet());
  EXPECT_EQ(hub->installSheet()->plugin(), first);
  EXPECT_FALSE(manager().pendingPluginToInstall().has_value());

  // The shell posts three prompts for one plugin: one sheet stays open for it.
  const CorvPlugin second = test::hubPlugin("com.example.second", "Second");
  manager().setPendingPluginToInstall(second);
  // The pointer is kept to tell an unchanged sheet from a new one that shows the same plugin.
  InstallPluginSheet* sheet = hub->installSheet();
  EXPECT_EQ(sheet->plugin(), second);
  for (int i = 0; i < 3; ++i) emit notifications.promptPluginInstall(QVariant::fromValue(second));
  EXPECT_EQ(hub->installSheet(), sheet);
  EXPECT_FALSE(hidden->installSheet());
  EXPECT_FALSE(manager().pendingPluginToInstall().has_value());

  // Prompts without a plugin are ignored; a prompt is taken even with nothing pending.
  emit notifications.promptPluginInstall(QVariant());
  // An empty variant and a variant holding just an id string carry no CorvPlugin, so the open
  // sheet stays as it is.
  emit notifications.promptPluginInstall(QVariant(QStringLiteral("com.example.first")));
  EXPECT_EQ(hub->installSheet(), sheet);
  emit notifications.promptPluginInstall(QVariant::fromValue(first));
  EXPECT_EQ(hub->installSheet()->plugin(), first);

  // Cancel closes the sheet and clears the hub's pending plugin.
  hub->installSheet()->cancelButton()->click();
  EXPECT_FALSE(hub->installSheet());
  EXPECT_FALSE(hub->pendingPluginToInstall().has_value());
}

TEST_F(CommunityHubViewTest, InstallFromACardAppliesAndReports) {
  auto hub = makeHub();
  const CorvPlugin catalogued = hub->displayedPlugins().front();
  PluginCard* card = cardFor(*hub, catalogued.id);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->installButton()->isVisibleTo(card));
  card->installButton()->click();
  ASSERT_TRUE(hub->installSheet());
  EXPECT_FALSE(manager().isPluginInstalled(catalogued.id)) << "the card never installs by itself";
  hub->installSheet()->installButton()->click();
  EXPECT_TRUE(manager().isPluginInstalled(catalogued.id));
  EXPECT_FALSE(hub->installSheet());
  EXPECT_EQ(hub->statusToast(), "Installed " + catalogued.name + "!");
  EXPECT_EQ(hub->toastLabel()->text(), *hub->statusToast());
  // The same card, now with the switch on and "Uninstall".
  card = cardFor(*hub, catalogued.id);
  EXPECT_FALSE(card->installButton()->isVisibleTo(card));
  EXPECT_TRUE(card->enabledSwitch()->isVisibleTo(card));
  EXPECT_TRUE(card->enabledSwitch()->isOn());

  hub->setSelectedSegment(CommunityHubView::Segment::installed);
  ASSERT_EQ(hub->cards().size(), 1u);
  // Disabling and uninstalling are separate: the switch takes the id out of the enabled set but
  // leaves the plugin installed, and uninstalling removes it from the list.
  hub->cards()[0]->enabledSwitch()->click();
  EXPECT_FALSE(manager().enabledPluginIDs().contains(catalogued.id));
  ASSERT_EQ(hub->cards().size(), 1u) << "a disabled plugin stays listed";
  EXPECT_FALSE(hub->cards()[0]->enabledSwitch()->isOn());
  hub->cards()[0]->uninstallButton()->click();
  EXPECT_TRUE(hub->displayedPlugins().empty());
  EXPECT_TRUE(hub->emptyState()->isVisibleTo(hub.get()));
}

// A confirmation goes after a few seconds, as the window's other notices do; a failure stays until
// something replaces it, and an older timer never takes a newer notice away.
TEST_F(CommunityHubViewTest, ConfirmationsGoAfterAFewSecondsFailuresStay) {
  auto hub = makeHub();
  QWidget* plate = hub->findChild<QWidget*>("hubStatusToast");
  ASSERT_NE(plate, nullptr);
  auto installNamed = [&](const QString& id, const QString& name) {
    // Setting a pending plugin opens the sheet at once, which is why installSheet() can be used on
    // the next line.
    hub->setPendingPluginToInstall(test::hubPlugin(id, name));
    hub->installSheet()->installButton()->click();
  };
  const double life = CommunityHubView::kConfirmationSeconds;

  installNamed("com.example.first", "First");
  EXPECT_EQ(hub->statusToast(), "Installed First!");
  // The first notice is half a second from its end when the second replaces it. Another 0.5 brings
  // the first timer to its end, and the second notice then still has life - 0.5 to go, which is
  // what the later advance uses up.
  platform.advance(life - 0.5);
  EXPECT_TRUE(plate->isVisible());
  installNamed("com.example.second", "Second");
  platform.advance(0.5);
  EXPECT_EQ(hub->statusToast(), "Installed Second!") << "the first one's timer leaves the second alone";
  platform.advance(life - 0.5);
  EXPECT_FALSE(hub->statusToast().has_value());
  EXPECT_FALSE(plate->isVisible());

  installNamed("com.example.third", "Third");
  // importPath is the file that the fixture's dialog returns. The import fails while the third
  // confirmation is still running, so its timer must not remove the error.
  importPath = fileOf("{ not json");
  hub->importPluginFromFile();
  ASSERT_TRUE(hub->statusToast().has_value());
  platform.advance(life * 10);
  ASSERT_TRUE(hub->statusToast().has_value());
  EXPECT_TRUE(hub->statusToast()->startsWith("Invalid plugin: ")) << "a failure is there to be read";
  EXPECT_TRUE(plate->isVisible());
}

TEST_F(CommunityHubViewTest, AFailedInstallKeepsTheSheetOpenAndSaysWhy) {
  // The plugins folder cannot be made: a file stands in its place.
  QFile blocker(dir.filePath("Plugins"));
  // Opening for writing creates an empty file, and a folder of the same name cannot then be made.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto hub = makeHub();
  const CorvPlugin plugin = test::hubPlugin("com.example.blocked", "Blocked");
  hub->setPendingPluginToInstall(plugin);
  hub->installSheet()->installButton()->click();
  ASSERT_TRUE(hub->statusToast().has_value());
  EXPECT_TRUE(hub->statusToast()->startsWith("Error: ")) << hub->statusToast()->toStdString();
  // Sheet and pending plugin both stay, so the user can try again without choosing the plugin
  // anew.
  ASSERT_TRUE(hub->installSheet());
  EXPECT_EQ(hub->pendingPluginToInstall(), plugin);
}

TEST_F(CommunityHubViewTest, ImportTakesUpToOneMebibyteAndOpensTheSheet) {
  auto hub = makeHub();
  // No importPath has been set yet, so the dialog returns nothing: it is counted, but no toast or
  // sheet follows.
  hub->importPluginFromFile();  // cancelled
  EXPECT_EQ(importDialogs, 1);
  EXPECT_FALSE(hub->statusToast().has_value());
  EXPECT_FALSE(hub->installSheet());

  QByteArray bytes = test::hubPlugin("com.example.sized", "Sized").encoded();
  // Trailing spaces are valid JSON whitespace, so the file can be padded to exactly 1024 · 1024 =
  // 1048576 bytes without changing the plugin. That size is accepted, and one more space is
  // refused.
  bytes.append(QByteArray(1048576 - bytes.size(), ' '));
  importPath = fileOf(bytes);
  hub->importPluginFromFile();
  ASSERT_TRUE(hub->installSheet());
  EXPECT_EQ(hub->installSheet()->plugin().name, "Sized");
  hub->installSheet()->cancelButton()->click();

  importPath = fileOf(bytes + ' ');
  hub->importPluginFromFile();
  EXPECT_EQ(hub->statusToast(), "Invalid plugin: Plugin file exceeds maximum allowed size (1 MB).");
  EXPECT_FALSE(hub->installSheet());

  importPath = fileOf("{ not json");
  hub->importPluginFromFile();
  EXPECT_TRUE(hub->statusToast()->startsWith("Invalid plugin: ")) << hub->statusToast()->toStdString();
  EXPECT_FALSE(hub->installSheet());

  // A document that decodes but fails validation still opens the sheet, which shows why.
  CorvPlugin refused = test::hubPlugin("com.example.refused");
  refused.targetBundleId = "org.gnome.Settings";
  importPath = fileOf(refused.encoded());
  hub->importPluginFromFile();
  // A refused target differs from a bad file: the document could be read, so the sheet opens with
  // its install button disabled.
  ASSERT_TRUE(hub->installSheet());
  EXPECT_FALSE(hub->installSheet()->installButton()->isEnabled());
}

TEST_F(CommunityHubViewTest, ListFollowsSegmentCategoryAndSearch) {
  auto hub = makeHub();
  EXPECT_EQ(names(hub->displayedPlugins()), names(manager().curatedCatalog()));
  EXPECT_EQ(hub->cards().size(), manager().curatedCatalog().size());
  QStringList pills;
  for (QAbstractButton* pill : hub->categoryButtons()) pills << pill->accessibleName();
  EXPECT_EQ(pills, (QStringList{"All Categories", "Design & 3D", "Coding & Terminal", "Video & Audio", "Productivity",
                                "Gaming", "Mouse Hardware"}));
  EXPECT_TRUE(hub->categoryButtons()[0]->isChecked());
  // Index 0 is the pill for all categories, so index 3 is the third real category, Video & Audio,
  // stored as media.
  hub->categoryButtons()[3]->click();
  EXPECT_EQ(hub->selectedCategory(), PluginCategory::media);
  EXPECT_TRUE(hub->categoryButtons()[3]->isChecked());
  EXPECT_FALSE(hub->categoryButtons()[0]->isChecked());
  for (const CorvPlugin& plugin : hub->displayedPlugins()) EXPECT_EQ(plugin.category, PluginCategory::media);
  hub->categoryButtons()[3]->click();
  EXPECT_EQ(hub->selectedCategory(), PluginCategory::media) << "tapping the selected pill keeps it";

  hub->searchField()->setText("zzzz-nothing");
  EXPECT_TRUE(hub->clearSearchButton()->isVisibleTo(hub.get()));
  EXPECT_TRUE(hub->emptyState()->isVisibleTo(hub.get()));
  EXPECT_EQ(hub->emptyText()->text(), "No plugins matched your search");
  EXPECT_FALSE(hub->browseFeaturedButton()->isVisibleTo(hub.get()));

  // Installed segment: its own empty text whatever the reason, and a way back.
  manager().install(test::hubPlugin("com.example.mine", "Mine"));
  hub->setSelectedSegment(CommunityHubView::Segment::installed);
  // Mine is installed but does not match the search text still in force, so the list is empty and
  // the text does not mention the search.
  EXPECT_EQ(hub->emptyText()->text(), "No community plugins installed yet");
  ASSERT_TRUE(hub->browseFeaturedButton()->isVisibleTo(hub.get()));
  hub->browseFeaturedButton()->click();
  EXPECT_EQ(hub->selectedSegment(), CommunityHubView::Segment::featured);
  // Going back changes the segment alone; search text and category survive, and the clear button
  // is what empties the search.
  EXPECT_EQ(hub->searchQuery(), "zzzz-nothing");
  EXPECT_EQ(hub->selectedCategory(), PluginCategory::media);
  hub->clearSearchButton()->click();
  EXPECT_EQ(hub->searchQuery(), "");
  EXPECT_FALSE(hub->clearSearchButton()->isVisibleTo(hub.get()));
}

TEST_F(CommunityHubViewTest, CardFactsAndBadges) {
  struct Case {
    QString target;
    QString badge;
  };
  // A star or the word global in any letter case gives Global; other targets, even an empty one,
  // fall back to the app's name.
  const Case badges[] = {{"*", "Global"}, {"global", "Global"}, {"GlObAl", "Global"}, {"org.gimp.GIMP", "GIMP"}, {"", "GIMP"}};
  for (const Case& c : badges) {
    CorvPlugin plugin = test::hubPlugin("x");
    plugin.targetBundleId = c.target;
    plugin.targetAppName = "GIMP";
    EXPECT_EQ(PluginCard::badgeText(plugin), c.badge) << c.target.toStdString();
  }
  CorvPlugin plugin = test::hubPlugin("x");
  plugin.author.name = "Ada";
  EXPECT_EQ(PluginCard::facts(plugin), QStringList{"by Ada"});
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>{};
  EXPECT_EQ(PluginCard::facts(plugin), QStringList{"by Ada"}) << "empty and absent look the same";
  // One entry gives the singular and three give the plural, so both word forms are checked for
  // slices and buttons.
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>(1, PluginRadialSlice{{}, "a", "star", {}, {}, {}});
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{{"4-click-0", {}}};
  EXPECT_EQ(PluginCard::facts(plugin), (QStringList{"1 Slice", "1 Button", "by Ada"}));
  plugin.contents.radialMenu->resize(3);
  plugin.contents.buttonMappings->insert({"5-click-0", {}});
  plugin.contents.buttonMappings->insert({"6-click-0", {}});
  EXPECT_EQ(PluginCard::facts(plugin), (QStringList{"3 Slices", "3 Buttons", "by Ada"}));

  PluginCard card;
  plugin.name = "<i>x</i>";
  card.setPlugin(plugin, false, false);
  EXPECT_EQ(card.shownFacts(), (QStringList{"3 Slices", "3 Buttons", "by Ada"}));
  EXPECT_EQ(card.badge()->text(), "Global");
  // Plain text format makes the label show the tags in the name literally instead of rendering
  // them.
  EXPECT_EQ(card.findChild<ThemedLabel*>("cardName")->textFormat(), Qt::PlainText);
}

TEST_F(CommunityHubViewTest, SyncReportsTheMergedCountAndDisablesItselfWhileFetching) {
  auto hub = makeHub();
  // The appearance started a quiet refresh; the sync item waits for it.
  ASSERT_EQ(http.pendingCount(), 1);
  EXPECT_FALSE(hub->syncAction()->isEnabled());
  EXPECT_EQ(hub->syncAction()->text(), "Syncing New Plugins...");
  http.respondAll(HttpResponse::withStatus(503));
  platform.advance(0);
  EXPECT_TRUE(hub->syncAction()->isEnabled());
  EXPECT_EQ(hub->syncAction()->text(), "Sync New Plugins");
  EXPECT_FALSE(hub->statusToast().has_value()) << "a failed refresh shows nothing";

  // Two entries are new and the third is already built in, so the merged list grows by two, not
  // three.
  std::vector<CorvPlugin> remote{test::hubPlugin("net.remote.one", "One"), test::hubPlugin("net.remote.two", "Two"),
                                 CuratedPlugins::all().front()};
  hub->sync();
  ASSERT_EQ(http.pendingCount(), 1);
  EXPECT_TRUE(http.pendingRequest().ephemeral) << "a sync bypasses caches";
  http.respond(HttpResponse::withStatus(200, catalogBytes(remote)));
  const size_t merged = CuratedPlugins::all().size() + 2;
  EXPECT_EQ(hub->statusToast(), QStringLiteral("Synced %1 plugins").arg(merged));
  EXPECT_EQ(hub->cards().size(), merged);
  EXPECT_EQ(hub->cards()[0]->plugin().name, "One");

  platform.advance(0);
  QStringList items;
  for (QAction* action : hub->actionsMenu()->actions()) items << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(items, (QStringList{"Sync New Plugins", "-", "Import Plugin File…", "Export Current Setup as Plugin…", "-",
                                "View GitHub Repository", "Open Plugins Web Directory"}));
}

TEST_F(CommunityHubViewTest, ASyncNoServerAnswersSaysItFailed) {
  auto hub = makeHub();
  // Answers the refresh that showing the hub started, so that sync() below begins from an idle
  // hub.
  http.respondAll(HttpResponse::notHttp());
  platform.advance(0);
  const QString failed = QStringLiteral("Sync failed: the plugin server could not be reached.");
  struct Case {
    const char* name;
    HttpResponse answer;
  };
  // Each answer is given twice because a failed first address leads to a request to the fallback
  // address. A 200 with an empty list counts as a failure too, since it brings no plugins.
  const Case cases[] = {{"offline", HttpResponse::notHttp()},
                        {"server error", HttpResponse::withStatus(503)},
                        {"empty list", HttpResponse::withStatus(200, catalogBytes({}))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hub->sync();
    http.respondAll(c.answer);
    http.respondAll(c.answer);  // the fallback copy too
    EXPECT_EQ(hub->statusToast(), failed);
    platform.advance(0);
    EXPECT_TRUE(hub->syncAction()->isEnabled());
  }
  EXPECT_EQ(hub->cards().size(), CuratedPlugins::all().size()) << "the built-in list stays shown";
}

TEST_F(CommunityHubViewTest, SyncAgainstALoopbackCatalogue) {
  test::LoopbackHttpServer server;
  // The first address answers 500, so the manager has to go on to the second, and the path list at
  // the end shows both in that order.
  server.answers["/api/plugins"] = {500, "down"};
  server.answers["/catalog.json"] = {200, catalogBytes({test::hubPlugin("net.loop.one", "Loop")})};
  QtHttpClient real;
  // A second manager uses the real HTTP client and its own folder and cache file, apart from the
  // fixture's manager.
  PluginManager remote({defaults, applier, real, platform.mainScheduler(), dir.filePath("P2"), dir.filePath("c2.json"),
                        server.url("/api/plugins"), server.url("/catalog.json")},
                       false);
  PluginHubServices hubServices = services();
  // The lambda returns a reference to the local manager, which is declared before the hub and so
  // is destroyed after it.
  hubServices.plugins = [&remote]() -> PluginManager& { return remote; };
  // Left unshown, so that the automatic refresh does not add requests to the recorded paths.
  CommunityHubView hub(hubServices);
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a guard, not a wait
  hub.sync();
  QObject::connect(&remote, &PluginManager::remoteCatalogChanged, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(hub.statusToast(), QStringLiteral("Synced %1 plugins").arg(CuratedPlugins::all().size() + 1));
  EXPECT_EQ(names(hub.displayedPlugins()).first(), "Loop");
  EXPECT_EQ(server.paths, (QList<QByteArray>{"/api/plugins", "/catalog.json"}));
}

TEST_F(CommunityHubViewTest, OutsidePagesAndTheExportSheet) {
  auto hub = makeHub();
  hub->openRepository();
  hub->openWebDirectory();
  EXPECT_EQ(openedUrls, (QList<QUrl>{QUrl("https://git.example.test/plugins"), QUrl("https://corvane.example.test/plugins")}));
  EXPECT_FALSE(hub->statusToast());

  // No browser on the desktop: the toast gives the address instead of failing without a word.
  browserOpens = false;
  hub->openRepository();
  EXPECT_EQ(hub->statusToast(),
            QStringLiteral("Could not open a web browser. The address is: https://git.example.test/plugins"));
  hub->openWebDirectory();
  EXPECT_EQ(hub->statusToast(),
            QStringLiteral("Could not open a web browser. The address is: https://corvane.example.test/plugins"));
  browserOpens = true;

  hub->openExportSheet();
  ASSERT_TRUE(hub->exportSheet());
  EXPECT_TRUE(hub->showExportSheet());
  EXPECT_TRUE(hub->exportSheet()->model().isGlobalSelected()) << "no exceptions: the global profile";
  hub->exportSheet()->cancelButton()->click();
  EXPECT_FALSE(hub->showExportSheet());

  PluginHubServices broken = services();
  // An empty address and one without a scheme are both ignored and not handed to the browser.
  broken.repositoryUrl = QUrl();
  broken.webSiteUrl = QUrl("not a url");
  CommunityHubView quiet(broken);
  // Addresses opened earlier are dropped, so an entry here could come only from the two calls
  // below.
  openedUrls.clear();
  quiet.openRepository();
  quiet.openWebDirectory();
  EXPECT_TRUE(openedUrls.isEmpty());
}

}  // namespace
}  // namespace corvane
