#pragma once

#include <QString>

namespace corvane {

// Requests to the desktop shell's own global-shortcuts service (KDE Plasma's
// kglobalaccel): run the named shortcut of one component, for example kwin's
// "Overview". Where the shell offers none, callers post the desktop's key chord
// instead. Main thread.
class DockNotifier {
 public:
  virtual ~DockNotifier() = default;
  // Whether the service is on the bus now.
  virtual bool isAvailable() const = 0;
  virtual void send(const QString& component, const QString& shortcut) = 0;
};

}  // namespace corvane
