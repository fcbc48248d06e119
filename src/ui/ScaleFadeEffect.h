#pragma once

#include <QGraphicsEffect>

namespace corvane {

// Draws its widget faded and scaled about the middle of its top edge, the way an inserted view
// grows into place. At opacity 1 and scale 1 the widget is drawn untouched, so the effect can stay
// until its animation ends and then be removed without a visible step.
class ScaleFadeEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  explicit ScaleFadeEffect(QObject* parent = nullptr);

  qreal opacity() const { return opacity_; }
  qreal scale() const { return scale_; }
  // Opacity is clamped to 0…1; the scale may pass 1 while a spring overshoots.
  void setOpacity(qreal opacity);
  void setScale(qreal scale);

 protected:
  void draw(QPainter* painter) override;

 private:
  qreal opacity_ = 1;
  qreal scale_ = 1;
};

}  // namespace corvane
