#include "platform/linux/LinuxSystemTools.h"

#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrl>

namespace corvane {

ToolOutcome LinuxSystemTools::resetAccessibilityPermission(const QString&) {
  return {false, -1,
          QStringLiteral("Linux keeps no per-application input permission; access comes from the input "
                         "devices' permissions")};
}

QStringList LinuxSystemTools::relaunchCommand(const QString& executable, const QStringList& arguments) {
  QStringList command{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                      QStringLiteral("sleep 0.4; exec \"$0\" \"$@\""), executable};
  command.append(arguments);
  return command;
}

bool LinuxSystemTools::relaunch() {
  QStringList command =
      relaunchCommand(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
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
