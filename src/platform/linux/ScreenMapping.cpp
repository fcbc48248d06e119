/*
 * Converts points and rectangles between native pixels and Qt's global points. Each conversion
 * picks one screen, takes the offset from that screen's corner in one space, multiplies or divides
 * it by the scale and adds it to the corner in the other space. The screen list comes from Qt
 * alone or from a compositor's rectangles paired with Qt's screens. A mapping without screens
 * returns its input unchanged.
 */
#include "platform/linux/ScreenMapping.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {
double distanceSquared(const QRectF& rect, QPointF p) {
  const double dx =
      p.x() < rect.left() ? rect.left() - p.x() : (p.x() > rect.right() ? p.x() - rect.right() : 0);
  const double dy =
      p.y() < rect.top() ? rect.top() - p.y() : (p.y() > rect.bottom() ? p.y() - rect.bottom() : 0);
  return dx * dx + dy * dy;
}

// The first screen whose rectangle holds p, else the nearest one; null when the list is empty.
// QRectF::contains counts the edges, so with screens from 0 to 1920 and 1920 to 3840 the point x =
// 1920 goes to whichever is listed first. The result points into `screens`.
template <class Rect>
const ScreenMapping::Screen* pick(const QList<ScreenMapping::Screen>& screens, QPointF p, Rect rectOf) {
  const ScreenMapping::Screen* nearest = nullptr;
  double best = std::numeric_limits<double>::infinity();
  for (const ScreenMapping::Screen& s : screens) {
    const QRectF r = rectOf(s);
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

// The conversions divide by the scale. Writing the test as !(scale > 0) catches NaN as well as
// zero and negative values.
ScreenMapping::ScreenMapping(QList<Screen> screens) : screens_(std::move(screens)) {
  for (Screen& s : screens_)
    if (!(s.scale > 0) || !std::isfinite(s.scale)) s.scale = 1.0;
}

namespace {

bool leftToRight(const QRect& a, const QRect& b) {
  return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
}

// The rank of `r` among `rects` in reading order.
size_t rankOf(const QRect& r, std::vector<QRect> rects) {
  std::sort(rects.begin(), rects.end(), leftToRight);
  return size_t(std::find(rects.begin(), rects.end(), r) - rects.begin());
}

}  // namespace

std::vector<ScreenMapping::ApplicationScreen> ScreenMapping::applicationScreens() {
  std::vector<ApplicationScreen> screens;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return screens;
  // Only on X11 (Xwayland included) are Qt's points scaled root pixels; a native Wayland
  // client already works in the compositor's points.
  const bool scaled = QGuiApplication::platformName() == QLatin1String("xcb");
  auto add = [&](const QScreen* screen) {
    const double scale = scaled ? screen->devicePixelRatio() : 1.0;
    const QRect logical = screen->geometry();
    // The corner stays and only the size is scaled: 1280 x 720 points at 1.5 become 1920 x 1080
    // pixels from the same corner.
    screens.push_back({logical, QRect(logical.topLeft(), QSize(int(std::lround(logical.width() * scale)),
                                                               int(std::lround(logical.height() * scale)))),
                       scale});
  };
  add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  return screens;
}

ScreenMapping ScreenMapping::fromApplicationScreens() {
  QList<Screen> screens;
  for (const ApplicationScreen& s : applicationScreens())
    screens.append({s.native, s.scale, std::nullopt});
  return ScreenMapping(std::move(screens));
}

ScreenMapping ScreenMapping::fromCompositorScreens(const std::vector<QRect>& reported,
                                                   const std::vector<ApplicationScreen>& qt) {
  std::vector<QRect> qtNative;
  for (const ApplicationScreen& s : qt) qtNative.push_back(s.native);
  QList<Screen> screens;
  for (const QRect& c : reported) {
    if (c.isEmpty()) continue;
    // Xwayland's root pixels are usually the compositor's; where it works in device pixels
    // instead (a scaled output whose X11 clients scale themselves) the screens still lie in
    // the same order.
    const ApplicationScreen* partner = nullptr;
    // Pairing goes from strict to loose: the identical rectangle, then the same rank from left to
    // right if the counts agree, then a Qt screen that holds the centre. With reported screens at
    // x = 0 and 1920 and Qt's at 0 and 3840, the second has no identical rectangle but still pairs
    // by rank 1.
    for (const ApplicationScreen& s : qt)
      if (s.native == c) partner = &s;
    if (!partner && qt.size() == reported.size()) {
      const size_t rank = rankOf(c, reported);
      for (const ApplicationScreen& s : qt)
        if (rankOf(s.native, qtNative) == rank) partner = &s;
    }
    if (!partner)
      for (const ApplicationScreen& s : qt)
        if (s.native.contains(c.center())) partner = &s;
    if (!partner || partner->logical.width() <= 0) continue;
    // The scale follows from the two widths, not from Qt's own ratio: 2560 reported over 1280
    // points gives 2. The origin is set because the two layouts may place the screen differently.
    screens.append({c, double(c.width()) / partner->logical.width(), QPointF(partner->logical.topLeft())});
  }
  return ScreenMapping(std::move(screens));
}

QPointF ScreenMapping::originOf(const Screen& s) {
  return s.origin.value_or(QPointF(s.native.topLeft()));
}

QRectF ScreenMapping::logicalRect(const Screen& s) {
  // Corners stay while sizes shrink, which can leave gaps: 3840 pixels at scale 2 cover 0 to 1920,
  // and the next screen may still start at 3840. A point at 2500 then uses the first screen, 580
  // away rather than 1340.
  return QRectF(originOf(s), QSizeF(s.native.size()) / s.scale);
}

const ScreenMapping::Screen* ScreenMapping::screenForNative(QPointF native) const {
  return pick(screens_, native, [](const Screen& s) { return QRectF(s.native); });
}

const ScreenMapping::Screen* ScreenMapping::screenForGlobal(QPointF global) const {
  return pick(screens_, global, [](const Screen& s) { return logicalRect(s); });
}

QPointF ScreenMapping::toGlobal(QPointF native) const {
  const Screen* s = screenForNative(native);
  if (!s) return native;
  // With a screen at x = 1920, scale 2 and no origin of its own, native 2120 becomes 1920 + 200 /
  // 2 = 2020.
  return originOf(*s) + (native - QPointF(s->native.topLeft())) / s->scale;
}

QPointF ScreenMapping::toNative(QPointF global) const {
  const Screen* s = screenForGlobal(global);
  if (!s) return global;
  return QPointF(s->native.topLeft()) + (global - originOf(*s)) * s->scale;
}

QRectF ScreenMapping::toGlobal(const QRectF& native) const {
  // One screen serves the whole rectangle, so a single scale applies even where it reaches onto
  // another screen.
  const Screen* s = screenForNative(native.center());
  if (!s) return native;
  return QRectF(originOf(*s) + (native.topLeft() - QPointF(s->native.topLeft())) / s->scale,
                native.size() / s->scale);
}

QRectF ScreenMapping::toNative(const QRectF& global) const {
  const Screen* s = screenForGlobal(global.center());
  if (!s) return global;
  return QRectF(QPointF(s->native.topLeft()) + (global.topLeft() - originOf(*s)) * s->scale,
                global.size() * s->scale);
}

double ScreenMapping::scaleAt(QPointF global) const {
  const Screen* s = screenForGlobal(global);
  return s ? s->scale : 1.0;
}

// The order of the screens counts too, since pick() prefers the earlier one where two hold the
// point.
bool operator==(const ScreenMapping& a, const ScreenMapping& b) {
  if (a.screens_.size() != b.screens_.size()) return false;
  for (qsizetype i = 0; i < a.screens_.size(); ++i)
    if (a.screens_[i].native != b.screens_[i].native || a.screens_[i].scale != b.screens_[i].scale ||
        a.screens_[i].origin != b.screens_[i].origin)
      return false;
  return true;
}

}  // namespace corvane
