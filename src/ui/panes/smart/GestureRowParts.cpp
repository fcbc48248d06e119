/*
 * Builds the layout pieces common to the gesture rows and sets the name's style by the enabled
 * state.
 */
#include "ui/panes/smart/GestureRowParts.h"

#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane::GestureRowParts {

QBoxLayout* frame(QWidget* row) {
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(8);
  return layout;
}

// Both labels start without text; the row sets it when it shows its value. They are children of
// the returned widget, so they live as long as it does, and the caller still has to place that
// widget in its layout.
QWidget* nameColumn(QWidget* row, int minWidth, ThemedLabel** name, ThemedLabel** detail) {
  auto* texts = new QWidget(row);
  texts->setMinimumWidth(minWidth);
  auto* column = new QVBoxLayout(texts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  *name = new ThemedLabel(QString(), ThemedLabel::Style::primary, texts);
  (*name)->setFont(SmoothTheme::font(11, QFont::DemiBold));
  column->addWidget(*name);
  *detail = new ThemedLabel(QString(), ThemedLabel::Style::secondary, texts);
  (*detail)->setFont(SmoothTheme::font(9));
  column->addWidget(*detail);
  return texts;
}

void styleName(ThemedLabel* name, bool isEnabled) {
  name->setStyle(isEnabled ? ThemedLabel::Style::primary : ThemedLabel::Style::secondary);
}

}  // namespace corvane::GestureRowParts
