/*
 * Converts points and rectangles by choosing a screen and scaling about its top-left corner, which
 * is the same in both spaces. Both directions share one search, over the native rectangles for
 * root pixels and over the shrunken ones for global points. The order of the list matters, since
 * the first screen that holds a point wins. With an empty list no screen is found and values pass
 * through unchanged.
 */
#include "platform/linux/x11/X11ScreenMapping.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace corvane {

namespace {
// Zero inside the rectangle. For a rectangle from (0, 0) to (100, 100) and the point (103, 104) it
// gives 9 + 16 = 25. Squares order like distances, so no root is needed.
double distanceSquared(const QRectF& rect, QPointF p) {
  const double dx =
      p.x() < rect.left() ? rect.left() - p.x() : (p.x() > rect.right() ? p.x() - rect.right() : 0);
  const double dy =
      p.y() < rect.top() ? rect.top() - p.y() : (p.y() > rect.bottom() ? p.y() - rect.bottom() : 0);
  return dx * dx + dy * dy;
}

template <class Rect>
const X11ScreenMapping::Screen* pick(const QList<X11ScreenMapping::Screen>& screens, QPointF p, Rect rectOf) {
  const X11ScreenMapping::Screen* nearest = nullptr;
  double best = std::numeric_limits<double>::infinity();
  for (const X11ScreenMapping::Screen& s : screens) {
    const QRectF r = rectOf(s);
    // Screens may overlap, as mirrored ones do; the earlier one is taken, hence the primary at the
    // front.
    if (r.contains(p)) return &s;
    const double d = distanceSquared(r, p);
    if (d < best) {
      best = d;
      nearest = &s;
    }
  }
  return nearest;
}
}  // namespace

X11ScreenMapping::X11ScreenMapping(QList<Screen> screens) : screens_(std::move(screens)) {
  // The negated comparison also catches NaN. The conversions divide by the scale, so it must be
  // positive and finite.
  for (Screen& s : screens_)
    if (!(s.scale > 0) || !std::isfinite(s.scale)) s.scale = 1.0;
}

X11ScreenMapping X11ScreenMapping::fromApplicationScreens() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return {};
  // Only on X11 are Qt's points scaled root pixels; elsewhere (XWayland under a Wayland
  // compositor) the root already uses the compositor's points.
  const bool scaled = QGuiApplication::platformName() == QLatin1String("xcb");
  QList<Screen> screens;
  auto add = [&](const QScreen* screen) {
    const double scale = scaled ? screen->devicePixelRatio() : 1.0;
    // Qt scales a screen's size but not its corner: a logical 1280x720 at 1.5 is 1920x1080 native.
    // Rounding to the nearest pixel absorbs the fractions of uneven scales.
    const QRect logical = screen->geometry();
    screens.append({QRect(logical.topLeft(), QSize(int(std::lround(logical.width() * scale)),
                                                   int(std::lround(logical.height() * scale)))),
                    scale});
  };
  add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  return X11ScreenMapping(std::move(screens));
}

QRectF X11ScreenMapping::logicalRect(const Screen& s) const {
  // A 3840x2160 screen at scale 2 covers 1920x1080 here. A neighbour starting at native x 3840
  // keeps that corner, so the global points in the gap go to the nearest screen.
  return QRectF(QPointF(s.native.topLeft()), QSizeF(s.native.size()) / s.scale);
}

const X11ScreenMapping::Screen* X11ScreenMapping::screenForNative(QPointF native) const {
  return pick(screens_, native, [](const Screen& s) { return QRectF(s.native); });
}

const X11ScreenMapping::Screen* X11ScreenMapping::screenForGlobal(QPointF global) const {
  return pick(screens_, global, [this](const Screen& s) { return logicalRect(s); });
}

QPointF X11ScreenMapping::toGlobal(QPointF native) const {
  const Screen* s = screenForNative(native);
  if (!s) return native;
  const QPointF corner(s->native.topLeft());
  // On a screen at (1920, 0) with scale 2, native (2120, 100) is 200, 100 from the corner and
  // becomes global (2020, 50).
  return corner + (native - corner) / s->scale;
}

QPointF X11ScreenMapping::toNative(QPointF global) const {
  const Screen* s = screenForGlobal(global);
  if (!s) return global;
  const QPointF corner(s->native.topLeft());
  return corner + (global - corner) * s->scale;
}

QRectF X11ScreenMapping::toGlobal(const QRectF& native) const {
  // One screen is chosen for the whole rectangle, so a window that spans two screens keeps its
  // proportions.
  const Screen* s = screenForNative(native.center());
  if (!s) return native;
  const QPointF corner(s->native.topLeft());
  return QRectF(corner + (native.topLeft() - corner) / s->scale, native.size() / s->scale);
}

QRectF X11ScreenMapping::toNative(const QRectF& global) const {
  const Screen* s = screenForGlobal(global.center());
  if (!s) return global;
  const QPointF corner(s->native.topLeft());
  return QRectF(corner + (global.topLeft() - corner) * s->scale, global.size() * s->scale);
}

double X11ScreenMapping::scaleAt(QPointF global) const {
  const Screen* s = screenForGlobal(global);
  return s ? s->scale : 1.0;
}

bool operator==(const X11ScreenMapping& a, const X11ScreenMapping& b) {
  if (a.screens_.size() != b.screens_.size()) return false;
  // Compared in order, because the same screens in another order can resolve overlaps and ties
  // differently.
  for (qsizetype i = 0; i < a.screens_.size(); ++i)
    if (a.screens_[i].native != b.screens_[i].native || a.screens_[i].scale != b.screens_[i].scale)
      return false;
  return true;
}

}  // namespace corvane
