/*
 * Draws a red square through a ScaleFadeEffect and reads pixels back to check where the scaled
 * square lands and how it blends with the white behind it. The fixture builds the scene for each
 * test, the tests change scale or opacity, and grab() renders the host on the spot, so no event
 * loop has to run.
 */
#include "ui/ScaleFadeEffect.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace corvane {
namespace {

// A solid red square inside a white host, drawn through the effect.
class ScaleFadeEffectTest : public ::testing::Test {
 protected:
  ScaleFadeEffectTest() {
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(200, 200);
    host.setAutoFillBackground(true);
    QPalette white = host.palette();
    white.setColor(QPalette::Window, Qt::white);
    host.setPalette(white);
    square = new QWidget(&host);
    square->setGeometry(50, 40, 100, 100);
    square->setAutoFillBackground(true);
    QPalette red = square->palette();
    red.setColor(QPalette::Window, Qt::red);
    square->setPalette(red);
    // The square takes ownership of the effect and the host owns the square, so nothing here is
    // deleted by hand.
    effect = new ScaleFadeEffect(square);
    square->setGraphicsEffect(effect);
    host.show();
  }
  QColor at(int x, int y) { return host.grab().toImage().pixelColor(x, y); }

  QWidget host;
  QWidget* square;
  ScaleFadeEffect* effect;
};

TEST_F(ScaleFadeEffectTest, ScalesAboutTheMiddleOfTheTopEdge) {
  effect->setScale(0.5);
  // The square shrinks to 50 x 50 hanging from the middle of its top edge: x 75…125, y 40…90.
  struct Probe {
    int x, y;
    bool red;
  };
  const Probe probes[] = {
      {100, 42, true}, {77, 88, true},   {123, 88, true},  {100, 95, false},
      {60, 45, false}, {140, 45, false}, {100, 135, false}, {70, 60, false},
  };
  const QImage image = host.grab().toImage();
  for (const Probe& probe : probes)
    EXPECT_EQ(image.pixelColor(probe.x, probe.y) == QColor(Qt::red), probe.red) << probe.x << "," << probe.y;
}

TEST_F(ScaleFadeEffectTest, FadesAndDrawsUntouchedAtFullOpacityAndScale) {
  effect->setOpacity(0.5);
  const QColor half = at(100, 90);
  EXPECT_EQ(half.red(), 255);
  // Half-opaque red over white leaves green at 255 * (1 - 0.5), about 128; the margin of 3 allows
  // for rounding.
  EXPECT_NEAR(half.green(), 128, 3);
  effect->setOpacity(0);
  EXPECT_EQ(at(100, 90), QColor(Qt::white));
  effect->setOpacity(2);  // clamped
  EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
  effect->setScale(1);
  // Unscaled, the square covers x 50 to 149 and y 40 to 139: two probes lie just inside opposite
  // corners, the third just outside.
  EXPECT_EQ(at(51, 41), QColor(Qt::red));
  EXPECT_EQ(at(148, 138), QColor(Qt::red));
  EXPECT_EQ(at(49, 41), QColor(Qt::white));
}

}  // namespace
}  // namespace corvane
