/*
 * Exercises the Linux desktop services: displays, desktop entries, the workspace, device access
 * and the platform object that hands services out. Desktop entries, icons and the device node are
 * made in temporary directories and passed in by path, so those results do not depend on what the
 * machine has installed. The workspace tests also look at the running process, and the last test
 * removes DISPLAY to see how the services behave without an X server.
 */
#include "platform/AccessibilityService.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/DeviceAccessTrust.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/QtDisplays.h"
#include "platform/linux/ScreenMapping.h"
#include "platform/linux/x11/X11Session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <unistd.h>

using namespace corvane;

namespace {
// Creates missing parent directories, as kde/konsole.desktop needs. A failed ASSERT_TRUE leaves
// only this helper: the failure is recorded, but the calling test goes on. The text is flushed
// when file is destroyed on return, so callers can read it straight away.
void writeFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}
}  // namespace

TEST(QtDisplays, ListsTheOffscreenScreenWithThePrimaryAtTheOrigin) {
  QtDisplays displays;
  const auto all = displays.displays();
  ASSERT_FALSE(all.isEmpty());
  EXPECT_EQ(all.first().frame.topLeft(), QPointF(0, 0));
  EXPECT_GT(all.first().frame.width(), 0);
  EXPECT_GT(all.first().refreshRate, 0);
  EXPECT_TRUE(all.first().frame.contains(all.first().visibleFrame));
  EXPECT_EQ(displays.mainDisplay()->id, all.first().id);
  EXPECT_EQ(displays.displayAt(QPointF(1, 1))->id, all.first().id);
  EXPECT_EQ(displays.displays().first().id, all.first().id);  // ids stay stable
}

TEST(DesktopEntries, ParsesIdsProgramsAndSkipsHiddenEntries) {
  QTemporaryDir dir;
  // Holds several traps for the parser. The program is the base name behind env and its
  // assignments, so editor; the name must come from the plain Name key, not from Name[de] or from
  // the action group further down.
  writeFile(dir.filePath("org.example.Editor.desktop"),
            "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\n"
            "Exec=env GDK_BACKEND=x11 LANG=C /opt/editor/bin/editor --new %F\nIcon=editor\n"
            "[Desktop Action new]\nName=Other\n");
  // A subdirectory becomes part of the id, joined with a dash: kde/konsole.desktop is kde-konsole.
  writeFile(dir.filePath("kde/konsole.desktop"),
            "[Desktop Entry]\nType=Application\nName=Konsole\nExec=konsole\n");
  writeFile(dir.filePath("gone.desktop"),
            "[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n");
  writeFile(dir.filePath("link.desktop"), "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
  writeFile(
      dir.filePath("org.example.Viewer.desktop"),
      "[Desktop Entry]\nType=Application\nName=Viewer\nExec=python3 viewer.py\nStartupWMClass=PyViewer\n");
  writeFile(dir.filePath("org.gnome.Maps.desktop"),
            "[Desktop Entry]\nType=Application\nName=Maps\nExec=maps\n");

  const DesktopEntries entries = DesktopEntries::load({dir.path()});
  // Six files were written; the hidden entry and the link are left out.
  EXPECT_EQ(entries.size(), 4);
  auto editor = entries.byId("org.example.Editor");
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->name, "Editor");
  EXPECT_EQ(editor->program, "editor");
  EXPECT_EQ(editor->icon, "editor");
  EXPECT_EQ(entries.byProgram("konsole")->id, "kde-konsole");
  EXPECT_FALSE(entries.byId("gone"));

  // Windows name their application by class: declared, the id itself, or the id's last part.
  struct ClassCase {
    const char* windowClass;
    const char* instance;
    const char* id;  // empty: none
  };
  // Matching ignores case, and the instance is tried as well as the class. Konsole finds nothing
  // although a program of that name exists: the id kde-konsole has no dots, so its last part is
  // the whole id. An empty class and instance must not match an entry either.
  const ClassCase classes[] = {
      {"PyViewer", "viewer", "org.example.Viewer"},
      {"pyviewer", "", "org.example.Viewer"},
      {"Konsole", "konsole", ""},
      {"Other", "kde-konsole", "kde-konsole"},
      {"Maps", "maps", "org.gnome.Maps"},
      {"org.gnome.Maps", "", "org.gnome.Maps"},
      {"", "", ""},
      {"Gone", "gone", ""},
  };
  for (const ClassCase& c : classes) {
    const auto found = entries.byWindowClass(c.windowClass, c.instance);
    EXPECT_EQ(found ? found->id : QString(), QString::fromLatin1(c.id)) << c.windowClass << "/" << c.instance;
  }

  // Quotes keep the space inside one argument, %f and %U are dropped because no files are passed,
  // and %% becomes a single percent sign.
  EXPECT_EQ(DesktopEntries::commandLine("\"/opt/my app/run\" --file %f 100%% %U"),
            (QStringList{"/opt/my app/run", "--file", "100%"}));
}

