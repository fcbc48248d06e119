#pragma once

#include "shelf/ShelfItem.h"

#include <QImage>
#include <QList>
#include <QMimeData>
#include <QStringList>

#include <memory>

namespace corvane {

// What dragging the whole shelf out carries. A drag has one set of representations,
// so every file goes in as a URL, the texts and links are joined into one text, and
// the first image that decodes goes in as the image. Items that cannot be written
// (an image whose bytes do not decode) are left out.
struct ShelfDragPayload {
  QList<QUrl> urls;
  QStringList texts;
  QImage image;
  // The items carried, in list order (for the drag picture).
  QList<ShelfItem> carried;

  bool isEmpty() const { return carried.isEmpty(); }

  static ShelfDragPayload build(const QList<ShelfItem>& items);
  // Null when nothing can be carried.
  std::unique_ptr<QMimeData> toMimeData() const;
};

}  // namespace corvane
