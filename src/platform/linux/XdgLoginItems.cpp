/*
 * Turns starting at login on and off by writing or removing one desktop file in the autostart
 * folder. The file is the only state: nothing is cached, so each query looks at the disk again.
 * setEnabled returns no value on success and a message on failure.
 */
#include "platform/linux/XdgLoginItems.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane {

XdgLoginItems::XdgLoginItems(QString executable, QString configHome)
    : executable_(std::move(executable)), configHome_(std::move(configHome)) {}

QString XdgLoginItems::entryPath() const {
  const QString home = configHome_.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           : configHome_;
  return home + QStringLiteral("/autostart/com.corvane.Corvane.desktop");
}

bool XdgLoginItems::isEnabled() const {
  // Only existence counts; the entry's contents are not read.
  return QFile::exists(entryPath());
}

QString XdgLoginItems::quoteExecArgument(const QString& argument) {
  // Inside double quotes ", `, $ and \ are escaped with a backslash; the desktop
  // file's string escaping then doubles every backslash; % is the field-code sign.
  QString quoted;
  for (const QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
  }
  // The outer quotes go on after the loop, so they are not escaped themselves.
  quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
  // This has to follow the loop, so that the backslashes added there are doubled too: a$b becomes
  // a\$b and then a\\$b, and a single backslash ends up as four.
  quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  quoted.replace(QLatin1String("%"), QLatin1String("%%"));
  return quoted;
}

std::optional<QString> XdgLoginItems::setEnabled(bool enabled) {
  const QString path = entryPath();
  if (!enabled) {
    // An entry that is already missing counts as removed.
    if (QFile::exists(path) && !QFile::remove(path)) return QStringLiteral("Could not remove %1").arg(path);
    return std::nullopt;
  }
  // A line break would end the Exec line early, and the rest of the path would be read as a line
  // of its own.
  if (executable_.isEmpty() || executable_.contains(QLatin1Char('\n')) ||
      executable_.contains(QLatin1Char('\r')))
    return QStringLiteral("The program's path cannot be written into an autostart entry");
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(QFileInfo(path).path()))
    return QStringLiteral("Could not create %1").arg(QFileInfo(path).path());
  SafeFile::removeStaleTemporaries(path);
  const QString text = QStringLiteral(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Corvane\n"
                           "Comment=Changes how the mouse behaves\n"
                           "Exec=%1\n"
                           "Icon=com.corvane.Corvane\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n")
                           .arg(quoteExecArgument(executable_));
  return SafeFile::write(path, text.toUtf8());
}

}  // namespace corvane
