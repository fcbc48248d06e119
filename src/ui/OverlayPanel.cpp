#include "ui/OverlayPanel.h"

#include "platform/Platform.h"
#include "platform/WindowSystem.h"

#include <QGraphicsOpacityEffect>
#include <QWindow>

#include <algorithm>

namespace corvane {

OverlayPanel::OverlayPanel(Platform& platform, Options options, QWidget* parent)
    : QWidget(parent), platform_(platform), options_(options) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  applyWindowFlags();
  // Qt's Wayland windows have no opacity of their own (and say so on every frame).
  fadesByPainting_ = WindowSystem::isWayland();
  canPassInputThrough_ = !WindowSystem::onXwayland();
}

void OverlayPanel::setFadesByPainting(bool painting) {
  if (fadesByPainting_ == painting) return;
  const double opacity = opacity_;
  setOpacity(1);
  fadesByPainting_ = painting;
  setOpacity(opacity);
}

void OverlayPanel::setOpacity(double opacity) {
  opacity_ = opacity;
  if (!fadesByPainting_) {
    setWindowOpacity(opacity);
    return;
  }
  // Each piece of the contents paints through an effect only while it is translucent: the
  // effect renders off screen, which an opaque panel does not need.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(child->graphicsEffect());
    if (opacity >= 1.0) {
      if (effect) child->setGraphicsEffect(nullptr);
      continue;
    }
    if (!effect) {
      effect = new QGraphicsOpacityEffect(child);
      child->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
  }
  update();
}

OverlayPanel::OverlayPanel(Options options, QWidget* parent)
    : OverlayPanel(Platform::current(), options, parent) {}

OverlayPanel::~OverlayPanel() {
  if (fadeTask_ != 0) platform_.mainScheduler().cancel(fadeTask_);
}

void OverlayPanel::applyWindowFlags() {
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
  if (options_.bypassWindowManager) flags |= Qt::X11BypassWindowManagerHint;
  if (options_.transparentForInput) flags |= Qt::WindowTransparentForInput;
  setWindowFlags(flags);
}

void OverlayPanel::setTransparentForInput(bool transparent) {
  if (options_.transparentForInput == transparent) return;
  options_.transparentForInput = transparent;
  // Changing window flags hides the window; bring it back as it was.
  const bool wasVisible = isVisible();
  applyWindowFlags();
  if (wasVisible) show();
}

void OverlayPanel::passInputThrough(bool through) {
  QWindow* window = windowHandle();
  if (!window) return;
  const Qt::WindowFlags flags = through ? windowFlags() | Qt::WindowTransparentForInput : windowFlags();
  if (window->flags() != flags) window->setFlags(flags);
}

bool OverlayPanel::passesInputThrough() const {
  if (options_.transparentForInput) return true;
  const QWindow* window = windowHandle();
  return window && window->flags().testFlag(Qt::WindowTransparentForInput);
}

void OverlayPanel::fadeIn(double seconds) {
  if (!isVisible()) {
    stopFade();
    setOpacity(0);
    show();
    raise();
  }
  passInputThrough(false);
  fadeCompletion_ = nullptr;
  startFade(1.0, seconds);
}

void OverlayPanel::fadeOut(double seconds, std::function<void()> completion) {
  if (!isVisible()) return;
  fadeCompletion_ = std::move(completion);
  // A click right after the panel's last choice belongs to the window under the pointer.
  passInputThrough(true);
  startFade(0.0, canPassInputThrough_ ? seconds : 0.0);
}

void OverlayPanel::stopFade() {
  if (fadeTask_ != 0) platform_.mainScheduler().cancel(fadeTask_);
  fadeTask_ = 0;
  fadeCompletion_ = nullptr;
}

void OverlayPanel::startFade(double target, double seconds) {
  if (fadeTask_ != 0) platform_.mainScheduler().cancel(fadeTask_);
  fadeTask_ = 0;
  fadeFrom_ = opacity_;
  fadeTarget_ = target;
  fadeDuration_ = seconds;
  fadeStart_ = platform_.clock().now();
  if (seconds <= 0) {
    tick();
    return;
  }
  fadeTask_ = platform_.mainScheduler().repeatEvery(
      kFrameInterval, [this] { tick(); }, this);
}

void OverlayPanel::tick() {
  const double elapsed = platform_.clock().now() - fadeStart_;
  const double t = fadeDuration_ > 0 ? std::clamp(elapsed / fadeDuration_, 0.0, 1.0) : 1.0;
  setOpacity(fadeFrom_ + (fadeTarget_ - fadeFrom_) * t);
  if (t < 1.0) return;
  if (fadeTask_ != 0) platform_.mainScheduler().cancel(fadeTask_);
  fadeTask_ = 0;
  if (fadeTarget_ < 0.5) {
    hide();
    // KWin forgets an unmapped Xwayland window only a moment later, and a click that comes
    // meanwhile is the window's still; a destroyed one it forgets at once. The next show makes it
    // again.
    if (!canPassInputThrough_) destroy();
    passInputThrough(false);
    auto completion = std::move(fadeCompletion_);
    fadeCompletion_ = nullptr;
    if (completion) completion();
  }
}

}  // namespace corvane
