#pragma once

#include "ui/ThemedLabel.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace corvane {

// The small buttons and texts of the updates and support sub-tabs.
namespace GeneralPaneControls {

// A small push button: an optional symbol beside its title (shown as it is, "&" included).
QPushButton* small(const QString& symbol, const QString& title, qreal textSize, QFont::Weight weight,
                   QWidget* parent);
// Turns the button into the filled one that stands for the row's main action, in `tint`.
void makeProminent(QPushButton* button, const QColor& tint);

// A label of fixed or outside text, always shown as plain text.
ThemedLabel* text(const QString& text, ThemedLabel::Style style, qreal size, QFont::Weight weight, QWidget* parent);
// The system font's monospaced cousin, for versions and IDs.
QFont monospaced(qreal size, QFont::Weight weight);

}  // namespace GeneralPaneControls
}  // namespace corvane
