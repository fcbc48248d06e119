/*
 * Exercises the plugin manager's local side: installing, enabling, removing, loading and exporting
 * plugins. State lives in three places that the tests check against each other: the files in the
 * plugins folder, the enabled ids in the defaults, and the apply and revert calls noted by the
 * recording applier. The folder is read when a manager is built, so files meant to be found at
 * loading must be written before make(). Each make() destroys the earlier manager but keeps the
 * folder and defaults, which is how a restart is played out.
 */
#include "PluginManagerTestSupport.h"
#include "support/FullDiskFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::samplePlugin;

class PluginManagerTest : public ::testing::Test, public testing::PluginManagerFixture {
 protected:
  // Sorted, because the ids come from a set with no fixed order. A missing key and an empty list
  // both give an empty result. std::get throws if the stored value is not a string list, so this
  // does not suit the test that stores a plain string.
  QStringList storedIds() {
    auto value = defaults.object(PluginManager::kEnabledIdsKey);
    if (!value) return {};
    QStringList ids = std::get<QStringList>(*value);
    ids.sort();
    return ids;
  }
  void writeFile(const QString& name, const QByteArray& bytes) {
    // The folder may not exist yet when a test writes files before building its manager.
    QDir().mkpath(pluginsDir());
    QFile file(QDir(pluginsDir()).filePath(name));
    // A failure here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

TEST_F(PluginManagerTest, InstallWritesEnablesAndApplies) {
  PluginManager& manager = make();
  CorvPlugin plugin = samplePlugin("com.x.one");
  // Thirteen slices draw exactly one warning. A warning does not stop the install: the file, the
  // enabled id and the apply call must all still follow.
  plugin.contents.radialMenu =
      std::vector<PluginRadialSlice>(13, PluginRadialSlice{{}, "L", "s", {}, {}, {}});
  auto result = manager.install(plugin);
  ASSERT_TRUE(std::holds_alternative<PluginValidationResult>(result));
  EXPECT_EQ(std::get<PluginValidationResult>(result).warnings.size(), 1);

  QFile file(QDir(pluginsDir()).filePath("com.x.one.corvplugin"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), plugin.encoded());
  EXPECT_EQ(manager.installedPlugins(), std::vector<CorvPlugin>{plugin});
  EXPECT_TRUE(manager.enabledPluginIDs().contains("com.x.one"));
  EXPECT_EQ(storedIds(), QStringList{"com.x.one"});
  EXPECT_EQ(applier.calls, QStringList{"apply:com.x.one"});
  EXPECT_EQ(manager.installedPluginCount(), 1);
  EXPECT_EQ(manager.enabledPluginCount(), 1);

  // A new manager on the same folder and defaults sees the same state, applying nothing.
  applier.calls.clear();
  // `manager` refers to the destroyed manager from here on, so only `again` may be used.
  PluginManager& again = make();
  EXPECT_EQ(again.installedPlugins(), std::vector<CorvPlugin>{plugin});
  EXPECT_EQ(again.enabledPluginIDs(), QSet<QString>{"com.x.one"});
  EXPECT_TRUE(applier.calls.isEmpty());
}

TEST_F(PluginManagerTest, AReinstallOntoAFullDiskKeepsTheInstalledFile) {
  test::FullDiskFolder disk;
  useFolder(disk.path());
  PluginManager& manager = make();
  ASSERT_TRUE(std::holds_alternative<PluginValidationResult>(manager.install(samplePlugin("com.x.one"))));
  const QString path = QDir(pluginsDir()).filePath("com.x.one.corvplugin");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray installed = file.readAll();
  // Closed so that the same object can open the path again later and read whatever file then
  // stands under that name.
  file.close();

  disk.fill();
  // Same id with more than 12000 bytes of new content, so the write must fail for lack of room.
  // The old file has to survive it byte for byte.
  const auto result = manager.install(samplePlugin("com.x.one", QString(12000, 'd')));
  EXPECT_TRUE(std::holds_alternative<PluginError>(result));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), installed);
}

