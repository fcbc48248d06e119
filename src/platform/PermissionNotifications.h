#pragma once

#include <QObject>

namespace corvane {

// Tells when the program's input access may have changed, so it can check at
// once rather than at its next periodic check. Main thread.
class PermissionNotifications : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~PermissionNotifications() override = default;

  // False when the system offered nothing to watch.
  virtual bool isWatching() const = 0;

 signals:
  void accessMayHaveChanged();
};

}  // namespace corvane
