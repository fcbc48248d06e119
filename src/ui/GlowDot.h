#pragma once

#include <QColor>
#include <QWidget>

namespace corvane {

// A small status lamp: a filled dot in its colour with a soft glow of the same colour around it.
class GlowDot : public QWidget {
 public:
  // `radius`: the dot's; the glow reaches 3 px further.
  explicit GlowDot(qreal radius, QWidget* parent = nullptr);
  void setColor(const QColor& color);
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_;
  QColor color_;
};

}  // namespace corvane
