/*
 * Drives a real shelf view over a real store on a simulated platform and checks what the view
 * shows after store changes and user events. The fixture joins store, view and a recording panel;
 * tests change the store or send mouse, hover and button events, then read the state back through
 * the accessors of the view and its rows. Timed behaviour is reached by advancing the platform
 * instead of waiting. The last test uses a grip on its own, with a drag runner that records the
 * payload in place of a real drag.
 */
#include "FakeShelfPanel.h"
#include "platform/sim/SimPlatform.h"
#include "shelf/DragGripView.h"
#include "shelf/DropShelfStore.h"
#include "shelf/DropShelfView.h"
#include "shelf/ShelfItemRow.h"
#include "ui/SmoothTheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

using namespace corvane;

namespace {

// Member order matters: the store takes the platform's clock and scheduler and the panel's
// address, and the view takes the store, so each is declared after what it uses. Destruction runs
// in reverse, so the view goes before the store.
class DropShelfViewTest : public ::testing::Test {
 protected:
  DropShelfViewTest() {
    SmoothTheme::setAnimationsEnabled(false);  // every look change lands at once
    // The injected picker replaces the file dialog and counts its runs. An empty optional means
    // the user cancelled, and that is the answer until a test sets another.
    view.setFilePicker([this]() -> std::optional<QList<QUrl>> {
      ++pickerRuns;
      return pickerAnswer;
    });
    // Qt reports a child as visible only while its ancestors are shown, so the isVisible() checks
    // on badges and buttons need this.
    view.show();
  }

  // Sends a press and a release straight to the widget, so its handlers have run when this
  // returns. A null `at` means the centre, and QPoint(0, 0) counts as null, so the top-left corner
  // can't be asked for.
  void click(QWidget* widget, QPoint at = {}) {
    const QPointF point = at.isNull() ? QPointF(widget->rect().center()) : QPointF(at);
    QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  }

  SimPlatform platform;
  FakeShelfPanel panel;
  DropShelfStore store{platform.clock(), platform.mainScheduler(), &panel};
  DropShelfView view{store, platform.workspace()};
  int pickerRuns = 0;
  // Read by the picker on each run, so a test can change the answer between two clicks.
  std::optional<QList<QUrl>> pickerAnswer;
};

}  // namespace

TEST_F(DropShelfViewTest, EmptyShelfShowsTheDropZoneAndOnlyTheAlwaysPresentButtons) {
  EXPECT_EQ(view.size(), QSize(340, 240));
  EXPECT_TRUE(view.isShowingDropZone());
  EXPECT_FALSE(view.countBadge()->isVisible());
  EXPECT_FALSE(view.copyAllButton()->isVisible());
  EXPECT_FALSE(view.clearButton()->isVisible());
  EXPECT_TRUE(view.addButton()->isVisible());
  EXPECT_TRUE(view.closeButton()->isVisible());
  EXPECT_EQ(view.dropZoneHeadline(), "Drop files, links, or text here");
  EXPECT_EQ(view.dropZoneSymbol(), "plus.square.dashed");
  EXPECT_EQ(view.cardBorderWidth(), 1.0);

  // The flag is set on the store, not by a drag event: the view must follow the store's state, and
  // do so before the setter returns, as no event loop runs in between.
  store.setIsHoveringDropZone(true);
  EXPECT_EQ(view.dropZoneHeadline(), "Release to Stash Items");
  EXPECT_EQ(view.dropZoneSymbol(), "arrow.down.circle.fill");
  EXPECT_EQ(view.cardBorderWidth(), 1.5);
  EXPECT_EQ(view.cardBorderTop(), QColor::fromRgbF(1, 1, 1, 0.65f));
  store.setIsHoveringDropZone(false);
  EXPECT_EQ(view.dropZoneHeadline(), "Drop files, links, or text here");
  EXPECT_EQ(view.cardBorderTop(), QColor::fromRgbF(1, 1, 1, 0.22f));
}

TEST_F(DropShelfViewTest, FilledShelfShowsCountBarAndRowsNewestFirst) {
  // A single item comes first because the grip words it differently: "Drag item out" for one,
  // "Drag all 12 items out" for twelve.
  store.addText("only");
  EXPECT_FALSE(view.isShowingDropZone());
  // A turn of the event loop lets the end of the fade-in be handled before the container is
  // checked for a leftover effect.
  QCoreApplication::processEvents();
  EXPECT_EQ(view.grip()->parentWidget()->graphicsEffect(), nullptr);  // the fade-in is over
  EXPECT_EQ(view.countBadge()->text(), "1");
  EXPECT_TRUE(view.countBadge()->isVisible());
  EXPECT_TRUE(view.copyAllButton()->isVisible());
  EXPECT_TRUE(view.clearButton()->isVisible());
  EXPECT_EQ(view.grip()->labelText(), "Drag item out to File Manager / App");
  // The drawn text is the label with a symbol and two spaces in front. The symbol lies above
  // U+FFFF and takes two QChars, hence the UTF-32 literal.
  EXPECT_EQ(view.grip()->drawnText(), QString::fromUcs4(U"\U0001F4E6  Drag item out to File Manager / App"));

  // Adds "2" to "12", eleven items on top of "only", which makes twelve with "12" as the newest.
  for (int i = 2; i <= 12; ++i) store.addText(QString::number(i));
  EXPECT_EQ(view.countBadge()->text(), "12");
  EXPECT_EQ(view.grip()->labelText(), "Drag all 12 items out to File Manager / App");
  EXPECT_EQ(view.grip()->items(), store.items());
  const QList<ShelfItemRow*> rows = view.rows();
  ASSERT_EQ(rows.size(), 12);
  EXPECT_EQ(rows.first()->item().title, "12");
  EXPECT_EQ(rows.last()->item().title, "only");

  // Rows stay in place across changes; only the one that left goes.
  ShelfItemRow* kept = rows[3];
  store.removeItem(rows[0]->item().id);
  EXPECT_EQ(view.rows().size(), 11);
  // Taking out row 0 moves the old index 3 to 2. Comparing pointers rather than contents shows
  // that the widget itself was kept and not rebuilt.
  EXPECT_EQ(view.rows()[2], kept);
}

