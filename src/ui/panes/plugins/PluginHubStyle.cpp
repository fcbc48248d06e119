/*
 * Makes the filled blue button by giving a plain QPushButton a style sheet in one of two sizes.
 */
#include "ui/panes/plugins/PluginHubStyle.h"

#include "ui/ActionText.h"

#include <QPushButton>

namespace corvane::PluginHubStyle {

QPushButton* prominentButton(const QString& text, QWidget* parent, bool small) {
  auto* button = new QPushButton(ActionText::literal(text), parent);
  // In a dialog an auto-default button can be pressed by Enter from another field; this one has to
  // be chosen.
  button->setAutoDefault(false);
  button->setCursor(Qt::PointingHandCursor);
  // %1 to %4 are corner radius, vertical padding, horizontal padding and font size; small gives 5,
  // 3, 10 and 11 pixels.
  button->setStyleSheet(QStringLiteral(
      "QPushButton { background: rgb(20, 133, 255); color: white; border: none; border-radius: %1px;"
      " padding: %2px %3px; font-weight: 600; font-size: %4px; }"
      "QPushButton:pressed { background: rgb(16, 110, 214); }"
      "QPushButton:disabled { background: rgba(20, 133, 255, 90); color: rgba(255, 255, 255, 150); }")
                            .arg(small ? 5 : 6)
                            .arg(small ? 3 : 5)
                            .arg(small ? 10 : 14)
                            .arg(small ? 11 : 13));
  return button;
}

}  // namespace corvane::PluginHubStyle
