#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace corvane {

// The small buttons of the updates and support sub-tabs.
namespace GeneralPaneButtons {

// A small push button: an optional symbol beside its title (shown as it is, "&" included).
QPushButton* small(const QString& symbol, const QString& title, qreal textSize, QFont::Weight weight,
                   QWidget* parent);
// Turns the button into the filled one that stands for the row's main action, in `tint`.
void makeProminent(QPushButton* button, const QColor& tint);

}  // namespace GeneralPaneButtons
}  // namespace corvane
