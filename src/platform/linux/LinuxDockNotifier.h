#pragma once

#include "platform/DockNotifier.h"

#include <QDBusConnection>

namespace corvane {

// Runs shell shortcuts through KDE Plasma's global-shortcuts service
// (org.kde.kglobalaccel, one object per component). Other desktops do not
// register that name, so callers fall back to their key chords there.
class LinuxDockNotifier : public DockNotifier {
 public:
  explicit LinuxDockNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

  bool isAvailable() const override;
  // Does not wait for the shell's answer; a shortcut it does not know does nothing.
  void send(const QString& component, const QString& shortcut) override;

  static constexpr const char* kService = "org.kde.kglobalaccel";
  static constexpr const char* kComponentInterface = "org.kde.kglobalaccel.Component";

 private:
  QDBusConnection bus_;
};

}  // namespace corvane
