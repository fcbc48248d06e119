/*
 * Tests the Linux ways to run outside tools for pointer settings and for relaunching, and what the
 * platform answers where it has no such service. Scripts written into a temporary folder take the
 * place of real programs and leave their arguments in a file beside them. A test runs the code,
 * then reads that file back, so it checks the command lines themselves and not just the return
 * values.
 */
#include "platform/DisplayLinkFactory.h"
#include "platform/DockNotifier.h"
#include "platform/ScriptRunner.h"
#include "platform/linux/GsettingsHidSystem.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxSystemTools.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace corvane;

namespace {
// A stand-in for a tool: appends its arguments to "calls" beside it and prints `answer`.
QString fakeTool(const QTemporaryDir& dir, const QByteArray& answer, int exitCode = 0) {
  const QString path = dir.filePath("tool");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  // Each argument is followed by a bar and each run ends its line, so "set" and "flat" are stored
  // as set|flat| and an argument with spaces stays whole.
  file.write(
      "#!/bin/sh\nprintf '%s|' \"$@\" >> \"$(dirname \"$0\")/calls\"\necho >> \"$(dirname \"$0\")/calls\"\n"
      "echo " +
      answer + "\nexit " + QByteArray::number(exitCode) + "\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}
QStringList calls(const QTemporaryDir& dir) {
  QFile file(dir.filePath("calls"));
  // No file means the tool was never run, which reads as an empty list.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}
}  // namespace

TEST(GsettingsHidSystem, SwitchesTheAccelerationProfileWithTheTool) {
  QTemporaryDir dir;
  GsettingsHidSystem hid(fakeTool(dir, "true"));
  ASSERT_TRUE(hid.isAccelerationSettable());
  EXPECT_TRUE(hid.setPointerAcceleration(-1));
  EXPECT_TRUE(hid.setPointerAcceleration(98304));
  // The query stands here once though three calls needed its answer: it is kept after the first.
  // Of the values set, -1 gives flat and 98304 gives adaptive.
  EXPECT_EQ(calls(dir), (QStringList{"writable|org.gnome.desktop.peripherals.mouse|accel-profile|",
                                     "set|org.gnome.desktop.peripherals.mouse|accel-profile|flat|",
                                     "set|org.gnome.desktop.peripherals.mouse|accel-profile|adaptive|"}));
}

TEST(GsettingsHidSystem, UnsettableWithoutTheToolOrAWritableKey) {
  GsettingsHidSystem missing(QStringLiteral("/nonexistent/gsettings"));
  EXPECT_FALSE(missing.isAccelerationSettable());
  EXPECT_FALSE(missing.setPointerAcceleration(65536));

  QTemporaryDir dir;
  GsettingsHidSystem readOnly(fakeTool(dir, "false"));
  EXPECT_FALSE(readOnly.setPointerAcceleration(65536));
  EXPECT_EQ(calls(dir).size(), 1);  // asked once, set nothing
}

TEST(LinuxSystemTools, RelaunchWaitsForTheOldInstanceAndPassesThePathAsAnArgumentNeverAsScript) {
  QTemporaryDir dir;
  // A shell that read this path as script text would expand the substitutions and drop the quotes,
  // and the name compared below would differ.
  const QString odd = dir.filePath("my \"app\" $(touch pwned) `x`");
  QFile file(odd);
  file.open(QIODevice::WriteOnly);
  file.write("#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/ran\"\n");
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // The old instance: the new one starts only once it has ended.
  QProcess previous;
  // Without arguments cat reads its input until that is closed, so the test decides when the old
  // instance ends.
  previous.start("cat", {});
  ASSERT_TRUE(previous.waitForStarted());
  QStringList command = LinuxSystemTools::relaunchCommand(odd, {"--flag", "two words"}, previous.processId());
  ASSERT_EQ(command.value(0), "/bin/sh");
  QProcess relaunch;
  relaunch.start(command.takeFirst(), command);
  ASSERT_TRUE(relaunch.waitForStarted());
  EXPECT_FALSE(relaunch.waitForFinished(1000)) << "started while the old instance still ran";
  EXPECT_FALSE(QFile::exists(dir.filePath("ran")));
  previous.closeWriteChannel();
  // Waiting also collects the ended process, so its id no longer names a process.
  ASSERT_TRUE(previous.waitForFinished());
  ASSERT_TRUE(relaunch.waitForFinished(5000));
  EXPECT_EQ(relaunch.exitCode(), 0);
  QFile ran(dir.filePath("ran"));
  ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(ran.readAll()), odd + "|--flag|two words|");
  EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

TEST(LinuxPlatform, SystemServicesWithoutALinuxCounterpartReportUnavailable) {
  LinuxPlatform platform;
  EXPECT_FALSE(platform.scriptRunner().isAvailable());
  EXPECT_FALSE(platform.scriptRunner().launchInterpreter("x"));
  const ToolOutcome reset = platform.systemTools().resetAccessibilityPermission("com.corvane.Corvane");
  EXPECT_FALSE(reset.succeeded());
  EXPECT_FALSE(reset.error.isEmpty());
  // The input-access grant runs the setup program beside the executable: there is none beside the tests.
  EXPECT_FALSE(platform.systemTools().openAccessibilitySettings());
  EXPECT_FALSE(platform.systemTools().inputAccessGrantDescription(false).isEmpty());
  EXPECT_TRUE(platform.displayLinkFactory().create([] {}) != nullptr);  // the offscreen screen
}
