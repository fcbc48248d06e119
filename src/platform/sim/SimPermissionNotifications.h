/*
 * Lets tests raise the access-change signal by hand; notify() emits it whatever watching_ says, so
 * the two are scripted separately.
 */
#pragma once

#include "platform/PermissionNotifications.h"

namespace corvane {

// Access-change notifications that tests trigger.
class SimPermissionNotifications : public PermissionNotifications {
  Q_OBJECT
 public:
  bool isWatching() const override { return watching_; }
  void setWatching(bool watching) { watching_ = watching; }
  void notify() { emit accessMayHaveChanged(); }

 private:
  bool watching_ = true;
};

}  // namespace corvane
