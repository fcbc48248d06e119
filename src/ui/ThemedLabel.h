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

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void applyColor();

  Style style_;
  QColor custom_;
  bool applying_ = false;
};

}  // namespace corvane
