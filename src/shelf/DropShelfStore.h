#pragma once

#include "shelf/ShelfItem.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <optional>

namespace corvane {

class Clock;
class MainScheduler;
class ShelfPanelService;

// The shelf's model: the items, newest first, the shelf's logical visibility and
// whether a drag hovers over it. Nothing of it is saved. Main thread only.
class DropShelfStore : public QObject {
  Q_OBJECT
 public:
  // The delay after which a shelf emptied by a removal hides itself.
  static constexpr double kEmptiedHideDelay = 1.5;

  // panel may be null (nothing is shown); it must outlive the store.
  DropShelfStore(Clock& clock, MainScheduler& scheduler, ShelfPanelService* panel, QObject* parent = nullptr);
  // The process-wide store, driving the shared shelf panel.
  static DropShelfStore& shared();
  void setPanel(ShelfPanelService* panel) { panel_ = panel; }

  const QList<ShelfItem>& items() const { return items_; }
  void setItems(const QList<ShelfItem>& items);
  bool isVisible() const { return isVisible_; }
  void setIsVisible(bool visible);
  bool isHoveringDropZone() const { return isHoveringDropZone_; }
  void setIsHoveringDropZone(bool hovering);

  // at: global coordinates (y down); none shows the panel at its remembered or default place.
  void showShelf(std::optional<QPointF> at = std::nullopt);
  void hideShelf();
  void addFileURLs(const QList<QUrl>& urls);
  void addText(const QString& text);
  void addImage(const QByteArray& data);
  void removeItem(const QUuid& id);
  void clearAll();
  void copyItem(const QUuid& id);
  void copyAll();

  // The pieces of an item made from dropped content (no id or date yet).
  static ShelfItem fileItem(const QUrl& url);
  // None for text that is empty once trimmed.
  static std::optional<ShelfItem> textItem(const QString& text);
  static ShelfItem imageItem(const QByteArray& data);
  // Number of user-perceived characters (grapheme clusters).
  static int characterCount(const QString& text);
  // The text before its first line break of any kind.
  static QString firstLine(const QString& text);

 signals:
  void itemsChanged();
  void isVisibleChanged(bool visible);
  void isHoveringDropZoneChanged(bool hovering);

 private:
  void insertAtFront(ShelfItem item);
  void showIfHidden();

  Clock& clock_;
  MainScheduler& scheduler_;
  ShelfPanelService* panel_;
  QList<ShelfItem> items_;
  bool isVisible_ = false;
  bool isHoveringDropZone_ = false;
};

}  // namespace corvane
