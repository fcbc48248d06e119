/*
 * Works out window frames for snapping from plain rectangles and numbers, without keeping state.
 * Snap frames live in the y-up space, where a rectangle's y is its bottom edge, so top targets are
 * measured down from the upper limit and bottom targets start at the lower one. The dial sector is
 * the exception and takes y-down offsets. The conversions flip rectangles between the spaces, and
 * a round trip needs the same primary height both ways.
 */
#include "snapping/WindowSnapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace corvane {

namespace {

double maxX(const QRectF& r) {
  return r.x() + r.width();
}
double maxY(const QRectF& r) {
  return r.y() + r.height();
}

}  // namespace

QRectF WindowSnapGeometry::calculateFrame(WindowSnapTarget target, SnapFraction fraction, const QRectF& in,
                                          double outerMargin, double innerGap,
                                          const std::optional<QRectF>& currentWindowFrame,
                                          const std::optional<QRectF>& previousFrame) {
  // A remembered frame comes back as it is, without margins or clamping to `in`.
  if (target == WindowSnapTarget::restore && previousFrame) return *previousFrame;

  const double m = outerMargin;
  const double ax = in.x() + m;
  const double ay = in.y() + m;
  const double bx = maxX(in) - m;
  const double by = maxY(in) - m;
  // Never smaller than 100 points, even if that reaches past the far edges.
  const double aw = std::max(bx - ax, 100.0);
  const double ah = std::max(by - ay, 100.0);

  const double f = rawValue(fraction);
  const double halfGap = innerGap * 0.5;
  // Complementary fractions leave halfGap between two windows: with aw 1000 and innerGap 10, two
  // halves are (1000 - 5) * 0.5 = 497.5 wide and 5 points stay free.
  const double w = (aw - halfGap) * f;
  const double h = (ah - halfGap) * f;

  switch (target) {
    case WindowSnapTarget::left:
      return {ax, ay, w, ah};
    case WindowSnapTarget::right:
      return {bx - w, ay, w, ah};
    case WindowSnapTarget::top:
      return {ax, by - h, aw, h};
    case WindowSnapTarget::bottom:
      return {ax, ay, aw, h};
    case WindowSnapTarget::topLeft:
      return {ax, by - h, w, h};
    case WindowSnapTarget::topRight:
      return {bx - w, by - h, w, h};
    case WindowSnapTarget::bottomLeft:
      return {ax, ay, w, h};
    case WindowSnapTarget::bottomRight:
      return {bx - w, ay, w, h};
    case WindowSnapTarget::maximize:
      return {ax, ay, aw, ah};
    case WindowSnapTarget::almostMaximize: {
      // The inset is 6.5% of the width but at least 40: aw 1000 gives 65 a side and a width of
      // 870, aw 500 gives 40 and 420.
      const double ix = std::max(0.065 * aw, 40.0);
      const double iy = std::max(0.055 * ah, 30.0);
      return {ax + ix, ay + iy, std::max(aw - 2 * ix, 200.0), std::max(ah - 2 * iy, 200.0)};
    }
    case WindowSnapTarget::center: {
      const double width = currentWindowFrame ? currentWindowFrame->width() : 0.7 * aw;
      const double height = currentWindowFrame ? currentWindowFrame->height() : 0.75 * ah;
      // The available width is applied last and wins over the 300 minimum, since aw can be as
      // small as 100.
      const double cw = std::min(std::max(width, 300.0), aw);
      const double ch = std::min(std::max(height, 200.0), ah);
      return {ax + (aw - cw) / 2, ay + (ah - ch) / 2, cw, ch};
    }
    // Reached only without a remembered frame; a known window then keeps its current frame.
    case WindowSnapTarget::restore:
      if (currentWindowFrame) return *currentWindowFrame;
      return {ax, ay, aw, ah};
  }
  return {ax, ay, aw, ah};
}

