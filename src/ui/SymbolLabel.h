#pragma once

#include <QColor>
#include <QWidget>

namespace corvane {

// Draws one symbol (SymbolIcons) at a point size in a colour; an invalid colour follows the
// widget's text colour.
class SymbolLabel : public QWidget {
  Q_OBJECT
 public:
  explicit SymbolLabel(const QString& symbol, qreal size, const QColor& color = {},
                       QWidget* parent = nullptr);
  void setSymbol(const QString& symbol);
  void setColor(const QColor& color);
  void setSymbolSize(qreal size);
  QString symbol() const { return symbol_; }
  QColor color() const { return color_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal size_;
  QColor color_;
};

}  // namespace corvane
