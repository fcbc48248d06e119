#include "app/CorvaneApp.h"

#include "CorvaneBuildInfo.h"
#include "app/AppDelegate.h"
#include "app/LiveStartupServices.h"
#include "app/SingleInstance.h"
#include "app/UrlOpener.h"
#include "engine/TerminationSignalRelay.h"
#include "launcher/CommandLine.h"
#include "launcher/LaunchModeDispatch.h"
#include "launcher/Launcher.h"
#include "model/UserDefaults.h"
#include "ui/SettingsWindowController.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QTimer>

#include <vector>

namespace corvane::CorvaneApp {
namespace {

QList<QUrl> toUrls(const QStringList& strings) {
  QList<QUrl> urls;
  for (const QString& string : strings) urls << QUrl(string, QUrl::StrictMode);
  return urls;
}

// The SIGTERM or SIGINT that asked the application to end, raised again once it has.
int gEndingSignal = 0;

int runApplication(int argc, char** argv);

}  // namespace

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

// The arguments as the launcher read them, before QApplication takes out its own options.
QStringList argumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

int runApplication(int argc, char** argv) {
  const QStringList given = argumentsOf(argc, argv);
  // The launcher has answered every other action.
  const CommandLine line = CommandLine::parse(given);
  if (line.action != CommandLine::Action::run) return 2;
  const std::optional<LaunchMode> mode = line.mode;
  const QString program = given.constFirst();
  const QList<QUrl> opened =
      mode ? QList<QUrl>() : Launcher::openRequest(QStringList{program} + line.openArguments, QDir::currentPath());

  // The developer modes never touch the user's saved settings.
  if (mode) UserDefaults::useScratchStandard();

  // Qt's own `-platform` option picks the windows' plugin for this process alone: the programs
  // Corvane starts keep their own choice.
  const QByteArray plugin =
      Launcher::platformPlugin(QProcessEnvironment::systemEnvironment().toStringList(), given).toLocal8Bit();
  std::vector<char*> withPlugin(argv, argv + argc);
  QByteArray platformOption("-platform");
  if (!plugin.isEmpty()) withPlugin.insert(withPlugin.begin() + 1, {platformOption.data(), const_cast<char*>(plugin.data())});
  withPlugin.push_back(nullptr);
  int withPluginCount = int(withPlugin.size()) - 1;
  QApplication app(withPluginCount, withPlugin.data());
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
