/*
 * Turns drag events on the shelf window into queued calls on the store. Enter, move and leave
 * events post the hover flag, and a drop is parsed into a ShelfDrop that deliver splits into posts
 * for files, texts and images. Each post carries this view as its context object.
 */
#include "shelf/DropShelfHostView.h"

#include "platform/MainScheduler.h"
#include "shelf/DropShelfStore.h"
#include "shelf/DropShelfView.h"
#include "shelf/ShelfDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QVBoxLayout>

namespace corvane {

DropShelfHostView::DropShelfHostView(DropShelfStore& store, MainScheduler& scheduler, QWidget* parent)
    : WindowDragHandle(false, parent),
      store_(store),
      scheduler_(scheduler),
      view_(new DropShelfView(store, this)) {
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

void DropShelfHostView::queueHovering(bool hovering) {
  scheduler_.post([this, hovering] { store_.setIsHoveringDropZone(hovering); }, this);
}

void DropShelfHostView::dragEnterEvent(QDragEnterEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
  queueHovering(true);
}

// Moves arrive in a stream, but the store returns early when the flag is unchanged, so repeats
// emit no signal.
void DropShelfHostView::dragMoveEvent(QDragMoveEvent* event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
  queueHovering(true);
}

void DropShelfHostView::dragLeaveEvent(QDragLeaveEvent* event) {
  event->accept();
  queueHovering(false);
}

void DropShelfHostView::dropEvent(QDropEvent* event) {
  // Qt sends no leave event after a drop, so without this the hover state would stay on, even for
  // a refused drop.
  queueHovering(false);
  const ShelfDrop drop = event->mimeData() ? ShelfDrop::fromMimeData(*event->mimeData()) : ShelfDrop{};
  if (!deliver(drop)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

// Files go in one call and signal at most once; texts and images get a call each. True means calls
// were queued, not that items were added.
bool DropShelfHostView::deliver(const ShelfDrop& drop) {
  if (drop.isEmpty()) return false;
  if (!drop.fileUrls.isEmpty())
    scheduler_.post([this, urls = drop.fileUrls] { store_.addFileURLs(urls); }, this);
  for (const QString& text : drop.texts) scheduler_.post([this, text] { store_.addText(text); }, this);
  for (const QByteArray& png : drop.pngImages) scheduler_.post([this, png] { store_.addImage(png); }, this);
  return true;
}

}  // namespace corvane
