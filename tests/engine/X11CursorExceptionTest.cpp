/*
 * Checks, on a real X11 desktop under each window manager in the list, that pointer speed depends
 * on which application is active. Two client programs open one window each, and only the first has
 * a desktop entry, whose id is also the id of a speed exception in the settings. The test
 * activates each client in turn, waits until the platform reports it as frontmost, and then sends
 * a mouse movement through the cursor controller to read the scaled delta.
 */
#include "engine/CursorController.h"
#include "model/SettingsStore.h"
#include "support/WindowManagerParams.h"
#include "support/X11TestDesktop.h"
#include "support/X11TestPlatform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace corvane;
using namespace corvane::test;

namespace {

class X11CursorException : public ::testing::TestWithParam<const char*> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(WindowManagers, X11CursorException, windowManagers(), windowManagerName);

// The cursor controller reads the exception of the application whose window the window
// manager made active, named by its desktop entry.
TEST_P(X11CursorException, ThePointerSpeedFollowsTheFrontmostApplicationsException) {
  QString error;
  auto desktop = X11TestDesktop::start(QString::fromLatin1(GetParam()), &error);
  ASSERT_TRUE(desktop) << error.toStdString();
  QTemporaryDir dir;
  const QString apps = dir.filePath(QStringLiteral("applications"));
  QDir().mkpath(apps);
  QFile entry(apps + QStringLiteral("/org.corvane.TestWindows.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  // `Exec` names the program file that the editor client runs, while the entry's own file name
  // supplies the id `org.corvane.TestWindows`.
  entry.write("[Desktop Entry]\nType=Application\nName=Test Windows\nExec=" +
              QFileInfo(TestWindowClient::defaultProgram()).fileName().toUtf8() + "\n");
  entry.close();

  // The other application is another program (a copy under another name) without an entry.
  const QString otherProgram = dir.filePath(QStringLiteral("other-windows"));
  ASSERT_TRUE(QFile::copy(TestWindowClient::defaultProgram(), otherProgram));
  auto editor = desktop->launchClient(QStringLiteral("TestWindows"));
  auto other = desktop->launchClient(QStringLiteral("OtherWindows"), otherProgram);
  const std::optional<uint32_t> editorWindow = editor->open("e", "Editor", QRect(100, 100, 300, 200));
  const std::optional<uint32_t> otherWindow = other->open("o", "Other", QRect(500, 100, 300, 200));
  ASSERT_TRUE(editorWindow && otherWindow);
  ASSERT_TRUE(desktop->waitForWindow(*editorWindow) && desktop->waitForWindow(*otherWindow));

  X11TestPlatform platform(desktop->session(), {apps}, QSize(1280, 800));
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  settings.cursorControlEnabled.set(true);
  // With global speed and acceleration at 1.0 a delta comes out unchanged, so any other factor
  // must come from the exception.
  settings.cursorSpeed.set(1.0);
  settings.cursorAcceleration.set(1.0);
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = QStringLiteral("org.corvane.TestWindows");
  exception.cursorSpeed = 3.0;
  settings.exceptions.set({exception});
  CursorController controller(settings, platform);
  // The controller rewrites the event in place, so the scaled delta is read back from the same
  // event. A delta of 2 becomes 6 with the exception's speed of 3.0.
  auto movedBy = [&] {
    InputEvent event(EventType::mouseMoved, QPointF(10, 20));
    event.setDoubleField(EventField::mouseEventDeltaX, 2);
    event.setDoubleField(EventField::mouseEventDeltaY, 0);
    controller.handleMouseMoved(event);
    return event.doubleField(EventField::mouseEventDeltaX);
  };
  // There may be no frontmost application for a moment while the focus changes; that counts as not
  // yet, and the wait goes on.
  auto frontmostIs = [&](qint64 pid) {
    const auto front = platform.workspace().frontmostApplication();
    return front && front->pid == pid;
  };

  ASSERT_TRUE(platform.workspace().activate(int32_t(editor->pid()), false));
  // The window manager carries out the activation in its own time, so measuring before this wait
  // could still see the previous application.
  ASSERT_TRUE(desktop->waitUntil([&] { return frontmostIs(editor->pid()); }));
  EXPECT_EQ(platform.workspace().frontmostApplication()->bundleIdentifier, "org.corvane.TestWindows");
  EXPECT_DOUBLE_EQ(movedBy(), 6.0) << "the editor's exception";

  ASSERT_TRUE(platform.workspace().activate(int32_t(other->pid()), false));
  ASSERT_TRUE(desktop->waitUntil([&] { return frontmostIs(other->pid()); }));
  // The same controller has to drop the exception when the focus moves: 2 times the global 1.0 is
  // 2.
  EXPECT_DOUBLE_EQ(movedBy(), 2.0) << "the global speed";
}
