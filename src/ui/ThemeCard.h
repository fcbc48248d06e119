#pragma once

#include <QWidget>

namespace corvane {

// The card the Mouse and Devices tabs lay their content on: the theme's card background (the
// translucent material, the gradient outline and a faint shadow 3 points down) at a corner
// radius. The bottom 3 pixels hold the shadow; lay the content out with margins that allow it.
class ThemeCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShadowSpace = 3;

  explicit ThemeCard(qreal cornerRadius, QWidget* parent = nullptr);
  qreal cornerRadius() const { return radius_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_;
};

}  // namespace corvane
