/*
 * Checks how shelf items are sorted into URLs, texts and one image, and how that turns into the
 * mime data of a drag. Items come from the store's factories, go through build() and then through
 * toMimeData().
 */
#include "shelf/DropShelfStore.h"
#include "shelf/ShelfDragPayload.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

using namespace corvane;

namespace {
// Encodes a real PNG in memory, so that the item decodes, unlike the one made from "broken".
ShelfItem imageItem(QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::green);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return DropShelfStore::imageItem(bytes);
}
}  // namespace

TEST(ShelfDragPayload, CarriesFilesAsUrlsTextsJoinedAndTheFirstDecodableImage) {
  const QUrl file = QUrl::fromLocalFile("/tmp/a.txt");
  const QList<ShelfItem> items{DropShelfStore::fileItem(file),
                               *DropShelfStore::textItem("https://x.y/"),
                               *DropShelfStore::textItem("plain words"),
                               DropShelfStore::imageItem("broken"),
                               imageItem({3, 3}),
                               imageItem({8, 8})};
  const ShelfDragPayload payload = ShelfDragPayload::build(items);
  EXPECT_EQ(payload.urls, QList<QUrl>{file});
  EXPECT_EQ(payload.texts, (QStringList{"https://x.y/", "plain words"}));
  EXPECT_EQ(payload.image.size(), QSize(3, 3));
  // Six items go in and four are carried: the file, both texts and the 3x3 image. The broken image
  // and the second good one stay out, so carried[3] is items[4].
  ASSERT_EQ(payload.carried.size(), 4);
  EXPECT_EQ(payload.carried[3], items[4]);

  const auto mime = payload.toMimeData();
  ASSERT_TRUE(mime);
  EXPECT_EQ(mime->urls(), QList<QUrl>{file});
  EXPECT_EQ(mime->text(), "https://x.y/\n\nplain words");
  EXPECT_TRUE(mime->hasImage());
}

TEST(ShelfDragPayload, NothingWritableMeansNoDrag) {
  for (const QList<ShelfItem>& items :
       {QList<ShelfItem>{}, QList<ShelfItem>{DropShelfStore::imageItem("x")}}) {
    const ShelfDragPayload payload = ShelfDragPayload::build(items);
    EXPECT_TRUE(payload.isEmpty());
    EXPECT_FALSE(payload.toMimeData());
  }
  // One text is enough for a drag, and the kinds that are missing must not be offered as empty
  // formats.
  const auto onlyText = ShelfDragPayload::build({*DropShelfStore::textItem("t")}).toMimeData();
  ASSERT_TRUE(onlyText);
  EXPECT_FALSE(onlyText->hasUrls());
  EXPECT_FALSE(onlyText->hasImage());
}
