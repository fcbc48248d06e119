#pragma once

#include <QObject>
#include <QVariant>

namespace corvane {

// The application-wide notifications: one signal each, emitted and observed on
// the main thread. Posters call the signal directly
// (`emit AppNotifications::shared().showQuickTutorial()`); observers connect
// with a context object. The raw names identify them where a name is needed.
class AppNotifications : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* showAccessibilityRepairSheetName = "com.corvane.showAccessibilityRepairSheet";
  static constexpr const char* dismissAccessibilityRepairSheetName =
      "com.corvane.dismissAccessibilityRepairSheet";
  static constexpr const char* accessibilityPermissionRestoredName =
      "com.corvane.accessibilityPermissionRestored";
  static constexpr const char* showQuickTutorialName = "com.corvane.showQuickTutorial";
  static constexpr const char* promptPluginInstallName = "CorvanePromptPluginInstall";

  using QObject::QObject;
  static AppNotifications& shared();

  // Emits the notification with this raw name; false when no notification has it.
  // The plugin prompt needs its plugin and is not reachable by name alone.
  bool post(const QString& rawName);

 signals:
  void showAccessibilityRepairSheet();
  void dismissAccessibilityRepairSheet();
  void accessibilityPermissionRestored();
  void showQuickTutorial();
  // `plugin` holds the plugin document to offer for installation.
  void promptPluginInstall(const QVariant& plugin);
};

}  // namespace corvane
