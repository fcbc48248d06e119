/*
 * Supplies an item's icon, where a source that yields no picture falls through to the next, and a
 * hash over the fields that equality compares.
 */
#include "shelf/ShelfItem.h"

#include "ui/SymbolIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>

namespace corvane {

QIcon ShelfItem::icon() const {
  if (fileURL) {
    static QFileIconProvider provider;
    // Without an icon theme there may be no file icon; the kind's symbol stands in.
    const QIcon fileIcon = provider.icon(QFileInfo(fileURL->toLocalFile()));
    // A QIcon can be non-null and still render nothing, so the test is on an actual pixmap.
    if (!fileIcon.pixmap(QSize(32, 32)).isNull()) return fileIcon;
  }
  if (imageData && !imageData->isEmpty()) {
    const QImage image = QImage::fromData(*imageData);
    if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
  }
  switch (type.kind()) {
    case ShelfItemType::Kind::url:
      return SymbolIcons::icon(QStringLiteral("link.circle.fill"));
    case ShelfItemType::Kind::text:
      return SymbolIcons::icon(QStringLiteral("doc.text.fill"));
    case ShelfItemType::Kind::file:
    case ShelfItemType::Kind::image:
      return SymbolIcons::icon(QStringLiteral("doc.fill"));
  }
  return {};
}

// Equal items must hash alike, so a field left out of equality must stay out of here too. An
// absent text hashes like an empty one; the two still compare unequal, so this costs only a
// collision.
size_t qHash(const ShelfItem& item, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, item.id);
  seed = combine(seed, item.title);
  seed = combine(seed, item.subtitle);
  seed = combine(seed, item.type);
  seed = combine(seed, item.fileURL.value_or(QUrl()));
  seed = combine(seed, item.textContent.value_or(QString()));
  seed = combine(seed, item.imageData.value_or(QByteArray()));
  return combine(seed, item.dateAdded);
}

}  // namespace corvane