TEST_F(DropShelfViewTest, DropZoneAndAddButtonOpenTheFileChooser) {
  // The answer is still empty here, so this run is a cancel: nothing is stored and the panel gets
  // no call.
  click(view.dropZone());
  EXPECT_EQ(pickerRuns, 1);
  EXPECT_TRUE(store.items().isEmpty());  // cancelled
  EXPECT_TRUE(panel.calls.isEmpty());

  pickerAnswer = QList<QUrl>{QUrl::fromLocalFile("/tmp/a"), QUrl::fromLocalFile("/tmp/b"),
                             QUrl::fromLocalFile("/tmp/folder/")};
  view.addButton()->click();
  EXPECT_EQ(pickerRuns, 2);
  ASSERT_EQ(store.items().size(), 3);
  // The last URL of the list ends up in front. Its title is "folder" although the path ends in a
  // slash, where QUrl::fileName() alone would give an empty string.
  EXPECT_EQ(store.items()[0].title, "folder");
  EXPECT_FALSE(view.isShowingDropZone());
}

TEST_F(DropShelfViewTest, HeaderButtonsClearCopyAndClose) {
  store.addText("first");
  store.addText("second");
  view.copyAllButton()->click();
  // Copying everything follows the shelf's order, newest first, with a blank line between items.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "second\n\nfirst");

  // Drops whatever the two adds recorded, so the exact comparison below covers the close button
  // alone.
  panel.calls.clear();
  view.closeButton()->click();
  EXPECT_FALSE(store.isVisible());
  // Closing hides the shelf but keeps its items; they go with the clear button.
  EXPECT_EQ(store.items().size(), 2);
  EXPECT_EQ(panel.calls, QStringList{"hide"});

  view.clearButton()->click();
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_TRUE(view.isShowingDropZone());
}

TEST_F(DropShelfViewTest, RowButtonsAndHover) {
  store.addText("keep");
  store.addText("copy me");
  // The newest item is in front, so this is the "copy me" row.
  ShelfItemRow* row = view.rows().first();
  EXPECT_TRUE(row->copyButton()->isVisible());
  EXPECT_TRUE(row->removeButton()->isVisible());
  EXPECT_EQ(row->copyButton()->toolTip(), "Copy to clipboard");
  EXPECT_EQ(row->removeButton()->toolTip(), "Remove from shelf");
  row->copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "copy me");

  EXPECT_DOUBLE_EQ(row->fillOpacity(), 0.05);
  // Hover events are sent by hand, so the real pointer plays no part. Entering raises the fill
  // from 0.05 to 0.12 and the border to 0.25; leaving brings the border back to 0.08.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(row, &enter);
  EXPECT_DOUBLE_EQ(row->fillOpacity(), 0.12);
  EXPECT_DOUBLE_EQ(row->borderOpacity(), 0.25);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row, &leave);
  EXPECT_DOUBLE_EQ(row->borderOpacity(), 0.08);

  // The row's own button removes it; the row goes away safely afterwards.
  QPointer<ShelfItemRow> removed = row;
  row->removeButton()->click();
  EXPECT_EQ(store.items().size(), 1);
  // processEvents() does not by itself carry out a deleteLater() posted at this level, so such
  // deletions are flushed by type. The button sits on the row it removes, so the row has to
  // outlive the click; the QPointer turns null once it is destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(removed.isNull());
  view.rows().first()->removeButton()->click();
  EXPECT_TRUE(view.isShowingDropZone());
  // Nothing here hides the shelf by hand: after the last item has gone it must be hidden by the
  // time 1.5 simulated seconds have passed.
  platform.advance(1.5);
  EXPECT_FALSE(store.isVisible());
}