TEST_F(PluginManagerTest, TemporariesAKilledInstallLeftAreRemoved) {
  writeFile("com.x.one.corvplugin", samplePlugin("com.x.one").encoded());
  // Has the form QSaveFile gives its temporaries, the target's name plus a dot and six characters.
  // Its content is not valid JSON, so it is the name that marks it for removal.
  writeFile("com.x.one.corvplugin.QwErTy", "{");
  // The same suffix on a name that is not a plugin file: this one belongs to the user and must
  // stay.
  writeFile("notes.txt.QwErTy", "mine");
  make();
  EXPECT_FALSE(QFile::exists(QDir(pluginsDir()).filePath("com.x.one.corvplugin.QwErTy")));
  EXPECT_TRUE(QFile::exists(QDir(pluginsDir()).filePath("notes.txt.QwErTy")));
  EXPECT_EQ(manager().installedPlugins().size(), 1u);
}

TEST_F(PluginManagerTest, ReinstallReplacesInPlaceAndEnablesAgain) {
  PluginManager& manager = make();
  manager.install(samplePlugin("a"));
  manager.install(samplePlugin("b"));
  // Gives the "revert:a" in the expected calls. The install that follows enables the plugin again
  // and adds the last "apply:a", while "a" keeps index 0 in the list.
  manager.setEnabled("a", false);
  const CorvPlugin updated = samplePlugin("a", "new");
  manager.install(updated);
  ASSERT_EQ(manager.installedPlugins().size(), 2u);
  EXPECT_EQ(manager.installedPlugins()[0], updated);
  EXPECT_TRUE(manager.enabledPluginIDs().contains("a"));
  EXPECT_EQ(applier.calls, QStringList({"apply:a", "apply:b", "revert:a", "apply:a"}));
}

TEST_F(PluginManagerTest, ValidationErrorsRefuseWithOneErrorOfAllMessages) {
  PluginManager& manager = make();
  // Both the id and the name are bad, so the one error must hold two messages joined by a line
  // break, with the one about the name last.
  CorvPlugin plugin = samplePlugin("bad id");
  plugin.name = "";
  auto result = manager.install(plugin);
  ASSERT_TRUE(std::holds_alternative<PluginError>(result));
  const PluginError& error = std::get<PluginError>(result);
  EXPECT_EQ(error.domain, "Corvane.Plugin");
  EXPECT_EQ(error.code, 400);
  EXPECT_EQ(error.description.split('\n').size(), 2);
  EXPECT_TRUE(error.description.endsWith("Plugin name is required."));
  EXPECT_TRUE(manager.installedPlugins().empty());
  EXPECT_TRUE(QDir(pluginsDir()).isEmpty());
  EXPECT_TRUE(applier.calls.isEmpty());
}

TEST_F(PluginManagerTest, FailedWriteChangesNothing) {
  PluginManager& manager = make();
  manager.install(samplePlugin("keep"));
  // A directory where the file should go makes the write fail.
  QDir().mkpath(QDir(pluginsDir()).filePath("blocked.corvplugin"));
  int installed = 0;
  // Connected after the first install, so the count covers only the failed one and must stay 0.
  QObject::connect(&manager, &PluginManager::installedPluginsChanged, [&] { ++installed; });
  auto result = manager.install(samplePlugin("blocked"));
  ASSERT_TRUE(std::holds_alternative<PluginError>(result));
  EXPECT_EQ(manager.installedPlugins().size(), 1u);
  EXPECT_EQ(manager.enabledPluginIDs(), QSet<QString>{"keep"});
  EXPECT_EQ(storedIds(), QStringList{"keep"});
  EXPECT_EQ(applier.calls, QStringList{"apply:keep"});
  EXPECT_EQ(installed, 0);
}

