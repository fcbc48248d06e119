#include "ui/FadeIn.h"

#include "ui/SmoothTheme.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace corvane {
namespace {

// An opacity effect that draws its widget once and then fades that picture: the widget and its
// children are not painted again for every step of the fade (a pane of a thousand rows would be).
// A change of size takes a new picture; other changes show once the fade is over.
class SnapshotFadeEffect : public QGraphicsOpacityEffect {
 public:
  using QGraphicsOpacityEffect::QGraphicsOpacityEffect;

 protected:
  void draw(QPainter* painter) override {
    if (opacity() <= 0) return;
    if (snapshot_.isNull()) snapshot_ = sourcePixmap(Qt::LogicalCoordinates, &offset_, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * opacity());
    painter->drawPixmap(offset_, snapshot_);
    painter->restore();
  }

  void sourceChanged(ChangeFlags flags) override {
    if (flags & SourceBoundingRectChanged) snapshot_ = QPixmap();
    QGraphicsOpacityEffect::sourceChanged(flags);
  }

 private:
  QPixmap snapshot_;
  QPoint offset_;
};

}  // namespace

void FadeIn::start(QWidget* widget) {
  if (!widget || !SmoothTheme::animationsEnabled()) return;
  auto* effect = new SnapshotFadeEffect(widget);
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
