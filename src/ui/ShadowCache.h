#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace corvane {

// The blurred shadow images the theme draws, made once and kept in a cache of bounded size that
// drops its least recently used entries (never all at once). A rounded rectangle's shadow is a
// nine-patch keyed by its corner radius, blur radius and colour only: its corners are drawn as they
// are and its edges and middle stretched, so cards of every size share one image. Other shapes are
// keyed by their shape and colour. Colours of one hue at different opacities share an image.
// Main thread only.
class ShadowCache {
 public:
  ShadowCache() = delete;

  static void paintRoundedRect(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& color,
                               qreal blurRadius, QPointF offset);
  static void paintPath(QPainter& painter, const QPainterPath& path, const QColor& color, qreal blurRadius,
                        QPointF offset);

  // What the cache holds now, in bytes, and its limit.
  static qint64 bytesHeld();
  static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
  // How many images were blurred since start (tests count them).
  static int imagesMade();
  static void clear();
};

}  // namespace corvane
