/*
 * Makes the small buttons, plain-text labels and monospaced fonts, all with fonts from
 * SmoothTheme. A button is first made by small(), which stores its symbol's name as a property;
 * makeProminent() can then restyle it and draws the symbol again from that name.
 */
#include "ui/panes/general/GeneralPaneControls.h"

#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QPushButton>

namespace corvane::GeneralPaneControls {

QPushButton* small(const QString& symbol, const QString& title, qreal textSize, QFont::Weight weight,
                   QWidget* parent) {
  // QPushButton reads "&" as a shortcut mark, so the shown title goes through ActionText::literal,
  // while the accessible name takes the title as given.
  auto* button = new QPushButton(ActionText::literal(title), parent);
  button->setAccessibleName(title);
  button->setProperty("symbolName", symbol);
  if (!symbol.isEmpty()) {
    button->setIcon(SymbolIcons::icon(symbol, SmoothTheme::accent()));
    button->setIconSize(QSize(12, 12));
  }
  button->setFont(SmoothTheme::font(textSize, weight));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

void makeProminent(QPushButton* button, const QColor& tint) {
  // The symbol is redrawn in white on the filled button.
  const QString symbol = button->property("symbolName").toString();
  // A button without the property, or with an empty one, keeps the icon it has.
  if (!symbol.isEmpty()) button->setIcon(SymbolIcons::icon(symbol, Qt::white));
  // The disabled colour is written as HexArgb because the plain name() leaves out the alpha.
  button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 5px;"
                                       " padding: 4px 10px; }"
                                       "QPushButton:hover { background: %2; } QPushButton:pressed { background: %3; }"
                                       "QPushButton:disabled { background: %4; }")
                            .arg(tint.name(), tint.lighter(110).name(), tint.darker(115).name(),
                                 SmoothTheme::withAlpha(tint, 0.4).name(QColor::HexArgb)));
}

ThemedLabel* text(const QString& text, ThemedLabel::Style style, qreal size, QFont::Weight weight, QWidget* parent) {
  auto* label = new ThemedLabel(text, style, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(SmoothTheme::font(size, weight));
  return label;
}

QFont monospaced(qreal size, QFont::Weight weight) {
  QFont font = SmoothTheme::font(size, weight);
  // The style hint guides the font matching when no family called "monospace" is found.
  font.setStyleHint(QFont::Monospace);
  font.setFamily(QStringLiteral("monospace"));
  return font;
}

}  // namespace corvane::GeneralPaneControls
