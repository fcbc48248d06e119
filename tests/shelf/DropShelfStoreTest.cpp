/*
 * Exercises the shelf's item list, its visibility rules and its clipboard output. A fake panel
 * records show and hide calls as text, and a simulated clock drives the delayed hide. New items go
 * to the front, so index 0 is the latest one added, and several tests depend on that when they
 * pick items by index. The clipboard belongs to the whole process, so tests put known text on it
 * before checking that a call changed it or left it alone.
 */
#include "FakeShelfPanel.h"
#include "platform/sim/SimPlatform.h"
#include "shelf/DropShelfStore.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include "SignalCounter.h"

using namespace corvane;

namespace {

class DropShelfStoreTest : public ::testing::Test {
 protected:
  SimPlatform platform;
  FakeShelfPanel panel;
  DropShelfStore store{platform.clock(), platform.mainScheduler(), &panel};
  QTemporaryDir dir;

  // Writes exactly the given number of bytes, so the size in the subtitle is predictable. The file
  // is closed when the function returns, before the store looks at it.
  QUrl makeFile(const QString& name, int bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    return QUrl::fromLocalFile(file.fileName());
  }
  QStringList titles() const {
    QStringList out;
    for (const ShelfItem& item : store.items()) out.append(item.title);
    return out;
  }
};

// Gives a real encoded PNG, for tests that need image data which can be decoded.
QByteArray pngOf(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A cleared clipboard has no data at all; read it as empty.
const QMimeData* clipboardData() {
  // Static, because the function hands out its address and the object must outlive the call.
  static const QMimeData empty;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data : &empty;
}

void putOnClipboard(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace

TEST_F(DropShelfStoreTest, FilesGoNewestFirstSkipDuplicatesAndShowTheHiddenShelfOnce) {
  const QUrl a = makeFile("a.txt", 12), b = makeFile("b.bin", 1500), c = makeFile("c.log", 1);
  // The second b is dropped. The others go in one at a time at the front, which turns a, b, c into
  // c, b, a.
  store.addFileURLs({a, b, c, b});
  EXPECT_EQ(titles(), (QStringList{"c.log", "b.bin", "a.txt"}));
  EXPECT_EQ(store.items()[0].subtitle, "1 byte");
  EXPECT_EQ(store.items()[1].subtitle, "2 KB");
  EXPECT_EQ(store.items()[2].subtitle, "12 bytes");
  EXPECT_EQ(store.items()[1].type, ShelfItemType::file(b));
  EXPECT_EQ(store.items()[1].fileURL, b);
  EXPECT_FALSE(store.items()[1].textContent);
  EXPECT_TRUE(store.isVisible());
  EXPECT_EQ(panel.calls, QStringList{"show()"});
  // Exact equality works because the simulated clock has not moved since the items were added.
  EXPECT_EQ(store.items()[0].dateAdded, platform.clock().currentDate());
  EXPECT_NE(store.items()[0].id, store.items()[1].id);

  // A file already on the shelf changes nothing but still brings the shelf back.
  store.hideShelf();
  // Created after the first additions, so it counts only what follows.
  SignalCounter itemsSpy(&store, &DropShelfStore::itemsChanged);
  store.addFileURLs({a});
  EXPECT_EQ(store.items().size(), 3);
  EXPECT_EQ(itemsSpy.count(), 0);
  EXPECT_TRUE(store.isVisible());
  EXPECT_EQ(panel.calls, (QStringList{"show()", "hide", "show()"}));

  // Visible already: nothing is re-shown.
  store.addFileURLs({makeFile("d", 0)});
  EXPECT_EQ(panel.calls.size(), 3);
  EXPECT_EQ(store.items()[0].subtitle, "Zero KB");
}

TEST_F(DropShelfStoreTest, FoldersAndMissingFilesAreSubtitledFile) {
  QDir(dir.path()).mkdir("Photos");
  // The trailing slash must not leave the title empty: "Photos/" becomes "Photos", while the root
  // keeps "/" as its name. Folders and missing files have no size to show.
  store.addFileURLs({QUrl::fromLocalFile(dir.filePath("Photos") + "/"),
                     QUrl::fromLocalFile(dir.filePath("gone.txt")), QUrl::fromLocalFile("/")});
  EXPECT_EQ(titles(), (QStringList{"/", "gone.txt", "Photos"}));
  for (const ShelfItem& item : store.items()) EXPECT_EQ(item.subtitle, "File");
}

TEST_F(DropShelfStoreTest, TextAndLinkItems) {
  struct Case {
    QString input, title, subtitle;
    ShelfItemType::Kind kind;
  };
  const Case cases[] = {
      {"  https://www.example.com/a?b=1 \n", "www.example.com", "https://www.example.com/a?b=1",
       ShelfItemType::Kind::url},
      {"http://x.y", "x.y", "http://x.y", ShelfItemType::Kind::url},
      {"HTTP://x.y", "HTTP://x.y", "10 characters", ShelfItemType::Kind::text},
      {"http:no-host", "http:no-host", "http:no-host", ShelfItemType::Kind::url},
      {"ftp://x.y", "ftp://x.y", "9 characters", ShelfItemType::Kind::text},
      {"first line\r\nsecond\nthird", "first line", "23 characters", ShelfItemType::Kind::text},
      {QString::fromUtf8("para\u2028next"), "para", "9 characters", ShelfItemType::Kind::text},
      {QString::fromUtf8("e\u0301t\u00e9 \U0001F469\u200D\U0001F4BB"),
       QString::fromUtf8("e\u0301t\u00e9 \U0001F469\u200D\U0001F4BB"), "5 characters",
       ShelfItemType::Kind::text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    store.addText(c.input);
    const ShelfItem& item = store.items().front();
    EXPECT_EQ(item.title, c.title);
    EXPECT_EQ(item.subtitle, c.subtitle);
    EXPECT_EQ(item.type.kind(), c.kind);
    // The title may be cut to the first line, but the content keeps the full text apart from outer
    // whitespace.
    EXPECT_EQ(item.textContent, c.input.trimmed());
    EXPECT_FALSE(item.fileURL);
  }
  // Same text twice gives two items.
  const auto before = store.items().size();
  store.addText("again");
  store.addText("again");
  EXPECT_EQ(store.items().size(), before + 2);
}

TEST_F(DropShelfStoreTest, BlankTextAddsNothingAndDoesNotShow) {
  SignalCounter itemsSpy(&store, &DropShelfStore::itemsChanged);
  // Includes a no-break space, which has to count as blank too.
  store.addText(QString::fromUtf8(" \n\t \u00a0\r\n"));
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_FALSE(store.isVisible());
  EXPECT_TRUE(panel.calls.isEmpty());
  EXPECT_EQ(itemsSpy.count(), 0);
}

TEST_F(DropShelfStoreTest, ImagesAreKeptAsGivenWithoutDuplicateCheck) {
  // These bytes are not a picture. The store takes them unchecked and derives the subtitle from
  // their count. The second image finds the shelf visible, so the panel is shown once.
  const QByteArray bytes(2'500'000, 'z');
  store.addImage(bytes);
  store.addImage(bytes);
  ASSERT_EQ(store.items().size(), 2);
  EXPECT_EQ(store.items()[0].title, "Pasted Image");
  EXPECT_EQ(store.items()[0].subtitle, "2.5 MB");
  EXPECT_EQ(store.items()[0].imageData, bytes);
  EXPECT_EQ(store.items()[0].type, ShelfItemType::image());
  EXPECT_EQ(panel.calls, QStringList{"show()"});
}

TEST_F(DropShelfStoreTest, RemovingTheLastItemHidesAfterOneAndAHalfSecondsUnlessRefilled) {
  store.addText("one");
  store.addText("two");
  // Index 1 is the older item, "one".
  const QUuid first = store.items()[1].id;
  store.removeItem(first);
  EXPECT_EQ(titles(), QStringList{"two"});
  store.removeItem(store.items()[0].id);
  EXPECT_TRUE(store.items().isEmpty());
  // The two steps bracket the delay: still visible at 1.49 s, hidden by 1.51 s.
  platform.advance(1.49);
  EXPECT_TRUE(store.isVisible());
  platform.advance(0.02);
  EXPECT_FALSE(store.isVisible());
  EXPECT_EQ(panel.calls, (QStringList{"show()", "hide"}));

  // Refilled within the delay: the shelf stays.
  store.showShelf(QPointF(10, 20));
  store.addText("three");
  store.removeItem(store.items()[0].id);
  platform.advance(1.0);
  store.addText("four");
  // Two seconds have now passed since the removal, well beyond the 1.5 s delay, and the shelf must
  // have survived because "four" arrived in time.
  platform.advance(1.0);
  EXPECT_TRUE(store.isVisible());
  EXPECT_EQ(panel.calls.last(), "show(10,20)");

  // An unknown id on an empty shelf still schedules the hide; on a filled one nothing changes.
  SignalCounter itemsSpy(&store, &DropShelfStore::itemsChanged);
  store.removeItem(QUuid::createUuid());
  EXPECT_EQ(itemsSpy.count(), 0);
  // Nothing is waiting: the earlier hide is gone, and removing an unknown id from a filled shelf
  // schedules no new one.
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
}

TEST_F(DropShelfStoreTest, DelayedHideDoesNotOutliveTheStore) {
  // A separate store that can be destroyed while its hide is pending. If the task still ran, it
  // would use a dead store, and "hide" would turn up in the shared panel's calls.
  auto own = std::make_unique<DropShelfStore>(platform.clock(), platform.mainScheduler(), &panel);
  own->removeItem(QUuid::createUuid());
  own.reset();
  platform.advance(2);
  EXPECT_TRUE(panel.calls.isEmpty());
}

TEST_F(DropShelfStoreTest, ClearAllEmptiesAndHidesEvenWhenEmpty) {
  // The hide is sent even though the shelf is already hidden.
  store.clearAll();
  EXPECT_EQ(panel.calls, QStringList{"hide"});
  store.addText("x");
  store.clearAll();
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_FALSE(store.isVisible());
  EXPECT_EQ(panel.calls, (QStringList{"hide", "show()", "hide"}));
}

TEST_F(DropShelfStoreTest, PropertiesNotifyOnlyOnRealChanges) {
  store.addText("a");
  SignalCounter itemsSpy(&store, &DropShelfStore::itemsChanged);
  SignalCounter hoverSpy(&store, &DropShelfStore::isHoveringDropZoneChanged);
  // Adding the text has already made the shelf visible, so setting it to true below is no change
  // and must stay silent.
  SignalCounter visibleSpy(&store, &DropShelfStore::isVisibleChanged);
  QList<ShelfItem> same = store.items();
  store.setItems(same);
  EXPECT_EQ(itemsSpy.count(), 0);
  // The id takes part in the comparison, so an otherwise equal list still counts as new.
  same[0].id = QUuid::createUuid();  // same content, another identity
  store.setItems(same);
  EXPECT_EQ(itemsSpy.count(), 1);
  store.setIsHoveringDropZone(true);
  store.setIsHoveringDropZone(true);
  store.setIsVisible(true);
  EXPECT_EQ(hoverSpy.count(), 1);
  EXPECT_EQ(visibleSpy.count(), 0);
}

TEST_F(DropShelfStoreTest, CopyItemWritesFileElseTextElseDecodableImage) {
  const QUrl file = makeFile("report.pdf", 10);
  store.addFileURLs({file});
  store.addText("hello");
  store.addImage(pngOf(3, 2));
  // Resulting order: 0 is the undecodable image, 1 the PNG, 2 the text and 3 the file.
  store.addImage("not an image");

  putOnClipboard("before");
  // An unknown id leaves the clipboard untouched.
  store.copyItem(QUuid::createUuid());
  EXPECT_EQ(clipboardData()->text(), "before");

  store.copyItem(store.items()[3].id);
  EXPECT_EQ(clipboardData()->urls(), QList<QUrl>{file});
  // GNOME's file manager reads this format: the action on the first line, then the encoded URL.
  EXPECT_EQ(clipboardData()->data("x-special/gnome-copied-files"), "copy\n" + file.toEncoded());

  store.copyItem(store.items()[2].id);
  EXPECT_EQ(clipboardData()->text(), "hello");
  EXPECT_FALSE(clipboardData()->hasUrls());

  store.copyItem(store.items()[1].id);
  ASSERT_TRUE(clipboardData()->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(clipboardData()->imageData()).size(), QSize(3, 2));

  // An image that cannot be decoded empties the clipboard, so the picture copied just before does
  // not linger.
  store.copyItem(store.items()[0].id);
  EXPECT_TRUE(clipboardData()->formats().isEmpty());
}

TEST_F(DropShelfStoreTest, CopyAllPrefersFilesThenJoinedTextsAndNeverImages) {
  putOnClipboard("before");
  // With nothing to copy the clipboard is cleared, unlike copying a single unknown item. A shelf
  // holding only images behaves the same way below.
  store.copyAll();
  EXPECT_TRUE(clipboardData()->formats().isEmpty());

  store.addImage(pngOf(1, 1));
  putOnClipboard("before");
  store.copyAll();
  EXPECT_TRUE(clipboardData()->formats().isEmpty());

  store.addText("older");
  store.addText("https://x.y/z");
  store.copyAll();
  // Texts are joined newest first with a blank line between them. A link contributes its full
  // address, and the image is skipped.
  EXPECT_EQ(clipboardData()->text(), "https://x.y/z\n\nolder");

  const QUrl a = makeFile("a", 1), b = makeFile("b", 1);
  store.addFileURLs({a});
  store.addText("newest");
  store.addFileURLs({b});
  // Once there is a file, the texts are left out entirely, even "newest", which lies between the
  // two files.
  store.copyAll();
  EXPECT_EQ(clipboardData()->urls(), (QList<QUrl>{b, a}));
  EXPECT_FALSE(clipboardData()->hasFormat("text/plain"));
}

TEST_F(DropShelfStoreTest, IconsComeFromTheImageOrTheKindsSymbol) {
  const ShelfItem picture = DropShelfStore::imageItem(pngOf(40, 30));
  // A decodable image serves as its own icon at its own size.
  EXPECT_EQ(picture.icon().availableSizes(), QList<QSize>{QSize(40, 30)});
  // These have no picture to show: broken image data, plain text, a link and a file that does not
  // exist. They must still yield something drawable from the symbol for their kind.
  for (const ShelfItem& item :
       {DropShelfStore::imageItem("broken"), *DropShelfStore::textItem("t"),
        *DropShelfStore::textItem("https://x.y"), DropShelfStore::fileItem(QUrl("file:///nowhere"))}) {
    const QIcon icon = item.icon();
    EXPECT_FALSE(icon.pixmap(22, 22).isNull()) << item.title.toStdString();
  }
}
