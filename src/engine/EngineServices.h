#pragma once
// The narrow services through which the input engine reaches window snapping,
// the pointer overlays, the drop shelf, the settings window and diagnostics.
// Those components implement them and are wired once at start-up; engine tests
// install recording fakes. Every operation is called on the main thread, except
// those marked "any thread", which the input thread calls while it decides events
// (their implementations keep what they read in atomics, or only queue work for the
// main thread). The
// diagnostic log (DiagnosticLogger) and the app notifications
// (AppNotifications) live in the model and are used directly.

#include "model/SettingsTab.h"
#include "platform/InputEvent.h"
#include "model/SnapFraction.h"
#include "model/WindowSnapTarget.h"

#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

// Moves and resizes the focused window of the application being acted on.
class WindowSnapService {
 public:
  virtual ~WindowSnapService() = default;
  // Does nothing when no window is found.
  virtual void snapFocusedWindow(WindowSnapTarget target, SnapFraction fraction) = 0;
  // To the next display (true) or the previous one.
  virtual void throwFocusedWindow(bool next) = 0;
};

// Edge snapping while the left button drags. Any thread: the drag is classified where it is
// decided, the zone kept in an atomic, and the preview reached through the main queue only when
// the zone changes.
class EdgeSnapService {
 public:
  virtual ~EdgeSnapService() = default;
  // The zone under the pointer during the drag, absent when none is pending.
  virtual std::optional<WindowSnapTarget> activeSnapZone() const = 0;
  // Forgets the zone; hiding the preview is the caller's.
  virtual void clearActiveSnapZone() = 0;
  // A left-mouse-dragged location (global display coordinates, origin top left). One caller at a
  // time (the engine's strand).
  virtual void handleMouseDragged(QPointF location) = 0;
};

// The edge-snap preview.
class SnapPreviewService {
 public:
  virtual ~SnapPreviewService() = default;
  virtual bool isVisible() const = 0;
  // Returns at once; fades the preview out later. Harmless when hidden.
  virtual void hide() = 0;
};

// The radial action menu. Off the main thread, what it is told is queued there in order, and
// pointer positions are coalesced to the latest.
class RadialMenuService {
 public:
  virtual ~RadialMenuService() = default;
  // The menu is shown (the manager's state). Any thread.
  virtual bool isVisible() const = 0;
  // Open as the engine decided it: from the moment a show is queued (willShow) until a dismiss is
  // decided, whichever thread decided it, so that events in between are taken as the menu's.
  // Any thread.
  virtual bool isOpen() const { return isVisible(); }
  // A show was queued for the main thread. Any thread.
  virtual void willShow() {}
  // Its panel window is on screen (also while it fades).
  virtual bool isPanelVisible() const = 0;
  virtual void show(QPointF at) = 0;
  // Any thread.
  virtual void updateCursorPosition(QPointF location) = 0;
  // With true, the highlighted slice's action runs. Any thread.
  virtual void dismiss(bool executeHighlighted) = 0;
  // A key press while open: whether the menu took it (Escape). Any thread.
  virtual bool answerKey(const InputEvent& keyDown) = 0;
};

// The radial window dial. Off the main thread, as the radial menu.
class WindowDialService {
 public:
  virtual ~WindowDialService() = default;
  // Any thread.
  virtual bool isVisible() const = 0;
  // As RadialMenuService::isOpen and willShow. Any thread.
  virtual bool isOpen() const { return isVisible(); }
  virtual void willShow() {}
  virtual bool isPanelVisible() const = 0;
  virtual void show(QPointF at) = 0;
  // Any thread.
  virtual void updateCursorPosition(QPointF location) = 0;
  // Steps the width fraction forwards (true) or backwards while a sector is highlighted. Any thread.
  virtual void cycleFraction(bool next) = 0;
  // With true, snaps the focused window to the highlighted sector (or the centre action). Any thread.
  virtual void dismiss(bool execute) = 0;
  // A key press while open: whether the dial took it (Escape, Return, Space or Tab). Any thread.
  virtual bool answerKey(const InputEvent& keyDown) = 0;
};

// The gesture trail overlay.
class GestureTrailService {
 public:
  virtual ~GestureTrailService() = default;
  virtual bool isVisible() const = 0;
  // Returns at once; covers the screen that holds the point.
  virtual void show(QPointF at) = 0;
  // Returns at once; fades out, then runs the completion on the main thread
  // (at once when already hidden).
  virtual void hide(std::function<void()> completion = {}) = 0;
};

// The drop shelf.
class DropShelfService {
 public:
  virtual ~DropShelfService() = default;
  // A left- or other-mouse-dragged event for the shake detector; never changes it. Any thread,
  // one at a time (the engine's strand): it feeds the detector and queues what it shows.
  virtual void handleMouseDragged(const InputEvent& event) = 0;
  // The shelf store's visibility.
  virtual bool isVisible() const = 0;
  virtual void showShelf(std::optional<QPointF> at) = 0;
  // Marks the store hidden (animated); does not hide the panel.
  virtual void hideShelf() = 0;
  // Returns at once; fades the panel out when it is visible.
  virtual void hidePanel() = 0;
};

// The settings window of the application shell.
class SettingsWindowService {
 public:
  virtual ~SettingsWindowService() = default;
  // The window exists and is on screen.
  virtual bool isWindowVisible() const = 0;
  virtual bool shouldPresentRepairSheet() const = 0;
  virtual void setShouldPresentRepairSheet(bool present) = 0;
  // Selects the tab (absent: keeps the current one), brings the application and the window forward.
  virtual void show(std::optional<SettingsTab> tab) = 0;
};

// Issue reports, analytics and crash capture.
class DiagnosticsService {
 public:
  virtual ~DiagnosticsService() = default;
  // Logs an error entry and, when analytics is on and the title was not reported
  // in the last minute, sends the report. Returns at once.
  virtual void recordIssue(const QString& title, const QString& message,
                           const std::optional<QJsonObject>& details = std::nullopt,
                           const std::optional<QString>& logText = std::nullopt) = 0;
  virtual void startAnalytics() = 0;
  virtual void stopAnalytics() = 0;
  // Prepares the crash hand-over file and installs the crash handlers.
  virtual void installCrashCapture() = 0;
};

// The wired services. The application sets every field at start-up; tests
// install fakes (and restore the previous set afterwards).
struct EngineServices {
  WindowSnapService* windowSnap = nullptr;
  EdgeSnapService* edgeSnap = nullptr;
  SnapPreviewService* snapPreview = nullptr;
  RadialMenuService* radialMenu = nullptr;
  WindowDialService* windowDial = nullptr;
  GestureTrailService* gestureTrail = nullptr;
  DropShelfService* dropShelf = nullptr;
  SettingsWindowService* settingsWindow = nullptr;
  DiagnosticsService* diagnostics = nullptr;

  bool isComplete() const {
    return windowSnap && edgeSnap && snapPreview && radialMenu && windowDial && gestureTrail && dropShelf &&
           settingsWindow && diagnostics;
  }

  static EngineServices& shared() {
    static EngineServices services;
    return services;
  }
};

}  // namespace corvane
