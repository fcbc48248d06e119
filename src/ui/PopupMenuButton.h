#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

class QMenu;

namespace corvane {

// A button whose face names the current choice (an optional leading symbol, the text cut at the
// end, the up-down chevron at the trailing edge) and whose click opens a menu of the choices. The
// menu is filled by the builder each time it is about to show, never before: a list of many such
// buttons builds no menu until one is opened, and an open builds it once. The menu itself is made
// on first use too.
class PopupMenuButton : public QAbstractButton {
  Q_OBJECT
 public:
  using MenuBuilder = std::function<void(QMenu& menu)>;

  explicit PopupMenuButton(QWidget* parent = nullptr);

  void setMenuBuilder(MenuBuilder builder) { builder_ = std::move(builder); }
  QMenu* menu() const;
  // A style sheet the menu gets when it is made.
  void setMenuStyleSheet(const QString& styleSheet) { menuStyleSheet_ = styleSheet; }
  // Opens the menu under the button; a click does the same.
  void showMenu();

  // The face.
  void setSymbol(const QString& symbol);
  QString symbol() const { return symbol_; }
  void setSymbolStyle(qreal size, const QColor& color, qreal boxWidth);
  void setTextFont(const QFont& font);
  QFont textFont() const { return font_; }
  // An invalid colour is the primary text colour.
  void setTextColor(const QColor& color);
  void setPadding(qreal horizontal, qreal vertical);
  void setSpacing(qreal spacing) { spacing_ = spacing; }
  // The face's text is a button label: set it with every "&" doubled (ActionText::literal).
  // label() is the text as the face shows it, shownText() the same cut at the current width
  // (with an ellipsis when too long).
  QString label() const;
  QString shownText() const;
  bool isHovered() const { return hovered_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // The face's background; the default is the adaptive control background, radius 6.
  virtual void paintBackground(QPainter& painter, const QRectF& rect);
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  QRectF textRect() const;

  mutable QMenu* menu_ = nullptr;
  QString menuStyleSheet_;
  MenuBuilder builder_;
  QString symbol_;
  qreal symbolSize_ = 10;
  QColor symbolColor_;
  qreal symbolBox_ = 14;
  QFont font_;
  QColor textColor_;
  qreal padX_ = 8;
  qreal padY_ = 5;
  qreal spacing_ = 5;
  bool hovered_ = false;
};

}  // namespace corvane
