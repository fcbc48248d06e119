#pragma once

#include <QScrollArea>

namespace corvane {

// A borderless, transparent scroll area for one row of items that scrolls sideways only and shows
// no scroll bars. A plain mouse wheel turns vertically, so its turns scroll the row too; the
// content widget keeps the background of whatever is behind the strip.
class HorizontalScrollStrip : public QScrollArea {
  Q_OBJECT
 public:
  explicit HorizontalScrollStrip(QWidget* parent = nullptr);

  // Takes the row's widget; it stays unfilled, unlike QScrollArea::setWidget.
  void setContent(QWidget* content);

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace corvane
