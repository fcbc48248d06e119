#include "snapping/RadialOverlayPanel.h"

#include "platform/EventPoster.h"
#include "platform/Platform.h"
#include "platform/WindowSystem.h"
#include "snapping/RadialOverlayView.h"
#include "ui/OverlayPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace corvane {

RadialOverlayPanel::RadialOverlayPanel(Platform& platform, RadialOverlayView* view, double fadeSeconds,
                                       uint64_t globalMask, const QString& name)
    : platform_(platform),
      panel_(new OverlayPanel(platform, {.transparentForInput = false, .bypassWindowManager = true})),
      view_(view),
      taps_(platform.eventTaps()),
      fadeSeconds_(fadeSeconds),
      globalMask_(globalMask) {
  panel_->setObjectName(name);
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  view_->setParent(panel_);
  layout->addWidget(view_);
  // Pointer moves without a button count too.
  panel_->setMouseTracking(true);
  view_->setMouseTracking(true);
  panel_->installEventFilter(this);
  view_->installEventFilter(this);
}

RadialOverlayPanel::~RadialOverlayPanel() {
  removeEventMonitors();
  delete panel_;
}

void RadialOverlayPanel::show(QPointF at) {
  platform_.mainScheduler().post([this, at] { performShow(at); }, this);
}

void RadialOverlayPanel::hide() {
  platform_.mainScheduler().post([this] { performHide(); }, this);
}

void RadialOverlayPanel::endPressHold(uint64_t hold) {
  if (hold == 0) return;
  // In turn behind the hide asked for before, and once the window system has carried it out.
  platform_.mainScheduler().post(
      [this, hold] { WindowSystem::afterWindowsLeft(this, [this, hold] { taps_.releasePresses(hold); }); },
      this);
}

bool RadialOverlayPanel::isPanelVisible() const {
  return panel_->isVisible();
}

bool RadialOverlayPanel::holdsKeyboard() const {
  return keysClaimed_ || (keyboardGrabbed_ && QWidget::keyboardGrabber() == panel_);
}

DisplayInfo RadialOverlayPanel::chooseScreen(QPointF point, const QList<DisplayInfo>& displays,
                                             const std::optional<DisplayInfo>& mainDisplay) {
  for (const DisplayInfo& display : displays)
    if (display.frame.contains(point)) return display;
  if (mainDisplay) return *mainDisplay;
  return DisplayInfo{};
}

void RadialOverlayPanel::performShow(QPointF at) {
  Displays& displays = platform_.displays();
  const DisplayInfo screen = chooseScreen(at, displays.displays(), displays.mainDisplay());
  // Always set: a new window's default geometry may equal the frame without counting as
  // set, and showing it would then shrink it to its size hint.
  panel_->setGeometry(screen.frame.toAlignedRect());
  view_->setScreenOrigin(screen.frame.topLeft());

  // A second show without a hide between keeps one set of monitors.
  removeEventMonitors();
  QPointer<RadialOverlayPanel> self(this);
  globalMonitor_ = platform_.eventTaps().addGlobalMonitor(globalMask_, [self](const InputEvent& event) {
    if (self) self->handleGlobal(event);
  });

  // Fully opaque at once: the view animates its own appearance.
  panel_->fadeIn(0);
  panel_->raise();
  if (WindowSystem::onXwayland() || WindowSystem::isWayland()) {
    // A Wayland compositor hands an Xwayland grab no keys typed in a Wayland window, and learns of
    // its release only later, through Wayland, where it could take the keys a slice sends next for
    // the grab's; a Wayland window cannot grab the keyboard at all. The engine answers the keys
    // from the keyboards it reads instead.
    taps_.claimKeyCapture(true);
    keysClaimed_ = true;
  } else {
    panel_->grabKeyboard();
    keyboardGrabbed_ = true;
  }
}

void RadialOverlayPanel::performHide() {
  if (!panel_->isVisible() || panel_->isFadingOut()) return;
  removeEventMonitors();
  panel_->fadeOut(fadeSeconds_);
  // What the chosen action posts comes next on this thread: keys that reached the X server while
  // it still counted the keyboard ours would come to this panel, not to the application.
  WindowSystem::sync();
}

void RadialOverlayPanel::removeEventMonitors() {
  if (globalMonitor_ != 0) {
    platform_.eventTaps().removeGlobalMonitor(globalMonitor_);
    globalMonitor_ = 0;
  }
  if (keyboardGrabbed_) {
    panel_->releaseKeyboard();
    keyboardGrabbed_ = false;
  }
  if (keysClaimed_) {
    taps_.claimKeyCapture(false);
    keysClaimed_ = false;
  }
}

QPointF RadialOverlayPanel::pointerPosition(QPointF fallback) const {
  if (const std::optional<QPointF> held = platform_.eventTaps().heldPointerPosition()) return *held;
  return platform_.eventPoster().pointerLocation().value_or(fallback);
}

void RadialOverlayPanel::handleGlobal(const InputEvent& event) {
  const RadialInputDecision decision = globalDecision(event);
  if (decision.command == RadialInputCommand::none) return;
  apply(decision, pointerPosition(event.location()));
}

bool RadialOverlayPanel::eventFilter(QObject* watched, QEvent* event) {
  // However the panel goes away (a popover dismissal, a parent closing it), it gives the
  // keyboard and its monitors back.
  if (watched == panel_ && event->type() == QEvent::Hide) {
    removeEventMonitors();
    return false;
  }
  if ((watched != panel_ && watched != view_) || !panel_->isVisible() || panel_->isFadingOut()) return false;
  // The panel covers its screen from the view's top-left corner, so a widget position
  // plus the screen's origin is the pointer's global position (y down).
  // Pointer events are taken where the view gets them, keys where the grab sends them,
  // so an event passed on to the parent is not seen twice.
  QPointF location;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      if (watched != view_) return false;
      // Qt's is the window system's pointer, which stands still while the taps hold the mouse's
      // motion back: a late event would put the menu's pointer back where the hold began.
      location = platform_.eventTaps().heldPointerPosition().value_or(
          view_->screenOrigin() + static_cast<QMouseEvent*>(event)->position());
      break;
    case QEvent::Wheel:
      if (watched != view_) return false;
      location = view_->screenOrigin() + static_cast<QWheelEvent*>(event)->position();
      break;
    case QEvent::KeyPress:
      if (watched != panel_) return false;
      location = pointerPosition(view_->screenOrigin());
      break;
    default:
      return false;
  }
  const std::optional<InputEvent> input = RadialOverlayInput::fromQtEvent(*event, location);
  if (!input) return false;
  const RadialInputDecision decision = localDecision(*input);
  if (decision.command != RadialInputCommand::none) apply(decision, location);
  if (decision.swallow) event->accept();
  return decision.swallow;
}

}  // namespace corvane
