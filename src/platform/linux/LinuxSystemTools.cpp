/*
 * Restarts the application, asks for access to input devices and starts other programs. The
 * command builders return the program followed by its arguments; relaunch() and grantInputAccess()
 * split off the first item and start it detached, so the child does not depend on this process
 * staying alive.
 */
#include "platform/linux/LinuxSystemTools.h"

#include "platform/Workspace.h"
#include "platform/linux/InputAccessSetup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace corvane {

ToolOutcome LinuxSystemTools::resetAccessibilityPermission(const QString&) {
  return {false, -1,
          QStringLiteral("Linux keeps no per-application input permission; access comes from the input "
                         "devices' permissions")};
}

// Builds a shell command that waits for the previous process to go, then becomes the new one. The
// shell sees the executable as $0 and the process ID as $1; shift drops the ID, so "$@" holds just
// the arguments, with their spaces kept. kill -0 sends no signal and only tests whether the
// process exists. After 100 rounds of 0.1 s, about 10 s, it starts the program anyway.
QStringList LinuxSystemTools::relaunchCommand(const QString& executable, const QStringList& arguments,
                                              qint64 previous) {
  QStringList command{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                      QStringLiteral("p=$1; shift; i=0; while kill -0 \"$p\" 2>/dev/null && [ $i -lt 100 ]; "
                                     "do sleep 0.1; i=$((i + 1)); done; exec \"$0\" \"$@\""),
                      executable, QString::number(previous)};
  command.append(arguments);
  return command;
}

QStringList LinuxSystemTools::grantCommand(const QString& executable, bool includeKeyboards) {
  const QFileInfo helper(QFileInfo(executable).absolutePath() + QLatin1Char('/') +
                         QLatin1String(InputAccessSetup::kProgramName));
  // The helper is expected in the executable's own directory. An empty list tells
  // grantInputAccess() that there is nothing to run.
  if (!helper.isExecutable()) return {};
  // pkexec takes the program by absolute path; its only argument is a fixed word.
  QStringList command{QStringLiteral("pkexec"), helper.absoluteFilePath()};
  if (includeKeyboards) command.append(QLatin1String(InputAccessSetup::kKeyboardsArgument));
  return command;
}

bool LinuxSystemTools::grantInputAccess(bool includeKeyboards) {
  QStringList command = grantCommand(QCoreApplication::applicationFilePath(), includeKeyboards);
  if (command.isEmpty()) return false;
  const QString program = command.takeFirst();
  // True means only that pkexec was started. The user may still decline, and the helper's result
  // is not awaited.
  return QProcess::startDetached(program, command);
}

QString LinuxSystemTools::inputAccessGrantDescription(bool includeKeyboards) const {
  return QString::fromStdString(InputAccessSetup::description(includeKeyboards));
}

// Does not end this process: the caller has to quit, or the new instance starts beside it once the
// wait runs out. mid(1) drops the program name, which is passed separately.
bool LinuxSystemTools::relaunch() {
  QStringList command =
      relaunchCommand(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                      QCoreApplication::applicationPid());
  const QString program = command.takeFirst();
  return QProcess::startDetached(program, command);
}

bool LinuxSystemTools::startDetached(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

bool LinuxSystemTools::revealApplication() {
  return workspace_.reveal({QUrl::fromLocalFile(QCoreApplication::applicationFilePath())});
}

}  // namespace corvane
