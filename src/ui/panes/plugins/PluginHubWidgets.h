#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;

namespace corvane {

class ThemedLabel;

// A rounded square on the accent gradient with a white symbol: the face of a plugin.
class PluginIconTile : public QWidget {
  Q_OBJECT
 public:
  PluginIconTile(const QString& symbol, int side, qreal cornerRadius, qreal symbolSize, QWidget* parent = nullptr);
  QString symbol() const { return symbol_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal radius_;
  qreal symbolSize_;
};

// A rounded plate filled with one colour at an opacity (the verdict panels, badges and chips).
// Lay content out in it as in any widget.
class TintedPlate : public QWidget {
  Q_OBJECT
 public:
  TintedPlate(const QColor& color, qreal alpha, qreal cornerRadius, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
  qreal alpha_;
  qreal radius_;
};

// A short text on a plate of its own colour: the shortcut chips and the target badge. The text
// comes from documents and is plain.
class TextChip : public TintedPlate {
  Q_OBJECT
 public:
  TextChip(const QString& symbol, const QString& text, const QColor& color, qreal alpha, const QFont& font,
           QWidget* parent = nullptr);
  QString text() const;

 private:
  ThemedLabel* label_;
};

}  // namespace corvane
