/*
 * Holds the one shared notifications object and turns a raw name into its signal.
 */
#include "model/AppNotifications.h"

namespace corvane {

AppNotifications& AppNotifications::shared() {
  // Built on first use; a QObject belongs to the thread that creates it, so the first call should
  // be on the main thread.
  static AppNotifications notifications;
  return notifications;
}

bool AppNotifications::post(const QString& rawName) {
  if (rawName == QLatin1String(showAccessibilityRepairSheetName)) {
    emit showAccessibilityRepairSheet();
  } else if (rawName == QLatin1String(dismissAccessibilityRepairSheetName)) {
    emit dismissAccessibilityRepairSheet();
  } else if (rawName == QLatin1String(accessibilityPermissionRestoredName)) {
    emit accessibilityPermissionRestored();
  } else if (rawName == QLatin1String(showQuickTutorialName)) {
    emit showQuickTutorial();
  } else {
    return false;
  }
  return true;
}

}  // namespace corvane
