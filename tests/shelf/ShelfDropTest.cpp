/*
 * Feeds mime data to ShelfDrop::fromMimeData() and checks the files, texts and PNG images that
 * come out. The table shows the order of preference: URLs win over text, and text wins over an
 * image. A second test decodes the resulting bytes to check their format and size.
 */
#include "shelf/ShelfDrop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <functional>

using namespace corvane;

namespace {
// Returns the bytes of a real image file in the given format, as another program would offer them.
QByteArray encoded(const char* format, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}
}  // namespace

TEST(ShelfDrop, ParsesOneSetOfRepresentations) {
  const QUrl a = QUrl::fromLocalFile("/home/u/a.txt"), b = QUrl::fromLocalFile("/home/u/b dir");
  const QUrl web("https://example.com/page?q=1");
  // Images are only counted here, as their bytes depend on the encoder.
  struct Case {
    const char* name;
    std::function<void(QMimeData&)> fill;
    QList<QUrl> files;
    QStringList texts;
    int images;
  };
  const Case cases[] = {
      {"files with the file manager's text beside them",
       [&](QMimeData& m) {
         // The text only repeats the paths, so taking it too would put the same files on the shelf
         // twice.
         m.setUrls({a, b});
         m.setText("/home/u/a.txt\n/home/u/b dir");
       },
       {a, b},
       {},
       0},
      {"web link with its page title",
       [&](QMimeData& m) {
         // The address is kept and the title dropped.
         m.setUrls({web});
         m.setText("Example page");
       },
       {},
       {"https://example.com/page?q=1"},
       0},
      {"files and a link together",
       [&](QMimeData& m) {
         // One URL list is split in two: local files stay files and other URLs become texts.
         m.setUrls({web, a});
       },
       {a},
       {web.toString()},
       0},
      {"selected text", [](QMimeData& m) { m.setText("  some words "); }, {}, {"  some words "}, 0},
      {"empty text", [](QMimeData& m) { m.setText(""); }, {}, {}, 0},
      {"an empty URL list falls back to the text",
       [](QMimeData& m) {
         // Lines starting with "#" are comments in this format. The format is therefore present
         // while the list of URLs is empty, so its presence alone must not stop the text from
         // being used.
         m.setData("text/uri-list", "# comment only\r\n");
         m.setText("words");
       },
       {},
       {"words"},
       0},
      {"image object", [](QMimeData& m) { m.setImageData(QImage(4, 3, QImage::Format_ARGB32)); }, {}, {}, 1},
      {"raw bitmap bytes",
       [](QMimeData& m) {
         m.setData("image/bmp", encoded("BMP", {5, 6}));
       },
       {},
       {},
       1},
      {"undecodable image bytes", [](QMimeData& m) { m.setData("image/png", "garbage"); }, {}, {}, 0},
      {"text wins over an image",
       [](QMimeData& m) {
         m.setText("caption");
         m.setImageData(QImage(2, 2, QImage::Format_ARGB32));
       },
       {},
       {"caption"},
       0},
      {"comment-only URL list and no text",
       [](QMimeData& m) { m.setData("text/uri-list", "# nothing\r\n"); },
       {},
       {},
       0},
      {"only a promise of files",
       [](QMimeData& m) { m.setData("application/x-kde-cutselection", "1"); },
       {},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so no format is left over from the one before.
    QMimeData mime;
    c.fill(mime);
    const ShelfDrop drop = ShelfDrop::fromMimeData(mime);
    EXPECT_EQ(drop.fileUrls, c.files);
    EXPECT_EQ(drop.texts, c.texts);
    EXPECT_EQ(drop.pngImages.size(), c.images);
    // isEmpty() has to agree with all three lists, for refused drops as well.
    EXPECT_EQ(drop.isEmpty(), c.files.isEmpty() && c.texts.isEmpty() && c.images == 0);
  }
}

TEST(ShelfDrop, ImagesAreHandedOnAsPng) {
  QMimeData mime;
  mime.setData("image/bmp", encoded("BMP", {7, 9}));
  const ShelfDrop drop = ShelfDrop::fromMimeData(mime);
  ASSERT_EQ(drop.pngImages.size(), 1);
  // The first four bytes of the PNG signature. BMP went in, so this shows a conversion, and the
  // size below shows that the picture came through it.
  EXPECT_TRUE(drop.pngImages[0].startsWith("\x89PNG"));
  EXPECT_EQ(QImage::fromData(drop.pngImages[0]).size(), QSize(7, 9));
}
