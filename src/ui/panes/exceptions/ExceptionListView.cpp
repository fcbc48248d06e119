/*
 * Shows the exceptions at full height without scrolling inside, and turns mouse and keyboard input
 * into signals that carry an exception's id. A click or key moves at most the current row by
 * itself; the selection is set from outside through setSelectedException, stored in the model and
 * mirrored into Qt's selection model. A press is remembered by id until the release, which decides
 * between rowClicked, deleteRequested and nothing. Scrolling is left to the surrounding pane,
 * which gets the wheel events and a rowToShow signal when the keyboard moves the current row.
 */
#include "ui/panes/exceptions/ExceptionListView.h"

#include "ui/panes/exceptions/ExceptionListModel.h"
#include "ui/panes/exceptions/ExceptionRowDelegate.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace corvane {

ExceptionListView::ExceptionListView(const Workspace& workspace, QWidget* parent)
    : QListView(parent),
      model_(new ExceptionListModel(workspace, this)),
      delegate_(new ExceptionRowDelegate(*model_, this)) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The card it sits on shows through.
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  viewport()->setCursor(Qt::PointingHandCursor);
  setAccessibleName(QStringLiteral("Per-App Custom Profiles"));
  setModel(model_);
  setItemDelegate(delegate_);
  // These three signals cover the changes of row count that setExceptions can cause; a plain
  // dataChanged keeps the height.
  connect(model_, &QAbstractItemModel::rowsInserted, this, &ExceptionListView::fitHeight);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &ExceptionListView::fitHeight);
  connect(model_, &QAbstractItemModel::modelReset, this, &ExceptionListView::fitHeight);
  // The model starts empty and has sent no signal yet, so the first height of 0 is set here.
  fitHeight();
}

ExceptionListView::~ExceptionListView() = default;

void ExceptionListView::setExceptions(std::shared_ptr<const std::vector<AppException>> list) {
  // A model reset clears Qt's selection model, so the selected row has to be put back afterwards.
  model_->setExceptions(std::move(list));
  syncSelectionModel();
}

void ExceptionListView::setSelectedException(const std::optional<QUuid>& id, std::optional<Spring> spring) {
  model_->setSelected(id, spring);
  syncSelectionModel();
}

void ExceptionListView::syncSelectionModel() {
  // Kept in step for assistive technologies, which read the selected row from it.
  const int row = model_->selected() ? model_->rowOf(*model_->selected()) : -1;
  // The model can hold a selected id that is not in the list; no row is then reported as selected.
  if (row < 0) {
    if (selectionModel()->hasSelection()) selectionModel()->clearSelection();
  } else if (!selectionModel()->isRowSelected(row)) {
    selectionModel()->select(model_->index(row), QItemSelectionModel::ClearAndSelect);
  }
}

void ExceptionListView::fitHeight() {
  // The spacing under the last row is not part of the list.
  const int rows = model_->rowCount();
  // Three rows take three pitches less one spacing. Zero rows need their own case, as the formula
  // would give a negative height.
  setFixedHeight(rows == 0 ? 0 : rows * ExceptionRowDelegate::rowPitch - ExceptionRowDelegate::rowSpacing);
}

int ExceptionListView::count() const {
  return model_->rowCount();
}

const AppException& ExceptionListView::exceptionAt(int row) const {
  return model_->exceptionAt(row);
}

bool ExceptionListView::isSelectedAt(int row) const {
  return model_->isSelectedAt(row);
}

qreal ExceptionListView::highlightAt(int row) const {
  return model_->highlightAt(row);
}

SpringAnimation* ExceptionListView::highlightAnimation(const QUuid& id) const {
  return model_->highlightAnimation(id);
}

bool ExceptionListView::isLitAt(int row, OverrideCategory category) const {
  return model_->exceptionAt(row).activeOverrideCategories().contains(category);
}

bool ExceptionListView::hasAppIconAt(int row) const {
  // This goes through the model's icon cache, so asking about a row loads its icon.
  return !model_->iconAt(row).isNull();
}

QRect ExceptionListView::rowRect(int row) const {
  // The same plate and button rectangles decide the hits in the mouse handlers, so both must come
  // from the delegate's functions.
  return ExceptionRowDelegate::plate(visualRect(model_->index(row)));
}

QRect ExceptionListView::deleteButtonRect(int row) const {
  return ExceptionRowDelegate::deleteButton(visualRect(model_->index(row)));
}

QSize ExceptionListView::sizeHint() const {
  return {420, height()};
}

QSize ExceptionListView::minimumSizeHint() const {
  return {260, height()};
}

void ExceptionListView::scrollTo(const QModelIndex& index, ScrollHint) {
  // Never scrolled inside: the pane around it does the scrolling, for the keyboard only (a
  // clicked row stays where it was).
  if (index.isValid() && !pressedId_) emit rowToShow(ExceptionRowDelegate::plate(visualRect(index)));
}

QItemSelectionModel::SelectionFlags ExceptionListView::selectionCommand(const QModelIndex&,
                                                                        const QEvent*) const {
  // Keeps setCurrentIndex from selecting as well, so the current row can move without opening
  // another exception.
  return QItemSelectionModel::NoUpdate;
}

