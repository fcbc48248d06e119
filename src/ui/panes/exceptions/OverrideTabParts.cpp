/*
 * Builds labels, buttons and layouts with fixed looks, so that tabs using them match. Each widget
 * is created under the parent passed in, which owns it; the returned pointers are for placing and
 * connecting only. mappingList() combines several of these pieces into a header row and an empty
 * list, and no click is connected here.
 */
#include "ui/panes/exceptions/OverrideTabParts.h"

#include "ui/SmoothTheme.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane::OverrideTabParts {

ThemedLabel* title(const QString& text, QWidget* parent) {
  // Qualified because the parameter named text hides the function of that name.
  return OverrideTabParts::text(text, 11.5, QFont::DemiBold, ThemedLabel::Style::primary, parent);
}

ThemedLabel* text(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                  QWidget* parent) {
  auto* label = new ThemedLabel(text, style, parent);
  label->setFont(SmoothTheme::font(size, weight));
  return label;
}

PlainSymbolButton* addMappingButton(QWidget* parent) {
  PlainSymbolButton::Look look;
  look.symbolSize = 11;
  look.symbolColor = SmoothTheme::green();
  look.textSize = 11;
  look.textWeight = QFont::DemiBold;
  look.spacing = 4;
  look.padX = 8;
  look.padY = 4;
  look.background = PlainSymbolButton::Background::subtlePill;
  auto* button =
      new PlainSymbolButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Add Mapping"), look, parent);
  button->setObjectName(QStringLiteral("addMapping"));
  return button;
}

PlainSymbolButton* resetToGlobalButton(QWidget* parent) {
  PlainSymbolButton::Look look;
  look.textSize = 10.5;
  look.textWeight = QFont::DemiBold;
  look.textColor = SmoothTheme::withAlpha(SmoothTheme::red(), 0.85);
  auto* button = new PlainSymbolButton(QString(), QStringLiteral("Reset to Global"), look, parent);
  button->setObjectName(QStringLiteral("resetToGlobal"));
  return button;
}

// Looks like the pill OverrideSwitchRow builds for itself, but is named "override" where that one
// is "overridePill", so a search by object name must use the matching one.
PlainSymbolButton* overridePill(QWidget* parent) {
  PlainSymbolButton::Look look;
  look.textSize = 10;
  look.textWeight = QFont::Medium;
  look.textColor = SmoothTheme::accent();
  look.padX = 8;
  look.padY = 3;
  look.background = PlainSymbolButton::Background::tintedCapsule;
  auto* button = new PlainSymbolButton(QString(), QStringLiteral("Override"), look, parent);
  button->setObjectName(QStringLiteral("override"));
  return button;
}

// Named "reset", while OverrideResetButton uses "overrideReset" and also sets a pointing-hand
// cursor.
PlainSymbolButton* resetButton(QWidget* parent) {
  PlainSymbolButton::Look look;
  look.textSize = 10;
  look.textWeight = QFont::Normal;
  look.textColor = SmoothTheme::accent();
  auto* button = new PlainSymbolButton(QString(), QStringLiteral("Reset"), look, parent);
  button->setObjectName(QStringLiteral("reset"));
  return button;
}

QBoxLayout* column(QWidget* tab, int spacing) {
  // Passing the tab installs the layout on it. Qt accepts one layout per widget, so call this once
  // for a tab.
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

MappingList mappingList(QBoxLayout* column, const QString& titleText, QWidget* tab) {
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  // The parameter is called titleText because one called title would hide the function used here.
  header->addWidget(title(titleText, tab));
  header->addStretch(1);
  // Braces evaluate left to right, so the widgets are created in this order. The row layout starts
  // as null because it needs the list widget made in the same initialiser.
  MappingList parts{addMappingButton(tab), resetToGlobalButton(tab), new QWidget(tab), nullptr};
  header->addWidget(parts.add);
  header->addWidget(parts.reset);
  column->addLayout(header);
  // The rows get a widget of their own, so a tab can hide the whole list and keep the header.
  parts.rows = new QVBoxLayout(parts.list);
  parts.rows->setContentsMargins(0, 0, 0, 0);
  parts.rows->setSpacing(6);
  column->addWidget(parts.list);
  return parts;
}

}  // namespace corvane::OverrideTabParts