std::optional<WindowSnapTarget> WindowSnapGeometry::sector(double dx, double dy, double deadZone) {
  if (std::hypot(dx, dy) < deadZone) return std::nullopt;
  const double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  // y grows downward, so positive angles turn clockwise on screen.
  if (a >= 157.5 || a < -157.5) return WindowSnapTarget::left;
  // Each test relies on those above it having failed, so the limits must stay in ascending order.
  // An offset of (10, -10) gives -45 and lands in topRight.
  if (a < -112.5) return WindowSnapTarget::topLeft;
  if (a < -67.5) return WindowSnapTarget::top;
  if (a < -22.5) return WindowSnapTarget::topRight;
  if (a < 22.5) return WindowSnapTarget::right;
  if (a < 67.5) return WindowSnapTarget::bottomRight;
  if (a < 112.5) return WindowSnapTarget::bottom;
  return WindowSnapTarget::bottomLeft;
}

std::optional<WindowSnapGeometry::AdjacentDisplay> WindowSnapGeometry::calculateAdjacentDisplayFrame(
    const QRectF& currentFrame, std::span<const SnapScreen> screens, bool next, double outerMargin) {
  const int n = static_cast<int>(screens.size());
  if (n < 2) return std::nullopt;

  // Indices sorted left to right; a stable sort keeps the given order for ties.
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return screens[a].frame.x() < screens[b].frame.x(); });

  const QPointF centre = currentFrame.center();
  // A position in `order`, not in `screens`; it stays at the leftmost screen when none contains
  // the centre.
  int current = 0;
  for (int i = 0; i < n; ++i) {
    if (containsHalfOpen(screens[order[i]].frame, centre)) {
      current = i;
      break;
    }
  }
  // Adding n keeps the remainder from going negative: with three screens, left of position 0 is (0
  // - 1 + 3) % 3 = 2.
  const int target = next ? (current + 1) % n : (current - 1 + n) % n;

  const QRectF& c = screens[order[current]].visibleFrame;
  const QRectF& t = screens[order[target]].visibleFrame;
  const double m = outerMargin;
  const double cw = std::max(c.width(), 1.0);
  const double ch = std::max(c.height(), 1.0);
  const double rx = (currentFrame.x() - c.x()) / cw;
  const double ry = (currentFrame.y() - c.y()) / ch;
  const double sx = currentFrame.width() / cw;
  const double sy = currentFrame.height() / ch;
  const double width = std::min(std::max(t.width() * sx, 200.0), t.width() - 2 * m);
  const double height = std::min(std::max(t.height() * sy, 150.0), t.height() - 2 * m);
  // The relative offset is applied to the room left beside the window, so an rx from 0 to 1 keeps
  // the frame inside the margins.
  const double x = t.x() + m + (t.width() - 2 * m - width) * rx;
  const double y = t.y() + m + (t.height() - 2 * m - height) * ry;
  return AdjacentDisplay{order[target], QRectF(x, y, width, height)};
}

QRectF WindowSnapGeometry::axToCocoa(const QRectF& axRect, double primaryScreenHeight) {
  // The lower edge becomes the minimum corner: with a primary height of 1080, y 100 and height 200
  // give 1080 - 300 = 780.
  return {axRect.x(), primaryScreenHeight - (axRect.y() + axRect.height()), axRect.width(), axRect.height()};
}

QRectF WindowSnapGeometry::cocoaToAX(const QRectF& cocoaRect, double primaryScreenHeight) {
  return {cocoaRect.x(), primaryScreenHeight - maxY(cocoaRect), cocoaRect.width(), cocoaRect.height()};
}

QRectF WindowSnapGeometry::cocoaToSwiftUI(const QRectF& cocoaRect, const QRectF& screenFrame) {
  return {cocoaRect.x() - screenFrame.x(), maxY(screenFrame) - maxY(cocoaRect), cocoaRect.width(),
          cocoaRect.height()};
}

double WindowSnapGeometry::intersectionArea(const QRectF& a, const QRectF& b) {
  const double w = std::min(maxX(a), maxX(b)) - std::max(a.x(), b.x());
  const double h = std::min(maxY(a), maxY(b)) - std::max(a.y(), b.y());
  // Both sides are tested because two negative ones would multiply to a positive area.
  return (w > 0 && h > 0) ? w * h : 0.0;
}

}  // namespace corvane