QModelIndex ExceptionListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MovePageUp && action != MovePageDown) return QListView::moveCursor(action, modifiers);
  // A page is what the pane around shows, not this view's whole height.
  int page = 1;
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
      // One row less than fits, so a row stays in sight across the jump: a pane five rows high
      // moves by four. Without a scroll area above, the step stays 1.
      page = std::max(1, area->viewport()->height() / ExceptionRowDelegate::rowPitch - 1);
      break;
    }
  const int current = currentIndex().isValid() ? currentIndex().row() : 0;
  // From row 2, a page of four upwards gives -2, held at 0. The bounds need at least one row,
  // which keyPressEvent checks before it calls this.
  const int target = std::clamp(current + (action == MovePageDown ? page : -page), 0, model_->rowCount() - 1);
  return model_->index(target);
}

void ExceptionListView::setDeletePressed(bool pressed) {
  // A row of -1 means that no delete button is drawn pressed, also when the pressed exception has
  // left the list.
  const int row = pressed && pressedId_ ? model_->rowOf(*pressedId_) : -1;
  delegate_->setPressedDeleteRow(row);
  viewport()->update();
}

void ExceptionListView::mousePressEvent(QMouseEvent* event) {
  delegate_->setShowsFocus(false);
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  // The gap between two plates belongs to a row's cell but does not count as a press on it.
  if (!index.isValid() || !ExceptionRowDelegate::plate(visualRect(index)).contains(pos)) {
    pressedId_.reset();
    return;
  }
  // Kept as an id because the list may change while the button is down: if a row above goes, row 3
  // becomes row 2 and is still found. It must be set before setCurrentIndex, whose scrollTo call
  // stays silent only while pressedId_ is set.
  pressedId_ = model_->exceptionAt(index.row()).id;
  pressedOnDelete_ = ExceptionRowDelegate::deleteButton(visualRect(index)).contains(pos);
  if (pressedOnDelete_)
    setDeletePressed(true);
  else
    setCurrentIndex(index);
}

void ExceptionListView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedId_ || !pressedOnDelete_) return;
  // Like a button: drawn down only while the pointer is still over it.
  const int row = model_->rowOf(*pressedId_);
  setDeletePressed(row >= 0 && deleteButtonRect(row).contains(event->position().toPoint()));
}

void ExceptionListView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressedId_) return;
  // Copied out first, as the press is cleared before a signal is sent and slots then see no press
  // pending.
  const QUuid id = *pressedId_;
  const bool onDelete = pressedOnDelete_;
  pressedId_.reset();
  setDeletePressed(false);
  const int row = model_->rowOf(id);
  if (row < 0) return;
  const QPoint pos = event->position().toPoint();
  if (onDelete) {
    // The release must land where the press began. Pressing the button and letting go beside it
    // does nothing, nor does pressing the row and letting go on its button.
    if (deleteButtonRect(row).contains(pos)) emit deleteRequested(id);
  } else if (rowRect(row).contains(pos) && !deleteButtonRect(row).contains(pos)) {
    emit rowClicked(id);
  }
}

void ExceptionListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click is a click of its own, as on a button.
  mousePressEvent(event);
}

void ExceptionListView::keyPressEvent(QKeyEvent* event) {
  delegate_->setShowsFocus(true);
  const QModelIndex current = currentIndex();
  // The Enter key of the number pad carries KeypadModifier, which must not make it count as a
  // modified key.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (current.isValid() && plain) {
    switch (event->key()) {
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        emit rowClicked(model_->exceptionAt(current.row()).id);
        return;
      case Qt::Key_Delete:
      case Qt::Key_Backspace:
        emit deleteRequested(model_->exceptionAt(current.row()).id);
        return;
      default:
        break;
    }
  }
  // Moved here rather than by the base class, which would not move the current row without
  // also selecting it.
  std::optional<CursorAction> action;
  switch (event->key()) {
    case Qt::Key_Up:
      action = MoveUp;
      break;
    case Qt::Key_Down:
      action = MoveDown;
      break;
    case Qt::Key_Home:
      action = MoveHome;
      break;
    case Qt::Key_End:
      action = MoveEnd;
      break;
    case Qt::Key_PageUp:
      action = MovePageUp;
      break;
    case Qt::Key_PageDown:
      action = MovePageDown;
      break;
    default:
      break;
  }
  if (action && plain && model_->rowCount() > 0) {
    // The modified forms of these keys skip this branch and go to the base class.
    if (const QModelIndex next = moveCursor(*action, event->modifiers()); next.isValid())
      setCurrentIndex(next);
    viewport()->update();
    return;
  }
  QListView::keyPressEvent(event);
  viewport()->update();
}

void ExceptionListView::updateGeometries() {
  // The base class sets the scroll range, so it has to run before the range is emptied.
  QListView::updateGeometries();
  // The spacing under the last row would leave a few pixels to scroll inside.
  verticalScrollBar()->setRange(0, 0);
}

void ExceptionListView::wheelEvent(QWheelEvent* event) {
  // For the pane around it.
  event->ignore();
}

void ExceptionListView::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // The focus mark shows when focus arrives by keyboard. After a click it stays hidden until the
  // next key press, which turns it on in keyPressEvent.
  delegate_->setShowsFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::ShortcutFocusReason);
  QListView::focusInEvent(event);
  viewport()->update();
}

void ExceptionListView::focusOutEvent(QFocusEvent* event) {
  QListView::focusOutEvent(event);
  viewport()->update();
}

}  // namespace corvane
