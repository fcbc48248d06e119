#pragma once

#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QWidget>

class QVariantAnimation;

namespace corvane {

// A button drawn as one piece: an optional leading symbol (or a spinner while busy), its text
// and an optional trailing symbol, centred on a fill. The first-run screen, the repair sheet and
// the tutorial build their buttons from it.
class FilledButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Fill {
    none,
    accentGradient,  // SmoothTheme's accent gradient
    color,           // `fillColor`
    colorGradient,   // `fillColor` to the same at 85 %, top-left to bottom-right
    control,         // SmoothTheme's control background (adapts to the appearance)
  };
  enum class Ink { primary, secondary, tertiary, custom };

  struct Look {
    Fill fill = Fill::none;
    QColor fillColor;
    Ink ink = Ink::primary;
    QColor inkColor;   // Ink::custom
    qreal radius = 8;  // negative: a capsule
    qreal padX = 0;
    qreal padY = 0;
    qreal textSize = 12;
    QFont::Weight textWeight = QFont::Normal;
    qreal symbolSize = 12;
    qreal spacing = 6;
    QColor shadowColor;  // invalid: no shadow
    qreal shadowRadius = 0;
    QPointF shadowOffset;
    bool fillsWidth = false;  // takes the width offered (up to its maximum)
  };

  FilledButton(const QString& symbol, const QString& text, Look look, QWidget* parent = nullptr);

  void setContent(const QString& symbol, const QString& text);
  void setTrailingSymbol(const QString& symbol);
  void setLook(const Look& look);
  // A spinner replaces the leading symbol.
  void setBusy(bool busy);
  // Drawn at this opacity while disabled.
  void setDisabledOpacity(qreal opacity) { disabledOpacity_ = opacity; }

  QString symbol() const { return symbol_; }
  QString trailingSymbol() const { return trailing_; }
  bool isBusy() const { return busy_; }
  const Look& look() const { return look_; }
  QColor ink() const;
  qreal drawnOpacity() const { return isEnabled() ? 1.0 : disabledOpacity_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int margin() const;

  QString symbol_;
  QString trailing_;
  Look look_;
  bool busy_ = false;
  qreal disabledOpacity_ = 0.45;
  qreal spin_ = 0;
  QVariantAnimation* spinner_ = nullptr;
};

// A rounded card behind its children: a fill (a colour, the translucent material, or a tint of
// the label colour at some opacity, which on a dark window is white) and an optional outline.
class RoundedPanel : public QWidget {
  Q_OBJECT
 public:
  enum class Fill { none, color, material, tint };

  explicit RoundedPanel(qreal radius, QWidget* parent = nullptr);

  void setFill(Fill fill, qreal opacity = 1, const QColor& color = {});
  void setOutline(const QColor& color, qreal width = 1);
  // The outline in the label colour's tint (white on a dark window) at this opacity.
  void setOutlineTint(qreal opacity);
  QColor fillColor() const;
  QColor outlineColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_;
  Fill fill_ = Fill::none;
  qreal opacity_ = 1;
  QColor color_;
  QColor outline_;
  qreal outlineTint_ = 0;
  qreal outlineWidth_ = 1;
};

// A plain-text label in a theme style, at a size and weight of the system font.
ThemedLabel* makeLabel(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                       QWidget* parent, qreal tracking = 0);

// A label whose text marks bold runs with double asterisks ("Click **Grant** below."); the rest
// is escaped, so only the markers become markup.
ThemedLabel* makeEmphasisLabel(const QString& text, qreal size, ThemedLabel::Style style, QWidget* parent);
QString emphasisToHtml(const QString& text);

// A hairline in the separator colour at the given opacity.
QWidget* makeDivider(qreal opacity, QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

// `color` at `alpha` of its own opacity.
// The label colour's tint at an opacity: white on a dark window, black on a light one (where
// white would vanish).
QColor labelTint(const QWidget* widget, qreal opacity);

}  // namespace corvane
