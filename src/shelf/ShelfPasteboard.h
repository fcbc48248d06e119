#pragma once

#include "shelf/ShelfItem.h"

#include <QImage>
#include <QList>
#include <QMimeData>

#include <memory>

namespace corvane {

// What copying shelf items puts on the clipboard.
class ShelfPasteboard {
 public:
  // One item: its file, else its text, else its image when the bytes decode.
  // Null when there is nothing to write.
  static std::unique_ptr<QMimeData> forItem(const ShelfItem& item);
  // All files in list order; without files, the texts joined by a blank line.
  // Images are never copied here. Null when there is nothing to write.
  static std::unique_ptr<QMimeData> forAll(const QList<ShelfItem>& items);
  // The files as URLs, plus the list file managers read when pasting.
  static void setFileUrls(QMimeData& mime, const QList<QUrl>& urls);
  // The item's image bytes decoded, or a null image.
  static QImage decodeImage(const ShelfItem& item);
};

}  // namespace corvane
