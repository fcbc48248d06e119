// Copying Corvane's GNOME Shell extension into a scratch XDG data folder, and reading and
// writing the shell's extension lists as gsettings prints them. Enabling it in a running
// shell is tested against a real GNOME Shell in tests/compositors.
#include "platform/linux/wayland/GnomeExtensionInstaller.h"
#include "platform/linux/wayland/GnomeExtensionVariant.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <thread>

using namespace corvane;

namespace {

QByteArray builtExtensionFile(const QString& name) {
  QFile file(QStringLiteral(CORVANE_GNOME_EXTENSION_DIR "/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeExtensionTestFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A chain of `depth` nested folders, each path far longer than a path may be, with a file at
// the bottom; made one folder at a time, as no single path reaches it.
bool plantFolderChain(const QString& path, int depth) {
  if (!QDir().mkpath(path)) return false;
  int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && folder >= 0; ++level) {
    const bool made = ::mkdirat(folder, "d", 0755) == 0;
    const int next = made ? ::openat(folder, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(folder);
    folder = next;
  }
  if (folder < 0) return false;
  const int file = ::openat(folder, "extension.js", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ::close(folder);
  return file >= 0 && ::close(file) == 0;
}

// Runs `work` on a thread without the capabilities that let root read, search, write and chmod
// any file (capabilities belong to a thread), so a folder's mode stops it as it stops the
// folder's owner. For anyone but root nothing changes. False when they could not be dropped.
bool runAsPlainOwner(const std::function<void()>& work) {
  bool dropped = false;
  std::thread thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    if (::syscall(SYS_capset, &header, data) != 0) return;
    dropped = true;
    work();
  });
  thread.join();
  return dropped;
}

// Anything but the extension's own folder left in an extensions folder (a staging folder or an
// old copy).
QStringList leftoversIn(const QString& extensions) {
  QStringList names =
      QDir(extensions).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.removeAll(QStringLiteral("corvane-windows@corvane.com"));
  return names;
}

class GnomeExtensionInstallerTest : public ::testing::Test {
 protected:
  GnomeExtensionInstaller makeInstaller(const QString& dataHome) {
    GnomeExtensionInstaller::Options options;
    options.dataHome = dataHome;
    options.shellMajor = 43;  // the variant in CORVANE_GNOME_EXTENSION_DIR
    return GnomeExtensionInstaller(nullptr, options);
  }
  QString extensions() const { return scratch.filePath(QStringLiteral("gnome-shell/extensions")); }
  QStringList leftovers() const { return leftoversIn(extensions()); }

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
    EXPECT_EQ(installed.readAll(), builtExtensionFile(name)) << name.toStdString();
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
         return writeExtensionTestFile(twin, builtExtensionFile(QStringLiteral("extension.js"))) &&
                QFile::link(twin, path);
       }},
      {"a larger file that starts alike",
       [](const QString& path) {
         return writeExtensionTestFile(path, builtExtensionFile(QStringLiteral("extension.js")) + "// more");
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

// A damaged old copy goes whole, whether it is in the extension's place or hidden beside it
// where an earlier install left it: nothing hidden stays, the new copy is whole, and nothing a
// link in it points at is touched. The installer runs without root's power over file modes, so
// an unreadable folder is as unreadable to it as to the folder's owner.
TEST_F(GnomeExtensionInstallerTest, RemovesADamagedOldCopyWhole) {
  QTemporaryDir outside;
  const QString outsideFile = outside.filePath(QStringLiteral("theirs.js"));
  ASSERT_TRUE(writeExtensionTestFile(outsideFile, "// someone else's"));
  struct Case {
    const char* name;
    std::function<bool(const QString& copy)> plant;
    // Inside the installer's thread, before it runs: the damage is real for it.
    std::function<void(const QString& copy)> confirm = [](const QString&) {};
  };
  const Case cases[] = {
      {"a plain file", [](const QString& copy) { return writeExtensionTestFile(copy, "// not a folder"); }},
      {"a chain of 3,000 folders", [](const QString& copy) { return plantFolderChain(copy, 3000); }},
      {"unreadable folders",
       [](const QString& copy) {
         const QString locked = copy + QStringLiteral("/locked");
         return writeExtensionTestFile(locked + QStringLiteral("/inner/extension.js"), "// old") &&
                ::chmod(QFile::encodeName(locked + QStringLiteral("/inner")).constData(), 0) == 0 &&
                ::chmod(QFile::encodeName(locked).constData(), 0) == 0;
       },
       [](const QString& copy) {
         const int fd =
             ::open(QFile::encodeName(copy + QStringLiteral("/locked")).constData(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(fd, -1) << "the installer's thread can read a folder of mode 000";
         EXPECT_EQ(errno, EACCES);
         if (fd >= 0) ::close(fd);
       }},
      {"links out of the folder",
       [&](const QString& copy) {
         return QDir().mkpath(copy + QStringLiteral("/sub")) &&
                QFile::link(outside.path(), copy + QStringLiteral("/folder")) &&
                QFile::link(outsideFile, copy + QStringLiteral("/extension.js")) &&
                QFile::link(outside.path(), copy + QStringLiteral("/sub/deeper"));
       }},
  };
  for (const Case& c : cases) {
    for (const bool inPlace : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in the extension's place" : ", hidden beside it"));
      QTemporaryDir home;
      GnomeExtensionInstaller installer = makeInstaller(home.path());
      const QString extensionsFolder = QFileInfo(installer.targetFolder()).path();
      if (!inPlace) {
        ASSERT_EQ(installer.installFiles(), std::nullopt);
      }
      ASSERT_TRUE(QDir().mkpath(extensionsFolder));
      const QString copy = inPlace
                               ? installer.targetFolder()
                               : extensionsFolder + QStringLiteral("/.corvane-windows@corvane.com-AbCdEf");
      ASSERT_TRUE(c.plant(copy));

      std::optional<QString> failure = QStringLiteral("not run");
      QString note;
      ASSERT_TRUE(runAsPlainOwner([&] {
        c.confirm(copy);
        failure = installer.installFiles(&note);
      }));
      EXPECT_EQ(failure, std::nullopt);
      EXPECT_TRUE(note.isEmpty()) << note.toStdString();
      EXPECT_TRUE(installer.filesInstalled());
      EXPECT_TRUE(leftoversIn(extensionsFolder).isEmpty())
          << leftoversIn(extensionsFolder).join(' ').toStdString();
      QFile theirs(outsideFile);
      ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
      EXPECT_EQ(theirs.readAll(), QByteArray("// someone else's"));
      EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("theirs.js")});
    }
  }
}

// An old copy that cannot be removed (a folder of another user's, read-only) costs neither the
// install nor the new copy: the user is told what stays.
TEST_F(GnomeExtensionInstallerTest, AnOldCopyThatCannotBeRemovedLeavesTheNewCopyInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be planted by root";
  GnomeExtensionInstaller installer = makeInstaller(scratch.path());
  const QString target = installer.targetFolder();
  const QString theirs = target + QStringLiteral("/theirs");
  ASSERT_TRUE(writeExtensionTestFile(theirs + QStringLiteral("/extension.js"), "// old"));
  const QByteArray nativeTheirs = QFile::encodeName(theirs);
  ASSERT_EQ(::chown(nativeTheirs.constData(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(nativeTheirs.constData(), 0555), 0);

  for (const char* round : {"the install that moves it aside", "the next install"}) {
    SCOPED_TRACE(round);
    std::optional<QString> failure = QStringLiteral("not run");
    QString note;
    ASSERT_TRUE(runAsPlainOwner([&] { failure = installer.installFiles(&note); }));
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_TRUE(note.contains(QStringLiteral("could not be removed"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("theirs"))) << note.toStdString();
    EXPECT_TRUE(installer.filesInstalled());
    EXPECT_EQ(leftovers().size(), 1) << leftovers().join(' ').toStdString();
  }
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

// Each shell gets the variant whose metadata lists it, the one the build made, and a shell
// that none lists gets nothing installed, with a reason.
TEST_F(GnomeExtensionInstallerTest, InstallsTheVariantThatListsTheShellsVersion) {
  const QString resources = QStringLiteral(CORVANE_GNOME_EXTENSION_DIR "/../..");
  struct Case {
    int major;
    const char* generation;  // empty: none fits
    bool esModule;
  };
  const Case cases[] = {
      {43, "gnome-shell", false}, {44, "gnome-shell", false}, {48, "gnome-shell-45", true},
      {50, "gnome-shell-45", true}, {46, "", false},          {0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.major);
    QTemporaryDir home;
    GnomeExtensionInstaller::Options options;
    options.dataHome = home.path();
    options.shellMajor = c.major;
    GnomeExtensionInstaller installer(nullptr, options);
    const QString expected = GnomeExtensionVariant::folderFor(resources, c.major);
    if (!*c.generation) {
      EXPECT_EQ(expected, QString());
      EXPECT_EQ(installer.bundledFolder(), QString());
      const std::optional<QString> error = installer.installFiles();
      ASSERT_TRUE(error.has_value());
      EXPECT_TRUE(error->contains(c.major ? QStringLiteral("for GNOME Shell 46") : QStringLiteral("version")))
          << error->toStdString();
      EXPECT_FALSE(QFile::exists(installer.targetFolder()));
      continue;
    }
    EXPECT_EQ(QDir(expected).canonicalPath(),
              QDir(resources + QLatin1Char('/') + QLatin1String(c.generation) +
                   QStringLiteral("/corvane-windows@corvane.com")).canonicalPath());
    ASSERT_EQ(installer.installFiles(), std::nullopt);
    EXPECT_TRUE(installer.filesInstalled());
    for (const QString& name : {QStringLiteral("metadata.json"), QStringLiteral("extension.js")}) {
      QFile installed(installer.targetFolder() + QLatin1Char('/') + name);
      QFile source(expected + QLatin1Char('/') + name);
      ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly)) << name.toStdString();
      EXPECT_EQ(installed.readAll(), source.readAll()) << name.toStdString();
    }
    QFile script(installer.targetFolder() + QStringLiteral("/extension.js"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray code = script.readAll();
    EXPECT_EQ(code.contains("export default class"), c.esModule);
    EXPECT_EQ(code.contains("imports.gi"), !c.esModule);
  }
  EXPECT_EQ(GnomeExtensionVariant::supportedMajors(GnomeExtensionVariant::bundledRoot()),
            GnomeExtensionVariant::supportedMajors(resources));
}

TEST(GnomeExtensionVariantTest, ReadsTheMajorVersionOfWhatTheShellSays) {
  const std::pair<const char*, int> cases[] = {
      {"48.7", 48}, {"50", 50}, {"50.beta", 50}, {" 43.9\n", 43}, {"", 0}, {"GNOME Shell 48", 0}, {"4x", 0},
  };
  for (const auto& [text, major] : cases) EXPECT_EQ(GnomeExtensionVariant::shellMajor(QString::fromUtf8(text)), major) << text;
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
