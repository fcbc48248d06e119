/*
 * Reads a drop's mime data in stages, each later one running only if the earlier ones yielded
 * nothing, and re-encodes an image as PNG whatever format it came in.
 */
#include "shelf/ShelfDrop.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>

namespace corvane {

namespace {

QImage droppedImage(const QMimeData& mime) {
  if (mime.hasImage()) {
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    if (!image.isNull()) return image;
  }
  // An offered format may have no decoder, so the loop goes on until one decodes.
  for (const QString& format : mime.formats()) {
    if (!format.startsWith(QLatin1String("image/"))) continue;
    const QImage image = QImage::fromData(mime.data(format));
    if (!image.isNull()) return image;
  }
  return {};
}

QByteArray pngBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The caller drops empty bytes, so a failed encode adds no entry.
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

}  // namespace

ShelfDrop ShelfDrop::fromMimeData(const QMimeData& mime) {
  ShelfDrop drop;
  QStringList linkTexts;
  if (mime.hasUrls()) {
    for (const QUrl& url : mime.urls()) {
      // Relative entries are comment lines or noise; nothing can be fetched from them.
      if (!url.isValid() || url.isRelative()) continue;
      if (url.isLocalFile())
        drop.fileUrls.append(url);
      else
        linkTexts.append(url.toString(QUrl::FullyEncoded));
    }
  }
  // Judged by the URLs kept, not by hasUrls(): a list of only relative entries still lets the
  // plain text through.
  const bool hasUrls = !drop.fileUrls.isEmpty() || !linkTexts.isEmpty();
  drop.texts = linkTexts;
  if (!hasUrls && mime.hasFormat(QStringLiteral("text/plain")) && !mime.text().isEmpty())
    drop.texts.append(mime.text());
  if (drop.isEmpty()) {
    const QImage image = droppedImage(mime);
    if (!image.isNull()) {
      const QByteArray png = pngBytes(image);
      if (!png.isEmpty()) drop.pngImages.append(png);
    }
  }
  return drop;
}

}  // namespace corvane
