#pragma once

#include "shelf/WindowDragHandle.h"

namespace corvane {

class DropShelfStore;
class DropShelfView;
class MainScheduler;
struct ShelfDrop;

// The shelf window's content: takes every drag with the copy action, tells the
// store while one hovers, and turns a drop into shelf items. Every change to the
// store is queued, so it happens after the drag callback has returned. A press on
// the shelf's background moves the window.
class DropShelfHostView : public WindowDragHandle {
  Q_OBJECT
 public:
  DropShelfHostView(DropShelfStore& store, MainScheduler& scheduler, QWidget* parent = nullptr);

  DropShelfView* shelfView() const { return view_; }
  // Queues the store calls for a parsed drop; false when it holds nothing.
  bool deliver(const ShelfDrop& drop);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void queueHovering(bool hovering);

  DropShelfStore& store_;
  MainScheduler& scheduler_;
  DropShelfView* view_;
};

}  // namespace corvane
