#include "ui/FadeIn.h"

#include "ui/SmoothTheme.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace corvane {

void FadeIn::start(QWidget* widget) {
  if (!widget || !SmoothTheme::animationsEnabled()) return;
  auto* effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(0);
  widget->setGraphicsEffect(effect);
  QPointer<QWidget> target = widget;
  QPointer<QGraphicsOpacityEffect> fade = effect;
  // The spring overshoots 1 and comes back: the value that first reaches 1 removes (and deletes)
  // the effect, and every later value must find it gone. Another effect set meanwhile stays.
  SmoothTheme::animate(widget, SmoothTheme::snappySpring, 0.0, 1.0, [target, fade](const QVariant& v) {
    if (!target || !fade) return;
    const double opacity = std::clamp(v.toDouble(), 0.0, 1.0);
    fade->setOpacity(opacity);
    if (opacity >= 1.0 && target->graphicsEffect() == fade) target->setGraphicsEffect(nullptr);
  });
}

}  // namespace corvane
