/*
 * Sorts shelf items into the URLs, texts and image of one drag, then writes whichever are filled
 * into a single mime object.
 */
#include "shelf/ShelfDragPayload.h"

#include "shelf/ShelfPasteboard.h"

namespace corvane {

ShelfDragPayload ShelfDragPayload::build(const QList<ShelfItem>& items) {
  ShelfDragPayload payload;
  for (const ShelfItem& item : items) {
    // A file URL wins over text and text over image bytes, so an item goes in once.
    if (item.fileURL) {
      payload.urls.append(*item.fileURL);
    } else if (item.textContent) {
      payload.texts.append(*item.textContent);
    } else {
      const QImage image = ShelfPasteboard::decodeImage(item);
      // Only one image fits in a drag.
      if (image.isNull() || !payload.image.isNull()) continue;
      payload.image = image;
    }
    // Skipped images never get here, so isEmpty() is true exactly when nothing was collected.
    payload.carried.append(item);
  }
  return payload;
}

std::unique_ptr<QMimeData> ShelfDragPayload::toMimeData() const {
  if (isEmpty()) return nullptr;
  auto mime = std::make_unique<QMimeData>();
  if (!urls.isEmpty()) mime->setUrls(urls);
  if (!texts.isEmpty()) mime->setText(texts.join(QStringLiteral("\n\n")));
  if (!image.isNull()) mime->setImageData(image);
  return mime;
}

}  // namespace corvane