TEST_F(DropShelfViewTest, LongTextsAreElidedInTheMiddleAndAtTheEnd) {
  // 10 + 80 + 11 = 101 characters, too wide for a row, so the title has to be shortened. Cutting
  // in the middle keeps both the start of the name and its extension readable.
  const QString title = QStringLiteral("Beginning-") + QString(80, 'x') + QStringLiteral("-TheEnd.txt");
  store.addFileURLs({QUrl::fromLocalFile("/nowhere/" + title)});
  store.addText(QString(300, 'y'));
  // Lets the layout give the rows their width, on which the shortened texts depend.
  QCoreApplication::processEvents();
  // The text was added after the file, so the text is row 0 and the file row 1.
  ShelfItemRow* fileRow = view.rows()[1];
  const QString shown = fileRow->shownTitle();
  EXPECT_TRUE(shown.startsWith("Beg")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(".txt")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  const QString subtitle = view.rows()[0]->shownSubtitle();
  // The subtitle counts the whole text, not the part that fits in the title.
  EXPECT_EQ(subtitle, "300 characters");
  ShelfItemRow* textRow = view.rows()[0];
  EXPECT_TRUE(textRow->shownTitle().startsWith("yyy"));
  EXPECT_TRUE(textRow->shownTitle().endsWith("yyy"));
}

TEST_F(DropShelfViewTest, ContextMenuOffersFileActionsOnlyForFiles) {
  const QUrl file = QUrl::fromLocalFile("/tmp/report.pdf");
  store.addFileURLs({file});
  store.addText("words");
  // Flattens a menu to its texts, with separators as "--", so that entries, order and grouping are
  // compared in one step.
  auto texts = [](QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) out.append(action->isSeparator() ? "--" : action->text());
    return out;
  };
  // The test owns the returned menu and must delete it, hence the unique_ptr.
  std::unique_ptr<QMenu> textMenu(view.rows()[0]->makeContextMenu());
  EXPECT_EQ(texts(textMenu.get()), (QStringList{"Copy", "--", "Remove from Shelf"}));
  std::unique_ptr<QMenu> fileMenu(view.rows()[1]->makeContextMenu());
  EXPECT_EQ(texts(fileMenu.get()),
            (QStringList{"Show in File Manager", "Open", "Copy", "--", "Remove from Shelf"}));

  // Indexes follow the list just checked: 0 shows the file, 1 opens it and 4 removes it, with the
  // separator counted as 3.
  fileMenu->actions()[0]->trigger();
  fileMenu->actions()[1]->trigger();
  const auto calls = platform.simWorkspace().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, WorkspaceCall::Kind::reveal);
  EXPECT_EQ(calls[0].files, QList<QUrl>{file});
  EXPECT_EQ(calls[1].kind, WorkspaceCall::Kind::openUrl);
  EXPECT_EQ(calls[1].target, file.toString());
  fileMenu->actions()[4]->trigger();
  EXPECT_EQ(store.items().size(), 1);
}

TEST(DragGripView, DragsEveryItemAtOnceAndDrawsItsLabelCentred) {
  DragGripView grip;
  grip.resize(320, 32);
  // The box is 6 in from each side (6 + 308 + 6 = 320), with 7 above and 9 below (7 + 16 + 9 =
  // 32).
  EXPECT_EQ(grip.labelRect(), QRectF(6, 7, 308, 16));
  EXPECT_DOUBLE_EQ(grip.fillAlpha(), 0.18);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&grip, &enter);
  EXPECT_DOUBLE_EQ(grip.fillAlpha(), 0.3);

  std::vector<std::unique_ptr<QMimeData>> started;
  // Takes the place of the system's drag loop, which would wait for a real pointer. QDrag owns its
  // mime data and deletes it with itself, so the runner copies each format to keep the payload for
  // the checks below.
  grip.setDragRunner([&](QDrag* drag) {
    // Measured in device-independent units, so the check holds at any screen scale.
    EXPECT_EQ(drag->pixmap().deviceIndependentSize(), QSizeF(32, 32));
    started.emplace_back(new QMimeData);
    for (const QString& format : drag->mimeData()->formats())
      started.back()->setData(format, drag->mimeData()->data(format));
  });
  // Bytes that don't decode as an image leave nothing to carry, so the drag is refused. The runner
  // must not be called either: the single entry expected in `started` further down would otherwise
  // be two.
  grip.setItems({DropShelfStore::imageItem("not an image")});
  EXPECT_FALSE(grip.startDrag());

  const QUrl file = QUrl::fromLocalFile("/tmp/a.txt");
  const QList<ShelfItem> items{DropShelfStore::fileItem(file), *DropShelfStore::textItem("https://x.y"),
                               *DropShelfStore::textItem("note")};
  grip.setItems(items);
  // Press and drag past the system's drag distance.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&grip, &press);
  // Qt passes an ignored press on to the parent, which would then get the moves as well; accepting
  // it keeps the gesture with the grip.
  EXPECT_TRUE(press.isAccepted());
  // The pointer goes 50 right and 2 down, well past QApplication::startDragDistance(), which is 10
  // by default. A move reports no button of its own, only the left one as held.
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 12), QPointF(60, 12), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&grip, &move);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]->urls(), QList<QUrl>{file});
  // The link travels as text, joined with the note by a blank line; only the file is in the URL
  // list.
  EXPECT_EQ(started[0]->text(), "https://x.y\n\nnote");
  EXPECT_EQ(grip.items(), items);  // dragging out copies
}
