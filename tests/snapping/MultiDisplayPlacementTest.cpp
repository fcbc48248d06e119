#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/linux/LinuxPlatform.h"
#include "snapping/GestureTrailPanel.h"
#include "ui/OverlayPanel.h"
#include "ui/SmoothTheme.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Two displays where the primary one is neither at the origin nor the top-left one: the
// primary sits to the right of and below a larger display. (The offscreen platform makes the
// first screen by name the primary one.)
constexpr const char* kLayout = R"({"screens": [
  {"name": "B-Other", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},
  {"name": "A-Primary", "x": 1920, "y": 1080, "width": 1280, "height": 800, "logicalDpi": 96, "dpr": 1}]})";

constexpr const char* kChildVariable = "CORVANE_TWO_DISPLAY_CHILD";

// The checks run in a child process, since the screens are fixed when the application starts.
TEST(MultiDisplayPlacementTest, OverlaysLandOnTheDisplayTheyAreMeantFor) {
  if (!qEnvironmentVariableIsSet(kChildVariable)) {
    QTemporaryDir dir;
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kLayout);
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=MultiDisplayPlacementTest.OverlaysLandOnTheDisplayTheyAreMeantFor"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }

  SmoothTheme::setAnimationsEnabled(false);
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  ASSERT_EQ(QGuiApplication::primaryScreen()->name(), "A-Primary");
  LinuxPlatform platform;
  const QList<DisplayInfo> displays = platform.displays().displays();
  ASSERT_EQ(displays.size(), 2);
  // Displays, windows and the pointer share Qt's desktop coordinates.
  EXPECT_EQ(displays[0].frame, QRectF(1920, 1080, 1280, 800));
  EXPECT_EQ(displays[1].frame, QRectF(0, 0, 1920, 1080));

  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  GestureTrailPanel trail{platform, nullptr, settings};
  struct Case {
    QPointF at;
    QString screen;
  };
  for (const Case& c : {Case{QPointF(2000, 1200), "A-Primary"}, Case{QPointF(100, 100), "B-Other"}}) {
    trail.show(c.at);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QWidget& panel = trail.panel();
    ASSERT_TRUE(panel.isVisible());
    const QScreen* screen = QGuiApplication::screenAt(panel.geometry().center());
    ASSERT_TRUE(screen) << c.screen.toStdString();
    EXPECT_EQ(screen->name(), c.screen);
    EXPECT_EQ(panel.geometry(), screen->geometry()) << c.screen.toStdString();
  }
}

}  // namespace
}  // namespace corvane
