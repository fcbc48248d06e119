// Copying Corvane's GNOME Shell extension into a scratch XDG data folder, and reading and
// writing the shell's extension lists as gsettings prints them. Enabling it in a running
// shell is tested against a real GNOME Shell in tests/compositors.
#include "platform/linux/wayland/GnomeExtensionInstaller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

using namespace corvane;

namespace {

QByteArray sourceExtensionFile(const QString& name) {
  QFile file(QStringLiteral(CORVANE_GNOME_EXTENSION_DIR "/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeExtensionTestFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class GnomeExtensionInstallerTest : public ::testing::Test {
 protected:
  GnomeExtensionInstaller makeInstaller(const QString& dataHome) {
    GnomeExtensionInstaller::Options options;
    options.dataHome = dataHome;
    return GnomeExtensionInstaller(nullptr, options);
  }
  QString extensions() const { return scratch.filePath(QStringLiteral("gnome-shell/extensions")); }
  // Anything but the extension's own folder left in the extensions folder (a staging folder).
  QStringList leftovers() const {
    QStringList names = QDir(extensions()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("corvane-windows@corvane.com"));
    return names;
  }

  QTemporaryDir scratch;
};

TEST_F(GnomeExtensionInstallerTest, CopiesTheBundledFilesAndReplacesAnEarlierInstallWhole) {
  GnomeExtensionInstaller installer = makeInstaller(scratch.path());
  const QString target = extensions() + QStringLiteral("/corvane-windows@corvane.com");
  EXPECT_EQ(installer.targetFolder(), target);
  EXPECT_FALSE(installer.filesInstalled());

  ASSERT_EQ(installer.installFiles(), std::nullopt);
  for (const QString& name : {QStringLiteral("metadata.json"), QStringLiteral("extension.js")}) {
    QFile installed(target + QLatin1Char('/') + name);
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly)) << name.toStdString();
    EXPECT_EQ(installed.readAll(), sourceExtensionFile(name)) << name.toStdString();
  }
  EXPECT_TRUE(installer.filesInstalled());
  EXPECT_TRUE(QFileInfo(target).permissions().testFlag(QFile::ReadOther));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

  // An older, edited install with a file of its own: replaced by exactly the bundled files.
  ASSERT_TRUE(writeExtensionTestFile(target + QStringLiteral("/extension.js"), "// old"));
  ASSERT_TRUE(writeExtensionTestFile(target + QStringLiteral("/stale.js"), "// stale"));
  EXPECT_FALSE(installer.filesInstalled());
  ASSERT_EQ(installer.installFiles(), std::nullopt);
  EXPECT_TRUE(installer.filesInstalled());
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("/stale.js")));
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

// The check reads what anyone may have put in the extension's folder: a named pipe blocks no
// one and a link to an endless device is not followed.
TEST_F(GnomeExtensionInstallerTest, APipeOrADeviceLinkInTheFolderIsNotRead) {
  GnomeExtensionInstaller installer = makeInstaller(scratch.path());
  const QString target = extensions() + QStringLiteral("/corvane-windows@corvane.com");
  ASSERT_EQ(installer.installFiles(), std::nullopt);
  struct Case {
    const char* name;
    std::function<bool(const QString&)> plant;
  };
  const Case cases[] = {
      {"a named pipe", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; }},
      {"a link to /dev/zero", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
      {"a link to the bundled copy's twin",
       [this](const QString& path) {
         const QString twin = scratch.filePath(QStringLiteral("twin.js"));
         return writeExtensionTestFile(twin, sourceExtensionFile(QStringLiteral("extension.js"))) &&
                QFile::link(twin, path);
       }},
      {"a larger file that starts alike",
       [](const QString& path) {
         return writeExtensionTestFile(path, sourceExtensionFile(QStringLiteral("extension.js")) + "// more");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = target + QStringLiteral("/extension.js");
    QFile::remove(file);
    ASSERT_TRUE(c.plant(file));
    EXPECT_FALSE(installer.filesInstalled());
    ASSERT_EQ(installer.installFiles(), std::nullopt);
    EXPECT_TRUE(installer.filesInstalled());
  }
}

// The old install is removed even where its owner made a folder of it read-only, and a hidden
// copy an earlier install left is removed by the next one.
TEST_F(GnomeExtensionInstallerTest, LeavesNoHiddenCopyOfAnOldInstall) {
  GnomeExtensionInstaller installer = makeInstaller(scratch.path());
  const QString target = extensions() + QStringLiteral("/corvane-windows@corvane.com");
  ASSERT_EQ(installer.installFiles(), std::nullopt);
  ASSERT_TRUE(writeExtensionTestFile(target + QStringLiteral("/schemas/gschemas.compiled"), "x"));
  ASSERT_TRUE(QFile::setPermissions(target + QStringLiteral("/schemas"), QFile::ReadOwner | QFile::ExeOwner));
  const QString earlier = extensions() + QStringLiteral("/.corvane-windows@corvane.com-AbCdEf");
  ASSERT_TRUE(writeExtensionTestFile(earlier + QStringLiteral("/locked/extension.js"), "// old"));
  ASSERT_TRUE(QFile::setPermissions(earlier + QStringLiteral("/locked"), QFile::ReadOwner | QFile::ExeOwner));

  ASSERT_EQ(installer.installFiles(), std::nullopt);
  EXPECT_TRUE(installer.filesInstalled());
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

// A link in the extension's place is never followed: what it points at stays as it was.
TEST_F(GnomeExtensionInstallerTest, RefusesASymbolicLinkInTheExtensionsPlace) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a folder");
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    const QString pointedAt = dangling ? elsewhere.filePath(QStringLiteral("absent")) : elsewhere.path();
    ASSERT_TRUE(writeExtensionTestFile(elsewhere.filePath(QStringLiteral("extension.js")), "// someone else's"));
    const QString target = home.filePath(QStringLiteral("gnome-shell/extensions/corvane-windows@corvane.com"));
    QDir().mkpath(QFileInfo(target).path());
    ASSERT_TRUE(QFile::link(pointedAt, target));

    GnomeExtensionInstaller installer = makeInstaller(home.path());
    const std::optional<QString> error = installer.installFiles();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("symbolic link"))) << error->toStdString();
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_FALSE(installer.filesInstalled());
    QFile theirs(elsewhere.filePath(QStringLiteral("extension.js")));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
    EXPECT_EQ(theirs.readAll(), QByteArray("// someone else's"));
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("absent"))));
  }
}

