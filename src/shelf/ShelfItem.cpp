#include "shelf/ShelfItem.h"

#include <QHash>

namespace corvane {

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
