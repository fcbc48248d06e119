#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

class QMimeData;

namespace corvane {

// What a drop on the shelf hands to the item store, in delivery order: the files in
// one batch, then each other URL and each text as text, then images as PNG bytes.
struct ShelfDrop {
  QList<QUrl> fileUrls;
  QStringList texts;
  QList<QByteArray> pngImages;

  bool isEmpty() const { return fileUrls.isEmpty() && texts.isEmpty() && pngImages.isEmpty(); }

  // A drag carries one set of representations: with URLs, they are taken and the
  // text that file managers and browsers add beside them is ignored; otherwise the
  // plain text; with neither, the first image that decodes.
  static ShelfDrop fromMimeData(const QMimeData& mime);
};

}  // namespace corvane