// Folders that cannot be written (these hold for root as well) give a clear error.
TEST_F(GnomeExtensionInstallerTest, ReportsAFolderItCannotWriteInto) {
  ASSERT_TRUE(writeExtensionTestFile(scratch.filePath(QStringLiteral("blocked/gnome-shell")), "a file, not a folder"));
  struct Case {
    const char* name;
    QString dataHome;
  };
  const Case cases[] = {
      {"a file where the folder goes", scratch.filePath(QStringLiteral("blocked"))},
      {"a read-only file system", QStringLiteral("/proc/self/corvane")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GnomeExtensionInstaller installer = makeInstaller(c.dataHome);
    const std::optional<QString> error = installer.installFiles();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Could not"))) << error->toStdString();
    EXPECT_TRUE(error->contains(c.dataHome)) << error->toStdString();
    EXPECT_FALSE(installer.filesInstalled());
  }
}

TEST_F(GnomeExtensionInstallerTest, OutsideAGnomeSessionNothingIsNeededOrDone) {
  GnomeExtensionInstaller installer = makeInstaller(scratch.path());
  EXPECT_EQ(installer.notice(), QString());
  EXPECT_EQ(installer.actionTitle(), QString());
  EXPECT_EQ(installer.actionDetail(), QString());
  EXPECT_TRUE(installer.setUp().succeeded);
  EXPECT_FALSE(QFile::exists(installer.targetFolder()));
}

TEST(GnomeExtensionLists, ReadsWhatGsettingsPrintsAndRefusesWhatItCannotWriteBack) {
  struct Case {
    const char* printed;
    std::optional<QStringList> list;
  };
  const Case cases[] = {
      {"@as []", QStringList{}},
      {"[]\n", QStringList{}},
      {"['corvane-windows@corvane.com']", QStringList{QStringLiteral("corvane-windows@corvane.com")}},
      {"['a@b.org', 'c@d.org']", QStringList{QStringLiteral("a@b.org"), QStringLiteral("c@d.org")}},
      {R"(["it's@x"])", QStringList{QStringLiteral("it's@x")}},
      {R"(['it\'s@x', 'back\\slash'])", QStringList{QStringLiteral("it's@x"), QStringLiteral("back\\slash")}},
      {"", std::nullopt},
      {"No such key “enabled-extensions”", std::nullopt},
      {"['unterminated]", std::nullopt},
      {"['a' 'b']", std::nullopt},
      {R"(['new\nline'])", std::nullopt},  // an escape that would not come back the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(GnomeExtensionInstaller::parseStringList(QString::fromUtf8(c.printed)), c.list);
  }
  const QStringList awkward{QStringLiteral("plain@x"), QStringLiteral("it's@x"), QStringLiteral("back\\slash"),
                            QStringLiteral("quote\"d")};
  EXPECT_EQ(GnomeExtensionInstaller::formatStringList({}), QStringLiteral("[]"));
  EXPECT_EQ(GnomeExtensionInstaller::parseStringList(GnomeExtensionInstaller::formatStringList(awkward)), awkward);
}

}  // namespace
