/*
 * Decides in run whether this process should become the application, and calls it only then. The
 * private settle reads the command line, answers help and misuse, then lets SingleInstanceClaim
 * hand the links and files to a running Corvane or take the lock, and last checks for a display.
 * It returns an exit status, or -1 to go on. The lock is created inside settle but owned by run,
 * so it outlasts the QCoreApplication that settle uses. The remaining functions work on lists
 * passed in, not on the process's own state.
 */
#include "launcher/Launcher.h"

#include "platform/ConsoleLine.h"
#include "platform/SessionType.h"

#include "CorvaneBuildInfo.h"
#include "launcher/CommandLine.h"
#include "launcher/HandOffClient.h"
#include "launcher/SingleInstanceClaim.h"
#include "launcher/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

namespace corvane::Launcher {

bool hasDisplay(const QStringList& environment) {
  for (const QString& entry : environment) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    // An entry without a name or with an empty value is skipped, so "DISPLAY=" counts as no
    // display.
    if (equals <= 0 || equals + 1 == entry.size()) continue;
    const QString name = entry.left(equals);
    if (name == QLatin1String("DISPLAY") || name == QLatin1String("WAYLAND_DISPLAY") ||
        name == QLatin1String("QT_QPA_PLATFORM"))
      return true;
  }
  return false;
}

QString platformPlugin(const QStringList& environment, const QStringList& arguments) {
  if (arguments.contains(QLatin1String("-platform")) || arguments.contains(QLatin1String("--platform")))
    return {};
  QString sessionType, waylandDisplay, x11Display, plugin;
  for (const QString& entry : environment) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    // Empty values are let through here, unlike in hasDisplay, but the tests below treat them like
    // unset variables.
    if (equals <= 0) continue;
    const QStringView name = QStringView(entry).left(equals);
    const QString value = entry.mid(equals + 1);
    if (name == QLatin1String("XDG_SESSION_TYPE")) sessionType = value;
    else if (name == QLatin1String("WAYLAND_DISPLAY")) waylandDisplay = value;
    else if (name == QLatin1String("DISPLAY")) x11Display = value;
    else if (name == QLatin1String("QT_QPA_PLATFORM")) plugin = value;
  }
  // X11 windows on a Wayland session need Xwayland, which shows itself through DISPLAY, so both
  // displays must be named before X11 is preferred.
  if (!SessionType::isWayland(sessionType, waylandDisplay) || x11Display.isEmpty() || waylandDisplay.isEmpty())
    return {};
  // The prefix test also covers variants such as "wayland-egl", which are overridden like plain
  // "wayland"; a choice such as "offscreen" stands.
  if (!plugin.isEmpty() && !plugin.startsWith(QLatin1String("wayland"))) return {};
  // Qt tries the names from left to right, so Wayland is used only if the xcb plugin fails to
  // start.
  return QStringLiteral("xcb;wayland");
}

QString noDisplayMessage() {
  return QStringLiteral(
      "Corvane needs a desktop session (X11 or Wayland) for its tray icon and settings window, and none "
      "was found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
      "Without a display you can still render every settings tab, the menu-bar view and the drop shelf "
      "to PNG files:\n"
      "    corvane --export-screenshots DIR\n");
}

QList<QUrl> openRequest(const QStringList& arguments, const QString& currentFolder) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  QList<QUrl> urls;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // Words with a leading dash are taken for options, so a file with such a name has to be given
    // as "./-name".
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;
    if (scheme.match(argument).hasMatch())
      urls << QUrl(argument);
    else
      urls << QUrl::fromLocalFile(QDir(currentFolder).absoluteFilePath(argument));
  }
  return urls;
}

namespace {

// The fully encoded form is plain ASCII, with a space written as %20, so the receiver can parse
// the same URL again.
QStringList toStrings(const QList<QUrl>& urls) {
  QStringList strings;
  for (const QUrl& url : urls) strings << url.toString(QUrl::FullyEncoded);
  return strings;
}

// Everything up to the hand-over or the decision to start; -1 when this start is to run the
// application.
int settle(std::unique_ptr<SingleInstanceLock>& lock, int argc, char** argv) {
  // The arguments live in the core application, which ends before the application starts.
  QCoreApplication core(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
  QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
  const CommandLine line = CommandLine::parse(QCoreApplication::arguments());
  switch (line.action) {
    case CommandLine::Action::help:
    case CommandLine::Action::version:
      QTextStream(stdout) << line.text;
      return 0;
    case CommandLine::Action::misuse:
      QTextStream(stderr) << line.text;
      return 2;
    case CommandLine::Action::run:
      break;
  }
  const QString program = QCoreApplication::arguments().constFirst();
  // Stored through the caller's reference, so the lock lives on after this function returns.
  lock = std::make_unique<SingleInstanceLock>(SingleInstanceLock::defaultPath());
  // A developer mode skips the claim, so it hands nothing over and can work beside a running
  // Corvane.
  if (!line.mode) {
    // openRequest ignores element 0, so the program name goes in front to keep the first link or
    // file from being lost.
    const QList<QUrl> opened = openRequest(QStringList{program} + line.openArguments, QDir::currentPath());
    const SingleInstanceClaim::Outcome claim =
        SingleInstanceClaim::settle(HandOffClient(HandOffClient::defaultSocketPath()), *lock, toStrings(opened));
    // Three outcomes end the process here; lockUnavailable and becomeInstance go on to the display
    // check.
    switch (claim.kind) {
      case SingleInstanceClaim::Outcome::Kind::handedOver:
        return 0;
      case SingleInstanceClaim::Outcome::Kind::refused:
        ConsoleLine::write(QStringLiteral("[Corvane] Corvane is already running and refused this request (") +
                               claim.reason + QStringLiteral(")."),
                           stderr);
        return 1;
      case SingleInstanceClaim::Outcome::Kind::unreachable:
        ConsoleLine::write(QStringLiteral("[Corvane] Corvane is already running but does not answer; nothing "
                                          "was handed to it. Try again in a moment."),
                           stderr);
        return 1;
      case SingleInstanceClaim::Outcome::Kind::lockUnavailable:
        ConsoleLine::write(QStringLiteral("[Corvane] Cannot tell whether Corvane already runs (") + lock->path() +
                               QStringLiteral(": ") + claim.reason + QStringLiteral("); starting anyway."),
                           stderr);
        break;
      case SingleInstanceClaim::Outcome::Kind::becomeInstance:
        break;
    }
  }
  // Comes after the claim, so a start without a display can still hand its files to a running
  // Corvane.
  if (!hasDisplay(QProcessEnvironment::systemEnvironment().toStringList())) {
    // Recording a demo gets no such substitute and ends with 2 like a normal start. The variable
    // must be set before the application object exists, because Qt picks its platform plugin while
    // creating it.
    if (line.mode && line.mode->kind == LaunchMode::Kind::exportScreenshots) {
      // The captures are rendered in memory: no display is needed for them.
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
      QTextStream(stderr) << noDisplayMessage();
      return 2;
    }
  }
  return -1;
}

}  // namespace

int run(int argc, char** argv, Application application) {
  // Held for the whole run: it tells later starts that Corvane runs even while they cannot reach it.
  std::unique_ptr<SingleInstanceLock> lock;
  const int status = settle(lock, argc, argv);
  if (status >= 0) return status;
  // The core application inside settle is gone by now, which matters because Qt allows only one
  // application object at a time.
  return application(argc, argv);
}

}  // namespace corvane::Launcher
