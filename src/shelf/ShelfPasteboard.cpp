/*
 * Builds the clipboard contents for one shelf item or for a whole list. Both entry points pass
 * files through setFileUrls, so a copied file is offered in the same formats either way. The
 * caller owns the returned object, and must expect null.
 */
#include "shelf/ShelfPasteboard.h"

namespace corvane {

void ShelfPasteboard::setFileUrls(QMimeData& mime, const QList<QUrl>& urls) {
  mime.setUrls(urls);
  // GNOME-family file managers paste copied files from this list, not from the URI list.
  QByteArray copied("copy");
  for (const QUrl& url : urls) copied += '\n' + url.toEncoded();
  mime.setData(QStringLiteral("x-special/gnome-copied-files"), copied);
}

QImage ShelfPasteboard::decodeImage(const ShelfItem& item) {
  if (!item.imageData || item.imageData->isEmpty()) return {};
  return QImage::fromData(*item.imageData);
}

std::unique_ptr<QMimeData> ShelfPasteboard::forItem(const ShelfItem& item) {
  auto mime = std::make_unique<QMimeData>();
  if (item.fileURL) {
    setFileUrls(*mime, {*item.fileURL});
  } else if (item.textContent) {
    mime->setText(*item.textContent);
  } else {
    const QImage image = decodeImage(item);
    if (image.isNull()) return nullptr;
    mime->setImageData(image);
  }
  return mime;
}

std::unique_ptr<QMimeData> ShelfPasteboard::forAll(const QList<ShelfItem>& items) {
  QList<QUrl> urls;
  for (const ShelfItem& item : items)
    if (item.fileURL) urls.append(*item.fileURL);
  auto mime = std::make_unique<QMimeData>();
  // A single file in the list is enough to leave out all texts.
  if (!urls.isEmpty()) {
    setFileUrls(*mime, urls);
    return mime;
  }
  QStringList texts;
  for (const ShelfItem& item : items)
    if (item.textContent) texts.append(*item.textContent);
  const QString joined = texts.join(QStringLiteral("\n\n"));
  if (joined.isEmpty()) return nullptr;
  mime->setText(joined);
  return mime;
}

}  // namespace corvane
