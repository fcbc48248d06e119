/*
 * Adds an action, an optional shortcut label and a destructive variant to the plain row. The
 * colour getters choose between red and the normal colours; the constructor applies the icon and
 * title colours once, while the base class asks for the hover colour at each paint.
 */
#include "ui/MenuBarRowButton.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

namespace corvane {
namespace {

QColor destructiveRed(float alpha) {
  QColor red = SmoothTheme::red();
  red.setAlphaF(alpha);
  return red;
}

}  // namespace

MenuBarRowButton::MenuBarRowButton(const QString& title, const QString& systemImage, const QColor& iconColor,
                                   const std::optional<QString>& shortcutText, bool isDestructive,
                                   std::function<void()> action, QWidget* parent)
    : MenuBarRow(title, systemImage, parent),
      destructive_(isDestructive),
      shortcut_(shortcutText),
      iconColor_(iconColor) {
  // The parameter hides the method of the same name, so this-> is needed to get the red of a
  // destructive row.
  icon()->setColor(this->iconColor());
  // Other rows keep the label's primary style.
  if (destructive_) titleLabel()->setColor(titleColor());
  if (shortcut_) {
    auto* shortcut = new ThemedLabel(*shortcut_, ThemedLabel::Style::tertiary, this);
    shortcut->setObjectName(QStringLiteral("shortcutText"));
    shortcut->setFont(SmoothTheme::font(10, QFont::Medium, 0, true));
    addTrailing(shortcut);
  }
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    // A row given an empty action ignores the click.
    if (action) action();
  });
}

QColor MenuBarRowButton::iconColor() const {
  return destructive_ ? destructiveRed(0.85f) : iconColor_;
}

QColor MenuBarRowButton::titleColor() const {
  return destructive_ ? destructiveRed(0.85f) : SmoothTheme::primaryText(isDarkAppearance());
}

QColor MenuBarRowButton::hoverColor() const {
  return destructive_ ? destructiveRed(0.12f) : MenuBarRow::hoverColor();
}

}  // namespace corvane
