#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace corvane {

// Converts between the X server's root-window pixels and the global desktop
// coordinates of Displays (Qt's points). Each screen keeps its top-left corner in both
// spaces and divides its size by its scale, as Qt lays out scaled screens; points
// outside every screen use the screen nearest to them. Without screens, or with
// unscaled ones, the two spaces are the same.
class X11ScreenMapping {
 public:
  struct Screen {
    QRect native;  // root pixels
    double scale = 1.0;
  };

  X11ScreenMapping() = default;
  // The primary screen first.
  explicit X11ScreenMapping(QList<Screen> screens);
  // The screens the running Qt application sees (call on the main thread); identity
  // without a GUI application.
  static X11ScreenMapping fromApplicationScreens();

  QPointF toGlobal(QPointF native) const;
  QPointF toNative(QPointF global) const;
  // Rectangles use the screen that holds their centre.
  QRectF toGlobal(const QRectF& native) const;
  QRectF toNative(const QRectF& global) const;
  // The scale of the screen that holds the global point.
  double scaleAt(QPointF global) const;

  const QList<Screen>& screens() const { return screens_; }
  friend bool operator==(const X11ScreenMapping&, const X11ScreenMapping&);

 private:
  const Screen* screenForNative(QPointF native) const;
  const Screen* screenForGlobal(QPointF global) const;
  QRectF logicalRect(const Screen& screen) const;

  QList<Screen> screens_;
};

}  // namespace corvane
