#pragma once

#include "platform/AccessibilityService.h"
#include "platform/Displays.h"
#include "platform/WorkQueue.h"
#include "model/SnapFraction.h"
#include "model/WindowSnapTarget.h"

#include <QObject>
#include <QRectF>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

class Platform;
class SettingsStore;
class WindowList;
class Workspace;
struct RunningApplication;

// Moves and resizes another application's window: picks the application and its
// window, computes the new frame and writes it, at once or as a short eased
// animation. Every frame write runs on the serial queue "com.corvane.windowsnap".
// The public operations are called on the main thread.
class WindowSnapManager : public QObject {
  Q_OBJECT

 public:
  static constexpr double kMessagingTimeout = 0.05;
  static inline const QString kQueueLabel = QStringLiteral("com.corvane.windowsnap");
  static inline const QString kOwnBundleIdentifier = QStringLiteral("com.corvane.Corvane");

  struct FocusedWindow {
    AccessibilityElement element;
    int32_t pid = 0;
    QRectF frame;  // y-up snap space
    DisplayInfo screen;
  };

  static WindowSnapManager& shared();
  WindowSnapManager(Platform& platform, SettingsStore& settings);
  ~WindowSnapManager() override;

  void recordActiveApplication();
  // The window to act on; may remember and activate its application.
  std::optional<FocusedWindow> getFocusedWindow();
  void snapFocusedWindow(WindowSnapTarget target, SnapFraction fraction);
  void throwFocusedWindow(bool next);

  std::optional<int32_t> lastActiveAppPID() const { return lastActiveAppPID_; }
  // The frame a window had before its first snap since its last restore.
  std::optional<QRectF> unscaledFrame(AccessibilityElement window) const;
  WorkQueue& snapQueue() { return *snapQueue_; }
  // Height of the primary display's frame (1080 without displays): links y-up and global space.
  double primaryHeight() const;
  bool isAnimating() const;

  // An application counts as this one's own when it is this process or carries our
  // bundle identifier or any "com.corvane" one.
  bool isOwnApplication(const RunningApplication& app) const;
  // The step count of an animation of `duration` seconds: 60 per second, at least 6.
  static int animationSteps(double duration);

 private:
  struct Animation;
  struct ElementKey {
    int32_t pid;
    uint64_t window;
    auto operator<=>(const ElementKey&) const = default;
  };

  std::optional<RunningApplication> findTopmostNonCorvApplication() const;
  void applyFrame(AccessibilityElement element, const QRectF& from, const QRectF& to, double primaryHeight,
                  bool animated, double duration);
  void cancelAnimation();
  static void setAXFrame(AccessibilityService& accessibility, AccessibilityElement element,
                         const QRectF& axRect);
  void forgetWindowsThatAreGone(int32_t pid);

  Platform& platform_;
  SettingsStore& settings_;
  AccessibilityService& accessibility_;
  Displays& displays_;
  Workspace& workspace_;
  WindowList& windowList_;
  std::unique_ptr<WorkQueue> snapQueue_;

  std::map<ElementKey, QRectF> unscaledFrames_;
  std::optional<int32_t> lastActiveAppPID_;

  mutable std::mutex animationLock_;
  std::shared_ptr<Animation> activeAnimation_;
};

}  // namespace corvane
