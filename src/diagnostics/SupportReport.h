#pragma once

#include "diagnostics/DiagnosticsSources.h"
#include "model/ButtonMapping.h"
#include "model/CustomGesture.h"
#include "model/DeviceOverride.h"
#include "model/PointingDevice.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <map>
#include <optional>
#include <vector>

namespace corvane {

// Everything the plain-text support report prints, gathered in one place so that
// the text itself is a pure function of it.
struct SupportReport {
  struct Screen {
    double width = 0;
    double height = 0;
    double scale = 1;
  };

  QDateTime reportTime;  // UTC
  QTimeZone localZone = QTimeZone::systemTimeZone();

  QString appVersion, buildNumber, bundleId, installationId, supportId;

  QString osVersion, architecture;
  uint64_t physicalMemoryBytes = 0;
  std::vector<Screen> screens;
  bool lowPowerMode = false;

  bool accessibilityGranted = false;
  QString accessibilityStatus;  // raw case name
  bool engineRunning = false;
  bool masterSwitch = true;
  bool circuitBreakerTripped = false;
  std::optional<QString> circuitBreakerReason;
  std::optional<QDateTime> lastTimeoutDate;

  std::vector<PointingDevice> devices;
  std::map<QString, DeviceOverride> deviceOverrides;  // by device id

  bool smoothScrollEnabled = true;
  double scrollSpeed = 1, scrollDuration = 16, scrollAcceleration = 40, scrollBrakePoint = 1,
         scrollMoreSmooth = 0;
  bool verticalInvert = false, horizontalInvert = false;
  bool radialMenuEnabled = true;
  int radialMenuItemCount = 0;
  double radialMenuRadius = 120;
  bool dropShelfEnabled = true;
  int exceptionCount = 0;
  bool launchAtLogin = false, showInMenuBar = true, showInDock = false, enableAnalytics = true;

  std::vector<ButtonMapping> buttonMappings;
  bool gesturesEnabled = true;
  std::vector<CustomGesture> customGestures;

  QString errorLogBlock;  // the diagnostic log's block of recent warnings and errors

  // The report text before redaction.
  QString text() const;

  // Pieces of the text, exposed for tests.
  static QString accessibilityStatusText(const QString& rawStatus);
  static QString modifierText(EventModifiers modifiers);
  static QString scaleText(double scale);
};

}  // namespace corvane
