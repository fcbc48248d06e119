#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <vector>

namespace corvane {

// Converts between a window system's pixels (the X server's root window, a Wayland
// compositor's layout) and the global desktop coordinates of Displays (Qt's points). Each
// screen divides its size by its scale; its top-left corner stays where it is in both
// spaces, as Qt lays out scaled screens, unless the screen says where Qt has it. Points
// outside every screen use the screen nearest to them. Without screens, or with unscaled
// ones, the two spaces are the same.
class ScreenMapping {
 public:
  struct Screen {
    QRect native;
    double scale = 1.0;  // native pixels per point
    // Where Qt has the screen's top-left corner; absent: where it is natively.
    std::optional<QPointF> origin;
  };

  // A screen of the running Qt application: its geometry in Qt's points and in the X server's
  // pixels, and the scale between them.
  struct ApplicationScreen {
    QRect logical;
    QRect native;
    double scale = 1.0;
  };

  ScreenMapping() = default;
  // The primary screen first.
  explicit ScreenMapping(QList<Screen> screens);
  // The screens the running Qt application sees (call on the main thread); identity
  // without a GUI application.
  static ScreenMapping fromApplicationScreens();
  // Primary first; none without a GUI application (call on the main thread).
  static std::vector<ApplicationScreen> applicationScreens();
  // The compositor's screens as they are reported (in its layout), each paired with the Qt
  // screen it shows as on Xwayland, however Xwayland and Qt scale it. Screens without a
  // partner map as they are.
  static ScreenMapping fromCompositorScreens(const std::vector<QRect>& reported,
                                             const std::vector<ApplicationScreen>& screens);

  QPointF toGlobal(QPointF native) const;
  QPointF toNative(QPointF global) const;
  // Rectangles use the screen that holds their centre.
  QRectF toGlobal(const QRectF& native) const;
  QRectF toNative(const QRectF& global) const;
  // The scale of the screen that holds the global point.
  double scaleAt(QPointF global) const;

  const QList<Screen>& screens() const { return screens_; }
  friend bool operator==(const ScreenMapping&, const ScreenMapping&);

 private:
  const Screen* screenForNative(QPointF native) const;
  const Screen* screenForGlobal(QPointF global) const;
  static QPointF originOf(const Screen& screen);
  static QRectF logicalRect(const Screen& screen);

  QList<Screen> screens_;
};

}  // namespace corvane
