#pragma once

#include <QHash>
#include <QList>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace corvane {

class DragGripView;
class DropShelfStore;
class ShelfItemRow;
class SymbolLabel;
class Workspace;

// The shelf's card: a header with the title, count and buttons, then either the
// empty drop zone or the drag-all bar over the item list, and a footer hint. Its
// look follows only the store's items and drag-hover flag; every change goes
// through a store operation.
class DropShelfView : public QWidget {
  Q_OBJECT
 public:
  // Returns the chosen files, or none when the user cancelled.
  using FilePicker = std::function<std::optional<QList<QUrl>>()>;

  DropShelfView(DropShelfStore& store, QWidget* parent = nullptr);
  DropShelfView(DropShelfStore& store, Workspace& workspace, QWidget* parent = nullptr);

  // "Drag item out to …" for one item, else "Drag all N items out to …".
  static QString gripLabel(qsizetype count);

  bool isShowingDropZone() const;
  bool isHovering() const { return hovering_; }
  QLabel* countBadge() const { return countBadge_; }
  QToolButton* addButton() const { return addButton_; }
  QToolButton* copyAllButton() const { return copyAllButton_; }
  QToolButton* clearButton() const { return clearButton_; }
  QToolButton* closeButton() const { return closeButton_; }
  QWidget* dropZone() const { return dropZone_; }
  DragGripView* grip() const { return grip_; }
  QList<ShelfItemRow*> rows() const;
  QString dropZoneHeadline() const;
  QString dropZoneSymbol() const;
  // Border of the card: top colour, bottom colour, line width.
  QColor cardBorderTop() const;
  QColor cardBorderBottom() const;
  qreal cardBorderWidth() const { return 1.0 + 0.5 * hoverProgress_; }
  double hoverProgress() const { return hoverProgress_; }

  void setFilePicker(FilePicker picker) { filePicker_ = std::move(picker); }
  void openFilePicker();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  void syncItems();
  void syncHover();

  DropShelfStore& store_;
  Workspace& workspace_;
  FilePicker filePicker_;
  bool hovering_ = false;
  // 0 → 1 as the hover look springs in; the colours follow it.
  double hoverProgress_ = 0;
  int hoverGeneration_ = 0;

  QLabel* countBadge_ = nullptr;
  QToolButton* addButton_ = nullptr;
  QToolButton* copyAllButton_ = nullptr;
  QToolButton* clearButton_ = nullptr;
  QToolButton* closeButton_ = nullptr;
  QStackedWidget* content_ = nullptr;
  QWidget* dropZone_ = nullptr;
  SymbolLabel* dropZoneSymbol_ = nullptr;
  QLabel* dropZoneHeadline_ = nullptr;
  DragGripView* grip_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* listHighlight_ = nullptr;
  QVBoxLayout* rowsLayout_ = nullptr;
  QHash<QUuid, ShelfItemRow*> rowsById_;
};

}  // namespace corvane
