#include "ui/ShadowCache.h"

#include <QCache>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {
namespace {

// One box-blur pass over an 8-bit alpha image, horizontally or vertically.
void boxBlur(QImage& image, int radius, bool horizontal) {
  const int w = image.width(), h = image.height();
  const int lines = horizontal ? h : w, length = horizontal ? w : h;
  std::vector<uchar> line(length);
  const int window = 2 * radius + 1;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> uchar& { return horizontal ? image.scanLine(l)[i] : image.scanLine(i)[l]; };
    for (int i = 0; i < length; ++i) line[i] = at(i);
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[i] : 0;
    for (int i = 0; i < length; ++i) {
      at(i) = static_cast<uchar>(sum / window);
      const int add = i + radius + 1, drop = i - radius;
      sum += (add < length ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
    }
  }
}

int boxRadius(qreal blur) {
  return std::max(1, qRound(blur / 3));
}

// Room around the shape for the blur to spread into.
int marginFor(qreal blur) {
  return qCeil(blur) + 2;
}

// `path` (already placed inside `size`) filled, blurred by three box passes that approach a
// Gaussian of that radius, and tinted opaque in `rgb`'s colour.
QImage blurred(const QPainterPath& path, QSize size, qreal blur, QRgb rgb) {
  QImage mask(size, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
  }
  const int box = boxRadius(blur);
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(mask, box, true);
    boxBlur(mask, box, false);
  }
  QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
  const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
  for (int y = 0; y < size.height(); ++y) {
    const uchar* in = mask.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int a = in[x];
      out[x] = qRgba(r * a / 255, g * a / 255, b * a / 255, a);
    }
  }
  return tinted;
}

struct Cache {
  QCache<QByteArray, QImage> images{int(ShadowCache::kMaxBytes / 1024)};
  int made = 0;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

// The cached image under `key`, made by `make` when missing. An image larger than the whole cache
// is drawn from a temporary copy and not kept.
template <typename Make>
QImage cached(const QByteArray& key, Make make) {
  Cache& c = cache();
  if (const QImage* found = c.images.object(key)) return *found;
  QImage image = make();
  ++c.made;
  const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
  if (cost <= c.images.maxCost()) c.images.insert(key, new QImage(image), cost);
  return image;
}

QByteArray quarter(qreal v) {
  return QByteArray::number(qRound(v * 4));
}

QByteArray hue(const QColor& color) {
  return QByteArray::number(color.rgb() & 0xFFFFFF, 16);
}

// Stretching pieces of an image lines them up without seams only while they land on whole
// device pixels: a translation and whole-number scales.
bool pixelAligned(const QTransform& t) {
  if (t.type() > QTransform::TxScale) return false;
  auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-6; };
  return whole(t.m11()) && whole(t.m22()) && whole(t.dx()) && whole(t.dy());
}

}  // namespace

void ShadowCache::paintRoundedRect(QPainter& p, const QRectF& rect, qreal cornerRadius, const QColor& color,
                                   qreal blur, QPointF offset) {
  if (color.alpha() == 0 || rect.isEmpty()) return;
  const qreal radius = std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2);
  const int margin = marginFor(blur);
  // How far in from each edge the corner's curve and the blur still change the image; beyond it
  // every row (and column) is the same.
  const int corner = qCeil(radius) + 3 * boxRadius(blur) + 1;
  const int side = 2 * corner + 1;
  const QRect target(qRound(rect.x() + offset.x()), qRound(rect.y() + offset.y()), qRound(rect.width()),
                     qRound(rect.height()));
  p.save();
  p.setOpacity(p.opacity() * color.alphaF());
  if (target.width() < side || target.height() < side || !pixelAligned(p.deviceTransform())) {
    // Small or transformed: one image of exactly this size.
    const QByteArray key = "s|" + QByteArray::number(target.width()) + 'x' + QByteArray::number(target.height()) +
                           '|' + quarter(radius) + '|' + quarter(blur) + '|' + hue(color);
    const QImage image = cached(key, [&] {
      QPainterPath shape;
      shape.addRoundedRect(QRectF(margin, margin, target.width(), target.height()), radius, radius);
      return blurred(shape, target.size() + QSize(2 * margin, 2 * margin), blur, color.rgb());
    });
    p.drawImage(target.topLeft() - QPoint(margin, margin), image);
    p.restore();
    return;
  }
  const QByteArray key = "9|" + quarter(radius) + '|' + quarter(blur) + '|' + hue(color);
  const QImage patch = cached(key, [&] {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(margin, margin, side, side), radius, radius);
    return blurred(shape, QSize(side + 2 * margin, side + 2 * margin), blur, color.rgb());
  });
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Slices: the outer part up to the stretched line, that line, and the outer part after it.
  const int outer = margin + corner;
  const QRect whole = target.adjusted(-margin, -margin, margin, margin);
  const int xs[] = {whole.left(), whole.left() + outer, whole.right() + 1 - outer, whole.right() + 1};
  const int ys[] = {whole.top(), whole.top() + outer, whole.bottom() + 1 - outer, whole.bottom() + 1};
  const int sourceCuts[] = {0, outer, outer + 1, patch.width()};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRect to(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
      if (row == 1 && column == 1) {
        // The middle is one colour; a fill costs less than stretching a pixel.
        p.fillRect(to, QColor::fromRgba(qUnpremultiply(patch.pixel(outer, outer))));
        continue;
      }
      const QRect from(QPoint(sourceCuts[column], sourceCuts[row]),
                       QPoint(sourceCuts[column + 1] - 1, sourceCuts[row + 1] - 1));
      p.drawImage(to, patch, from);
    }
  }
  p.restore();
}

void ShadowCache::paintPath(QPainter& p, const QPainterPath& path, const QColor& color, qreal blur,
                            QPointF offset) {
  if (color.alpha() == 0 || path.isEmpty()) return;
  const QRectF bounds = path.boundingRect();
  const int margin = marginFor(blur);
  QByteArray key = "p|" + quarter(blur) + '|' + quarter(bounds.width()) + 'x' + quarter(bounds.height()) + '|' +
                   hue(color);
  key.reserve(key.size() + path.elementCount() * 10);
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    key += '|' + quarter(e.x - bounds.x()) + ',' + quarter(e.y - bounds.y());
  }
  const QImage image = cached(key, [&] {
    return blurred(path.translated(margin - bounds.x(), margin - bounds.y()),
                   QSize(qCeil(bounds.width()) + 2 * margin, qCeil(bounds.height()) + 2 * margin), blur,
                   color.rgb());
  });
  p.save();
  p.setOpacity(p.opacity() * color.alphaF());
  p.drawImage(QPointF(bounds.x() - margin + offset.x(), bounds.y() - margin + offset.y()), image);
  p.restore();
}

qint64 ShadowCache::bytesHeld() {
  return qint64(cache().images.totalCost()) * 1024;
}

int ShadowCache::imagesMade() {
  return cache().made;
}

void ShadowCache::clear() {
  cache().images.clear();
}

}  // namespace corvane
