#pragma once

#include <QObject>
#include <QStringList>

namespace corvane {

class StartupServices;

// Brings the application up in its fixed order. A developer launch mode, when the arguments ask
// for one, runs instead of the whole normal start-up. Main thread only.
class AppDelegate : public QObject {
  Q_OBJECT
 public:
  static constexpr double kUpdateCheckDelay = 2.0;

  explicit AppDelegate(StartupServices& services, QObject* parent = nullptr);

  // What making the application value does: the settings store, its hooks, the event-tap manager
  // and the menu-bar extra, before launching finishes.
  void initialiseApplication();
  // The launch handler, given the full argument vector. True when a developer mode was started
  // (on a later turn of the main loop); the normal start-up then does not run.
  bool applicationDidFinishLaunching(const QStringList& arguments);
  // After the main loop has ended, whatever ended it (a quit, a developer mode, SIGTERM or
  // SIGINT): the tray icon goes before the windows it could still reach.
  void applicationWillTerminate();

 private:
  StartupServices& services_;
};

}  // namespace corvane
