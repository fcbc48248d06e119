#pragma once

#include <QAbstractButton>
#include <QColor>

namespace corvane {

// A capsule button of a symbol and a short text, drawn in one of the header's looks.
class PillButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Look {
    tinted,    // accent text on a faint accent capsule (the tutorial button)
    gradient,  // white text on the accent gradient with a glow (the master switch, on)
    material,  // secondary text on a thin translucent capsule (the master switch, off)
  };

  struct Metrics {
    qreal symbolSize;
    QFont::Weight symbolWeight;
    qreal textSize;
    QFont::Weight textWeight;
    qreal tracking;
    qreal spacing;
    qreal padX;
    qreal padY;
  };

  PillButton(const QString& symbol, const QString& text, Look look, Metrics metrics,
             QWidget* parent = nullptr);

  void setContent(const QString& symbol, const QString& text, Look look);
  QString symbol() const { return symbol_; }
  Look look() const { return look_; }
  QColor foreground() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  Look look_;
  Metrics metrics_;
};

}  // namespace corvane
