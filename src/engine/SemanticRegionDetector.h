#pragma once

#include "engine/DisplaysSnapshot.h"
#include "engine/SemanticRegion.h"
#include "platform/WindowList.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace corvane {

class AccessibilityService;
class Displays;
class Workspace;

// Classifies the screen point under the pointer: a tab strip or a video
// player of the window there, the menu bar, the dock. Keeps no state beyond a
// reused buffer for the window list. Called by the thread that decides events,
// one at a time (the engine's strand): what it reads is callable from any thread.
class SemanticRegionDetector {
 public:
  static constexpr double kTitleTimeout = 0.03;
  static constexpr double kTabStripHeight = 42;
  static constexpr double kSidebarWidth = 240;
  static constexpr double kSidebarTop = 38;

  SemanticRegionDetector(WindowList& windowList, Workspace& workspace, AccessibilityService& accessibility,
                         Displays& displays);

  // A tabBar or videoPlayer region of the frontmost ordinary window at the point, or nothing.
  std::optional<SemanticRegion> inspectWindowRegion(QPointF point);
  bool isPointInDock(QPointF point) const;
  bool isPointInMenuBar(QPointF point) const;
  // The title of the application's focused window, or an empty string.
  QString getAXWindowTitle(int32_t pid) const;

  static bool isTabApplication(const QString& bundleIdentifier);
  static bool isNativeVideoPlayer(const QString& bundleIdentifier);
  static bool isBrowser(const QString& bundleIdentifier);
  static bool hasVerticalTabs(const QString& bundleIdentifier);
  static bool titleSuggestsVideo(const QString& title);

 private:
  WindowList& windowList_;
  Workspace& workspace_;
  AccessibilityService& accessibility_;
  DisplaysSnapshot displays_;
  std::vector<WindowInfo> windows_;
};

}  // namespace corvane
