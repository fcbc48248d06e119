#pragma once

#include <QColor>
#include <QLabel>

namespace corvane {

// A plain-text label whose colour follows a theme style and the window's appearance, re-applied
// in place whenever the palette changes.
class ThemedLabel : public QLabel {
  Q_OBJECT
 public:
  enum class Style { primary, secondary, tertiary, accent, white, custom };

  explicit ThemedLabel(const QString& text, Style style = Style::primary, QWidget* parent = nullptr);
  void setStyle(Style style);
  // Switches to Style::custom with this colour.
  void setColor(const QColor& color);
  Style style() const { return style_; }
  QColor effectiveColor() const;
  // A one-line text that does not fit is cut with an ellipsis (the whole text in its tooltip),
  // so a long name never widens what holds it. Qt::ElideNone (the default) draws as QLabel does.
  void setElideMode(Qt::TextElideMode mode);
  Qt::TextElideMode elideMode() const { return elide_; }
  // The text as drawn: the elided form while eliding.
  QString shownText() const;

  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void applyColor();

  Style style_;
  QColor custom_;
  bool applying_ = false;
  Qt::TextElideMode elide_ = Qt::ElideNone;
};

}  // namespace corvane
