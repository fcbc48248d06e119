#pragma once

#include "model/AppException.h"

#include <QAbstractItemDelegate>

namespace corvane {

class ExceptionListModel;

// Paints one application of the exceptions list: its icon (or the "app.fill" symbol), name and
// bundle identifier (elided, the whole of both in the tooltip), the strip of override categories
// (lit while any field of the category is set), the selection glyph cross-fading with the row's
// highlight, and the delete button ("Delete" in its tooltip). Rows are a fixed height apart.
class ExceptionRowDelegate : public QAbstractItemDelegate {
  Q_OBJECT
 public:
  static constexpr int rowHeight = 46;
  static constexpr int rowSpacing = 6;
  static constexpr int rowPitch = rowHeight + rowSpacing;

  explicit ExceptionRowDelegate(const ExceptionListModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Within the rectangle the view gives a row: the row's plate, and its delete button.
  static QRect plate(const QRect& item);
  static QRect deleteButton(const QRect& item);
  // Where the name and the bundle identifier are drawn.
  static QRectF nameBox(const QRect& item);
  static QRectF identifierBox(const QRect& item);
  // Whether the row's name or identifier does not fit and is shown elided.
  static bool elides(const AppException& exception, const QRect& item);

  // The row whose delete button is held down (drawn pressed), -1 for none.
  void setPressedDeleteRow(int row) { pressedDeleteRow_ = row; }
  // Whether the current row shows the keyboard focus ring when the view has the focus.
  void setShowsFocus(bool shows) { showsFocus_ = shows; }

 private:
  const ExceptionListModel& model_;
  int pressedDeleteRow_ = -1;
  bool showsFocus_ = false;
};

}  // namespace corvane
