#pragma once

#include "ui/ThemedLabel.h"

#include <QString>

class QBoxLayout;
class QVBoxLayout;
class QWidget;

namespace corvane {

class PlainSymbolButton;

// The pieces the inspector's Buttons, Keyboard and Radial Menu tabs share: the section title,
// "Add Mapping", the red "Reset to Global", the "Override" pill and the accent "Reset". Each
// button carries its text as its object name's stem, so tests and the inspector find it.
namespace OverrideTabParts {

// A section title, 11.5 pt semibold.
ThemedLabel* title(const QString& text, QWidget* parent);
// A plain text in the system font.
ThemedLabel* text(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                  QWidget* parent);
// The green plus and "Add Mapping" on the quiet pill.
PlainSymbolButton* addMappingButton(QWidget* parent);
// "Reset to Global" in red, plain.
PlainSymbolButton* resetToGlobalButton(QWidget* parent);
// The accent "Override" capsule of an inheriting row.
PlainSymbolButton* overridePill(QWidget* parent);
// The accent "Reset" of an overriding row.
PlainSymbolButton* resetButton(QWidget* parent);
// A tab's column: no margins, the given spacing.
QBoxLayout* column(QWidget* tab, int spacing);

// A mapping list's title row ("Add Mapping", "Reset to Global") and the column its rows go in,
// appended to `column`. The tab connects the two buttons.
struct MappingList {
  PlainSymbolButton* add;
  PlainSymbolButton* reset;
  QWidget* list;
  QVBoxLayout* rows;
};
MappingList mappingList(QBoxLayout* column, const QString& title, QWidget* tab);

}  // namespace OverrideTabParts
}  // namespace corvane