TEST_F(PluginManagerTest, UninstallRevertsOnlyAnEnabledPlugin) {
  PluginManager& manager = make();
  manager.install(samplePlugin("on"));
  manager.install(samplePlugin("off"));
  manager.setEnabled("off", false);
  applier.calls.clear();

  manager.uninstall("on");
  // This plugin was already reverted when it was disabled, so removing it must not revert it a
  // second time.
  manager.uninstall("off");
  EXPECT_EQ(applier.calls, QStringList{"revert:on"});
  EXPECT_TRUE(manager.installedPlugins().empty());
  EXPECT_TRUE(manager.enabledPluginIDs().isEmpty());
  EXPECT_TRUE(QDir(pluginsDir()).isEmpty());
  EXPECT_EQ(storedIds(), QStringList{});
}

TEST_F(PluginManagerTest, SetEnabledActsOnlyOnARealChangeOfAnInstalledPlugin) {
  PluginManager& manager = make();
  manager.install(samplePlugin("p"));
  applier.calls.clear();
  int writes = 0;
  // Set after the install, so the write that stored the enabled id is not counted.
  defaults.setWriteObserver([&](const QString&) { ++writes; });

  // An id that is not installed is ignored in both directions and never reaches the stored list.
  manager.setEnabled("missing", true);
  manager.setEnabled("missing", false);
  EXPECT_EQ(writes, 0);

  manager.setEnabled("p", false);
  manager.setEnabled("p", false);  // already disabled: nothing more to take back
  EXPECT_EQ(applier.calls, QStringList{"revert:p"});
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(storedIds(), QStringList{});

  manager.setEnabled("p", true);
  EXPECT_EQ(applier.calls, QStringList({"revert:p", "apply:p"}));
  EXPECT_EQ(storedIds(), QStringList{"p"});
}

TEST_F(PluginManagerTest, LoadingReadsBothExtensionsAndSkipsTheRest) {
  writeFile("dup.corvplugin", samplePlugin("dup", "first").encoded());
  // Same id as the file before it. Both are loaded as separate entries, and the checks below do
  // not depend on which comes first.
  writeFile("dup.json", samplePlugin("dup", "second").encoded());
  writeFile("notes.json", "{\"hello\":1}");
  // The extension is matched with its case, so this valid document is skipped.
  writeFile("upper.CORVPLUGIN", samplePlugin("upper").encoded());
  writeFile("other.txt", samplePlugin("other").encoded());
  // "gone" has no file, yet loading does not prune it from the enabled ids, and it is still stored
  // after "dup" is removed.
  defaults.setStringList(PluginManager::kEnabledIdsKey, {"dup", "gone"});

  PluginManager& manager = make();
  ASSERT_EQ(manager.installedPlugins().size(), 2u);
  EXPECT_EQ(manager.installedPlugins()[0].id, "dup");
  EXPECT_EQ(manager.installedPlugins()[1].id, "dup");
  EXPECT_EQ(manager.enabledPluginIDs(), QSet<QString>({"dup", "gone"}));

  const QString firstDescription = manager.installedPlugins()[0].description;
  // Two entries share the id, but disabling it reverts only once.
  manager.setEnabled("dup", false);
  EXPECT_EQ(applier.calls, QStringList{"revert:dup"});

  // Removes both entries and the files of both extensions. notes.json stays, as it was never
  // loaded as a plugin.
  manager.uninstall("dup");
  EXPECT_TRUE(manager.installedPlugins().empty());
  EXPECT_FALSE(QFile::exists(QDir(pluginsDir()).filePath("dup.corvplugin")));
  EXPECT_FALSE(QFile::exists(QDir(pluginsDir()).filePath("dup.json")));
  EXPECT_TRUE(QFile::exists(QDir(pluginsDir()).filePath("notes.json")));
  EXPECT_EQ(storedIds(), QStringList{"gone"});
}

