#pragma once

#include "model/AppException.h"
#include "ui/Spring.h"

#include <QListView>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class ExceptionListModel;
class ExceptionRowDelegate;
class SpringAnimation;
class Workspace;

// The Exceptions tab's list of applications. It is as tall as all its rows and scrolls with the
// pane around it, but paints only the rows in sight, so a thousand exceptions cost no more to show
// than ten. A click on a row (or Space or Return on the current one) emits rowClicked; a click on
// its delete button (or Delete on the current row) emits deleteRequested. The selection shown is
// the pane's, set with setSelectedException; the view never changes it itself.
class ExceptionListView : public QListView {
  Q_OBJECT
 public:
  explicit ExceptionListView(const Workspace& workspace, QWidget* parent = nullptr);
  ~ExceptionListView() override;

  void setExceptions(std::shared_ptr<const std::vector<AppException>> list);
  void setSelectedException(const std::optional<QUuid>& id, std::optional<Spring> spring = std::nullopt);

  int count() const;
  const AppException& exceptionAt(int row) const;
  bool isSelectedAt(int row) const;
  // How far row's look has come towards selected: 0 unselected, 1 selected (may pass 1 on a spring).
  qreal highlightAt(int row) const;
  SpringAnimation* highlightAnimation(const QUuid& id) const;
  bool isLitAt(int row, OverrideCategory category) const;
  bool hasAppIconAt(int row) const;
  // In the viewport's coordinates: the row's plate, and its delete button.
  QRect rowRect(int row) const;
  QRect deleteButtonRect(int row) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 signals:
  void rowClicked(const QUuid& id);
  void deleteRequested(const QUuid& id);
  // A row was made current (by the keyboard or a click): the pane around brings this rectangle
  // of the viewport into sight.
  void rowToShow(const QRect& rect);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void updateGeometries() override;

 private:
  void fitHeight();
  void syncSelectionModel();
  void setDeletePressed(bool pressed);

  ExceptionListModel* model_;
  ExceptionRowDelegate* delegate_;
  // The row a left press went down on, and whether on its delete button.
  std::optional<QUuid> pressedId_;
  bool pressedOnDelete_ = false;
};

}  // namespace corvane
