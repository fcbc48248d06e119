/*
 * Turns an inspector tab into its button label and symbol name through two switches that name all
 * five enumerators and have no default, so a compiler that warns about unhandled enumerators
 * points here when a tab is added.
 */
#include "ui/panes/exceptions/InspectorTab.h"

namespace corvane {

QString toString(InspectorTab tab) {
  switch (tab) {
    case InspectorTab::scroll:
      return QStringLiteral("Scroll");
    case InspectorTab::cursor:
      return QStringLiteral("Cursor");
    case InspectorTab::buttons:
      return QStringLiteral("Buttons");
    case InspectorTab::radialMenu:
      return QStringLiteral("Radial Menu");
    case InspectorTab::keyboard:
      return QStringLiteral("Keyboard");
  }
  // Reached only by a value outside the enumeration, such as a cast integer, which yields a null
  // QString.
  return {};
}

QString symbolName(InspectorTab tab) {
  switch (tab) {
    case InspectorTab::scroll:
      return QStringLiteral("scroll");
    case InspectorTab::cursor:
      return QStringLiteral("cursorarrow.motionlines");
    case InspectorTab::buttons:
      return QStringLiteral("button.programmable");
    case InspectorTab::radialMenu:
      return QStringLiteral("circle.grid.cross.fill");
    case InspectorTab::keyboard:
      return QStringLiteral("keyboard");
  }
  return {};
}

}  // namespace corvane
