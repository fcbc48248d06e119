#include "app/CorvaneApp.h"

#include "platform/ConsoleLine.h"

#include "CorvaneBuildInfo.h"
#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/LaunchModeDispatch.h"
#include "app/LiveStartupServices.h"
#include "app/SingleInstance.h"
#include "app/SingleInstanceClaim.h"
#include "app/SingleInstanceLock.h"
#include "app/UrlOpener.h"
#include "engine/TerminationSignalRelay.h"
#include "model/UserDefaults.h"
#include "ui/SettingsWindowController.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace corvane::CorvaneApp {
namespace {

QStringList toStrings(const QList<QUrl>& urls) {
  QStringList strings;
  for (const QUrl& url : urls) strings << url.toString(QUrl::FullyEncoded);
  return strings;
}

QList<QUrl> toUrls(const QStringList& strings) {
  QList<QUrl> urls;
  for (const QString& string : strings) urls << QUrl(string, QUrl::StrictMode);
  return urls;
}

// The SIGTERM or SIGINT that asked the application to end, raised again once it has.
int gEndingSignal = 0;

int runApplication(int argc, char** argv);

}  // namespace

bool hasDisplay(const QStringList& environment) {
  for (const QString& entry : environment) {
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals <= 0 || equals + 1 == entry.size()) continue;
    const QString name = entry.left(equals);
    if (name == QLatin1String("DISPLAY") || name == QLatin1String("WAYLAND_DISPLAY") ||
        name == QLatin1String("QT_QPA_PLATFORM"))
      return true;
  }
  return false;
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
    if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) continue;
    if (scheme.match(argument).hasMatch())
      urls << QUrl(argument);
    else
      urls << QUrl::fromLocalFile(QDir(currentFolder).absoluteFilePath(argument));
  }
  return urls;
}

void deleteWindows(const QList<QWidget*>& windows) {
  QList<QPointer<QWidget>> parentless;
  for (QWidget* window : windows)
    if (!window->parentWidget()) parentless << window;
  for (const QPointer<QWidget>& window : parentless) delete window.data();
}

int run(int argc, char** argv) {
  const int status = runApplication(argc, argv);
  if (gEndingSignal != 0) TerminationSignalRelay::reraiseWithDefaultAction(gEndingSignal);
  return status;
}

namespace {

void setIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
  QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
}

int runApplication(int argc, char** argv) {
  // Reading the command line and handing a later start's request over need no display: a core
  // application and the local socket are enough, where the GUI application's display connection
  // alone costs tens of milliseconds.
  auto core = std::make_unique<QCoreApplication>(argc, argv);
  setIdentity();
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
  const std::optional<LaunchMode> mode = line.mode;
  const QString program = QCoreApplication::arguments().constFirst();

  // Held for the whole run: it tells later starts that Corvane runs even while they cannot reach it.
  SingleInstanceLock lock(SingleInstanceLock::defaultPath());
  QList<QUrl> opened;
  if (!mode) {
    opened = openRequest(QStringList{program} + line.openArguments, QDir::currentPath());
    const SingleInstanceClaim::Outcome claim =
        SingleInstanceClaim::settle(SingleInstance(SingleInstance::defaultSocketPath()), lock, toStrings(opened));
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
        ConsoleLine::write(QStringLiteral("[Corvane] Cannot tell whether Corvane already runs (") + lock.path() +
                               QStringLiteral(": ") + claim.reason + QStringLiteral("); starting anyway."),
                           stderr);
        break;
      case SingleInstanceClaim::Outcome::Kind::becomeInstance:
        break;
    }
  }
  core.reset();

  const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
  if (!hasDisplay(environment)) {
    if (mode && mode->kind == LaunchMode::Kind::exportScreenshots) {
      // The captures are rendered in memory: no display is needed for them.
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
      QTextStream(stderr) << noDisplayMessage();
      return 2;
    }
  }
  // The developer modes never touch the user's saved settings.
  if (mode) UserDefaults::useScratchStandard();

  QApplication app(argc, argv);
  setIdentity();
  QApplication::setDesktopFileName(QStringLiteral("com.corvane.Corvane"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/corvane/com.corvane.Corvane.svg")));
  // A tray application: closing the settings window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  // SIGTERM and SIGINT end the main loop like "Quit Corvane" does, without asking the windows
  // (the handler gives input back at once, the safety watchdog restores native input first); a
  // second one ends the process at once.
  TerminationSignalRelay::setEnding([](int signal) {
    if (gEndingSignal != 0) TerminationSignalRelay::reraiseWithDefaultAction(signal);
    gEndingSignal = signal;
    QCoreApplication::exit(0);
  });
  TerminationSignalRelay::install({});
  // A main thread that cannot end within this (hung, or stuck in a modal wait) is ended anyway.
  TerminationSignalRelay::setDeadline(3);

  // What the launch handler reads: the developer mode as parsed, Qt's own options left out.
  const QStringList arguments = line.launchArguments(program);
  SingleInstance instance(SingleInstance::defaultSocketPath());
  if (!mode && !instance.listen())
    QTextStream(stderr) << "[Corvane] Could not listen for later starts on " << instance.socketPath() << "\n";

  LiveStartupServices services(&app);
  AppDelegate delegate(services);
  UrlOpener urls(UrlOpener::sharedServices());
  QObject::connect(&instance, &SingleInstance::requestReceived, &app, [&urls](const QStringList& request) {
    // A start with nothing to open asks to see the application.
    if (request.isEmpty())
      SettingsWindowController::shared().show();
    else
      urls.open(toUrls(request));
  });

  delegate.initialiseApplication();
  QTimer::singleShot(0, &app, [&] {
    if (!delegate.applicationDidFinishLaunching(arguments)) urls.open(opened);
  });
  const int status = QApplication::exec();
  // Everything with a window ends here, on the main thread while the application still exists:
  // the process-wide objects that hold windows (the overlay panels, the drop shelf) are destroyed
  // only after it.
  delegate.applicationWillTerminate();
  deleteWindows(QApplication::topLevelWidgets());
  return status;
}

}  // namespace

}  // namespace corvane::CorvaneApp