TEST_F(PluginManagerTest, PipesLinksAndHugeFilesInThePluginsFolderAreSkippedWithoutBlocking) {
  writeFile("good.json", samplePlugin("good").encoded());
  // A named pipe with no writer would block a plain read forever.
  ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(pluginsDir()).filePath("pipe.corvplugin")).constData(), 0600), 0);
  QByteArray huge = samplePlugin("huge").encoded();
  // Spaces after the document keep it valid JSON, so only its size can make the loader skip it.
  huge.append(QByteArray(PluginManager::kMaxPluginFileBytes, ' '));
  writeFile("huge.json", huge);
  // A link planted in the folder is not followed, even to a valid document.
  QTemporaryDir outside;
  const QString target = outside.filePath("elsewhere.json");
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(samplePlugin("linked").encoded());
  }
  ASSERT_TRUE(QFile::link(target, QDir(pluginsDir()).filePath("linked.json")));

  PluginManager& manager = make();
  ASSERT_EQ(manager.installedPlugins().size(), 1u);
  EXPECT_EQ(manager.installedPlugins()[0].id, "good");
}

TEST_F(PluginManagerTest, StoredIdsOfTheWrongTypeGiveAnEmptySet) {
  // A string where a list is expected is read as no ids at all, not as the one id "a".
  defaults.setString(PluginManager::kEnabledIdsKey, "a");
  EXPECT_TRUE(make().enabledPluginIDs().isEmpty());
}

TEST_F(PluginManagerTest, FileNamesStayInsideThePluginsFolder) {
  PluginManager& manager = make();
  // Only the part after the last slash is used, so "../../etc/passwd" becomes passwd.corvplugin
  // inside the folder.
  EXPECT_EQ(manager.pluginFilePath("../../etc/passwd"), QDir(pluginsDir()).filePath("passwd.corvplugin"));
  EXPECT_EQ(manager.pluginFilePath("a/b/c"), QDir(pluginsDir()).filePath("c.corvplugin"));

  // An id that names a path is refused before anything is written.
  auto result = manager.install(samplePlugin("../outside"));
  EXPECT_TRUE(std::holds_alternative<PluginError>(result));
  EXPECT_FALSE(QFile::exists(QDir(pluginsDir()).filePath("../outside.corvplugin")));

  // Uninstalling such an id deletes only inside the folder.
  QFile outside(QDir(pluginsDir()).filePath("../victim.corvplugin"));
  // Creates a file one level above the plugins folder. The uninstall of "../victim" maps to
  // victim.corvplugin inside the folder and must leave this one alone.
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.close();
  manager.uninstall("../victim");
  EXPECT_TRUE(outside.exists());
}

TEST_F(PluginManagerTest, ExportAndPendingPlugin) {
  PluginManager& manager = make();
  const CorvPlugin plugin = samplePlugin("e");
  const QString target = QDir(pluginsDir()).filePath("../export.corvplugin");
  // The returned optional holds an error, so no value means success. Exporting writes only the
  // target and does not install the plugin.
  EXPECT_FALSE(manager.exportPluginToFile(plugin, target).has_value());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(CorvPlugin::decode(file.readAll()).value(), plugin);
  EXPECT_TRUE(manager.installedPlugins().empty());
  EXPECT_TRUE(manager.exportPluginToFile(plugin, pluginsDir() + "/no/such/dir/x.corvplugin").has_value());

  int pending = 0;
  QObject::connect(&manager, &PluginManager::pendingPluginToInstallChanged, [&] { ++pending; });
  manager.setPendingPluginToInstall(plugin);
  // Setting an equal plugin again sends no signal, while clearing it does: the count goes from 1
  // to 2.
  manager.setPendingPluginToInstall(plugin);
  EXPECT_EQ(pending, 1);
  manager.setPendingPluginToInstall(std::nullopt);
  EXPECT_EQ(pending, 2);
}

}  // namespace
}  // namespace corvane
