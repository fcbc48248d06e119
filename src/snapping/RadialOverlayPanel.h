#pragma once

#include "platform/Displays.h"
#include "platform/EventTapService.h"
#include "snapping/RadialOverlayInput.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <cstdint>
#include <optional>

namespace corvane {

class OverlayPanel;
class Platform;
class RadialOverlayView;

// The panel design the window dial and the radial menu share: a borderless,
// non-activating window above everything that covers the screen under the pointer
// while the overlay is open and takes the mouse. While shown it holds the keyboard,
// released on hide: through the X server's grab, or on a Wayland session by claiming the
// keyboards the engine reads, which then answers the overlay's keys. It watches, through
// a global monitor, the pointer events that reach other applications past the engine's
// tap. show() and hide() only queue their window work on the main scheduler and return at
// once; they run in order.
class RadialOverlayPanel : public QObject {
  Q_OBJECT

 public:
  ~RadialOverlayPanel() override;

  void show(QPointF at);
  void hide();
  // Any thread, when the overlay is decided closed: until endPressHold(), the presses that come wait
  // rather than land on the panel while it is still on the screen (see EventTapService::holdPresses).
  uint64_t beginPressHold() { return taps_.holdPresses(); }
  // Behind a hide(): once the panel has left the screen, what waits goes on.
  void endPressHold(uint64_t hold);

  OverlayPanel& panel() { return *panel_; }
  RadialOverlayView& view() { return *view_; }
  // On screen, also while fading out.
  bool isPanelVisible() const;
  bool hasGlobalMonitor() const { return globalMonitor_ != 0; }
  bool holdsKeyboard() const;

  // The screen for a point in global space: the first display containing it, else
  // the main display, else an empty one.
  static DisplayInfo chooseScreen(QPointF point, const QList<DisplayInfo>& displays,
                                  const std::optional<DisplayInfo>& mainDisplay);

 protected:
  // Takes ownership of `view`, which fills the panel.
  RadialOverlayPanel(Platform& platform, RadialOverlayView* view, double fadeSeconds, uint64_t globalMask,
                     const QString& name);

  // An event delivered to the panel itself (a "local" one).
  virtual RadialInputDecision localDecision(const InputEvent& event) const = 0;
  // One that reached another application.
  virtual RadialInputDecision globalDecision(const InputEvent& event) const = 0;
  // Carries a decision out on the manager; `pointer` is the pointer's global position.
  virtual void apply(const RadialInputDecision& decision, QPointF pointer) = 0;

  Platform& platform() { return platform_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void performShow(QPointF at);
  void performHide();
  void removeEventMonitors();
  void handleGlobal(const InputEvent& event);
  // Where the pointer is in global space (y down): the platform's reading, else `fallback`.
  QPointF pointerPosition(QPointF fallback) const;

  Platform& platform_;
  OverlayPanel* panel_;  // owned (deleted in the destructor)
  RadialOverlayView* view_;
  EventTapService& taps_;
  double fadeSeconds_;
  uint64_t globalMask_;
  EventTapService::MonitorId globalMonitor_ = 0;
  bool keyboardGrabbed_ = false;  // the window system's keyboard grab
  bool keysClaimed_ = false;      // the engine's keyboards instead, where that grab takes too little
};

}  // namespace corvane
