/*
 * Gives the rest of the program a GNOME session whose D-Bus work is done by a bridge object on a
 * thread of its own. Calls to start and deliver are queued to that thread and return at once, in
 * the order they were made. The extension's state comes back through an atomic, which limitation
 * turns into text for the user.
 */
#include "platform/linux/wayland/GnomeSession.h"

#include "platform/linux/wayland/GnomeShellBridge.h"

#include <QDBusConnectionInterface>

namespace corvane {

GnomeSession::GnomeSession(Options options, QObject* parent)
    : CompositorSession(parent), options_(std::move(options)) {
  thread_.setObjectName(QStringLiteral("GNOME windows"));
  // Created without a parent, since Qt refuses to move an object that has one to another thread.
  // The destructor therefore deletes it by hand.
  bridge_ = new GnomeShellBridge(*this, options_);
  bridge_->moveToThread(&thread_);
  thread_.start();
}

// The bridge is unloaded and deleted on its own thread, where its watchers live, and this must
// happen while the event loop still runs, so before quit. The call blocks until that is done:
// destroying the session from thread_ itself would deadlock.
GnomeSession::~GnomeSession() {
  QMetaObject::invokeMethod(
      bridge_,
      [b = bridge_] {
        b->unload();
        delete b;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

bool GnomeSession::isShellRunning(const QDBusConnection& bus) {
  // The interface is null when the bus is not connected; a query that fails reads as false.
  const QDBusConnectionInterface* names = bus.interface();
  return names && names->isServiceRegistered(QStringLiteral("org.gnome.Shell")).value();
}

void GnomeSession::start() {
  QMetaObject::invokeMethod(bridge_, &GnomeShellBridge::load, Qt::QueuedConnection);
}

// Empty only when the extension is enabled and the session is connected; every other state yields
// a sentence for the user.
QString GnomeSession::limitation() const {
  switch (extension()) {
    case Extension::enabled:
      return isConnected() ? QString()
                           : QStringLiteral("GNOME Shell is not answering, so no window can be snapped or raised, "
                                            "and per-app settings are not applied.");
    case Extension::missing:
      return QStringLiteral(
          "Snapping, raising and per-app settings need Corvane's GNOME Shell extension, which is not installed: "
          "reinstall Corvane, then log out and back in.");
    case Extension::disabled:
      return QStringLiteral(
          "Snapping, raising and per-app settings need Corvane's GNOME Shell extension: turn on \"Corvane window "
          "access\" in the Extensions app (after a first install, log out and back in first).");
    case Extension::outOfDate:
      return QStringLiteral(
          "The copy of Corvane's GNOME Shell extension installed here was made for another version of GNOME Shell, "
          "so no window can be snapped or raised, and per-app settings are not applied: install it again from "
          "Corvane's Smart tab, then log out and back in.");
    case Extension::failed:
      return QStringLiteral(
          "Corvane's GNOME Shell extension did not start (see \"Corvane window access\" in the Extensions app), so "
          "no window can be snapped or raised, and per-app settings are not applied.");
    case Extension::unknown:
    case Extension::noShell:
      break;
  }
  return QStringLiteral(
      "GNOME Shell is not answering, so no window can be snapped or raised, and per-app settings are not applied.");
}

void GnomeSession::deliver(const CompositorRequest& request) {
  // The request is captured by copy, because the caller's reference may be gone by the time the
  // bridge's thread runs this.
  QMetaObject::invokeMethod(bridge_, [b = bridge_, request] { b->send(request); }, Qt::QueuedConnection);
}

}  // namespace corvane
