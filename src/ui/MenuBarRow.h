#pragma once

#include <QAbstractButton>
#include <QColor>

class QHBoxLayout;

namespace corvane {

class SymbolLabel;
class ThemedLabel;

// The shared look of the menu-bar rows: leading symbol, title, a spacer and a trailing element,
// padded 14 px left and right and 6 px top and bottom, over a rounded hover highlight inset 4 px
// from each side. The whole row takes clicks and hover.
class MenuBarRow : public QAbstractButton {
  Q_OBJECT
 public:
  MenuBarRow(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

  QString title() const;
  QString systemImage() const;
  bool isHovered() const { return hovered_; }
  // Sets the hover state at once, without animation (the pointer's enter and leave call it).
  void setHovered(bool hovered);
  // The highlight's fill while hovered.
  virtual QColor hoverColor() const;
  // The rectangle the highlight fills.
  QRectF highlightRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void addTrailing(QWidget* widget);
  SymbolLabel* icon() const { return icon_; }
  ThemedLabel* titleLabel() const { return title_; }
  bool isDarkAppearance() const;

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // A hidden popup gets no leave event, so the highlight would show again on the next opening.
  void hideEvent(QHideEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  QHBoxLayout* row_;
  SymbolLabel* icon_;
  ThemedLabel* title_;
  bool hovered_ = false;
};

}  // namespace corvane
