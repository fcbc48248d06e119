#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace corvane {

// A rounded box behind a group of the updates and support sub-tabs: a faint fill, optionally
// outlined. Without a colour, fill and outline follow the appearance (white in dark, black in
// light).
class TintedBox : public QWidget {
 public:
  struct Look {
    qreal radius = 8;
    std::optional<QColor> fill = std::nullopt;     // none: white at 4 % (dark) or black at 3 % (light)
    bool outlined = false;
    std::optional<QColor> outline = std::nullopt;  // none: white or black at 6 %
    qreal outlineWidth = 1;
  };

  explicit TintedBox(Look look, QWidget* parent = nullptr) : QWidget(parent), look_(look) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
};

}  // namespace corvane
