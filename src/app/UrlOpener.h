#pragma once

#include "plugins/CorvPlugin.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <deque>
#include <functional>

namespace corvane {

class MainScheduler;

// Routes what the desktop hands the application: a plugin file ("corvplugin" or "json") is read,
// size-checked and decoded, and raises the install prompt; a plugin link in the corvane scheme
// goes, unaltered, to the plugin manager. Everything else is ignored. Main thread only.
class UrlOpener : public QObject {
  Q_OBJECT
 public:
  struct Services {
    MainScheduler& scheduler;
    // Makes sure the plugin manager exists before a plugin file is read.
    std::function<void()> touchPluginManager;
    std::function<void(const CorvPlugin&)> promptPluginInstall;
    std::function<void(const QUrl&)> handleDeepLinkInstall;
    // One console line (standard output when empty).
    std::function<void(const QString&)> console;
  };

  explicit UrlOpener(Services services, QObject* parent = nullptr);
  // On the process-wide plugin manager and settings window.
  static Services sharedServices();

  // Each URL in order, one after the other: the first now, each later one on a later turn of the
  // main loop, so that thousands of files never hold the main thread. The hand-overs run on later
  // turns too.
  void open(const QList<QUrl>& urls);
  void handleURL(const QUrl& url);

  // A plugin file by its extension, exactly "corvplugin" or "json".
  static bool isPluginFile(const QUrl& url);
  // A link in the corvane scheme (any case) whose host is plugin, plugins or install, or whose
  // path contains plugin or install (compared lower-cased).
  static bool isPluginDeepLink(const QUrl& url);

 private:
  void print(const QString& line) const;
  void handleNext();

  Services services_;
  std::deque<QUrl> pending_;
  bool draining_ = false;
};

}  // namespace corvane