TEST(LinuxWorkspace, KnowsItsOwnProcess) {
  LinuxWorkspace ws;
  const int32_t own = int32_t(::getpid());
  EXPECT_EQ(ws.currentProcessId(), own);
  auto self = ws.runningApplication(own);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->bundleIdentifier, "com.corvane.Corvane");
  bool listed = false;
  for (const RunningApplication& app : ws.runningApplications()) listed |= app.pid == own;
  EXPECT_TRUE(listed);
  EXPECT_FALSE(ws.runningApplication(0));
  EXPECT_FALSE(ws.activate(1, true));  // another process cannot be brought forward
  // A web address has no place in a file manager, so the request is refused.
  EXPECT_FALSE(ws.reveal({QUrl("https://example.org")}));
}

TEST(LinuxWorkspace, ApplicationIconComesFromTheInstalledDesktopEntry) {
  QTemporaryDir dir;
  const QString apps = dir.filePath("applications");
  const QString iconPath = dir.filePath("painter.png");
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(iconPath));
  writeFile(
      apps + "/org.example.Painter.desktop",
      "[Desktop Entry]\nType=Application\nName=Painter\nExec=painter\nIcon=" + iconPath.toUtf8() + "\n");
  writeFile(apps + "/org.example.Plain.desktop",
            "[Desktop Entry]\nType=Application\nName=Plain\nExec=plain\n");
  // Only the temporary applications directory is handed over for the entry lookup. The id with
  // ../applications in the list below would reach a real entry if it were simply appended to this
  // path, so it shows that such ids are turned away.
  LinuxWorkspace ws(QStringLiteral("/proc"), nullptr, {apps});
  EXPECT_FALSE(ws.applicationIcon("org.example.Painter").isNull());
  // No entry, an entry without an icon, and ids shaped like paths: no icon, and no file is read
  // from where such an id would point.
  for (const char* id :
       {"org.example.Missing", "org.example.Plain", "", "../applications/org.example.Painter", "painter.png"})
    EXPECT_TRUE(ws.applicationIcon(QString::fromUtf8(id)).isNull()) << id;
}

TEST(DeviceAccessTrust, NeedsTheVirtualDeviceWhateverMiceArePluggedIn) {
  QTemporaryDir dir;
  const QString uinput = dir.filePath("uinput");
  // The object is built before the file exists and then asked again after each change, so the
  // answer must come from the current state of the node and not from a cached result.
  DeviceAccessTrust trust(uinput);
  EXPECT_FALSE(trust.isProcessTrusted());
  writeFile(uinput, "");
  // No mouse at all (the only one was unplugged), or one whose node is still closed: still trusted.
  EXPECT_TRUE(trust.isProcessTrusted());
  if (::geteuid() != 0) {  // root may write anything
    // Being able to read the node is not enough; trust needs write permission.
    QFile(uinput).setPermissions(QFile::ReadOwner);
    EXPECT_FALSE(trust.isProcessTrusted());
  }
}

TEST(LinuxPlatform, ServicesWithoutAnXDisplayReportUnavailable) {
  const QByteArray display = qgetenv("DISPLAY");
  // Has to happen before LinuxPlatform is constructed, so that the platform finds no display to
  // connect to.
  qunsetenv("DISPLAY");
  LinuxPlatform platform;
  EXPECT_FALSE(platform.x11().isConnected());
  EXPECT_FALSE(platform.workspace().activate(1, true));
  // Starts with three entries to show that a failed call empties the list instead of leaving stale
  // windows in it.
  std::vector<WindowInfo> list(3);
  EXPECT_FALSE(platform.windowList().screenCaptureAccess());
  EXPECT_FALSE(platform.windowList().copyOnScreenWindows(list));
  EXPECT_TRUE(list.empty());
  EXPECT_FALSE(platform.accessibility().elementAtPoint(QPointF(1, 1), 0.05));
  EXPECT_FALSE(platform.accessibility().setPosition({1, 1}, QPointF(), 0.05));
  // Repeated calls must return the same object, so callers may hold on to the reference while the
  // platform lives.
  EXPECT_EQ(&platform.displays(), &platform.displays());
  // Puts the variable back for later tests in the same process. The checks above are all
  // non-fatal, so a failed one does not skip this line.
  if (!display.isEmpty()) qputenv("DISPLAY", display);
}
