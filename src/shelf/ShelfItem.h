#pragma once

#include "shelf/ShelfItemType.h"

#include <QByteArray>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace corvane {

// One entry of the drop shelf. Items live in memory only.
struct ShelfItem {
  QUuid id;
  QString title;
  QString subtitle;
  ShelfItemType type;
  std::optional<QUrl> fileURL;
  std::optional<QString> textContent;
  std::optional<QByteArray> imageData;
  QDateTime dateAdded;

  // The picture shown for the item: the file's icon, else the image itself, else a
  // symbol for the kind.
  QIcon icon() const;

  // Equal only when every field is, the id included.
  friend bool operator==(const ShelfItem& a, const ShelfItem& b) = default;
};

size_t qHash(const ShelfItem& item, size_t seed = 0);

}  // namespace corvane
