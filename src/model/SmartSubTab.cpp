/*
 * Gives each sub-tab of the smart tab its shown title and its icon name. The two switches are
 * independent, so a new sub-tab needs a case in both, and its title also feeds qHash().
 */
#include "model/SmartSubTab.h"

namespace corvane {

QString toString(SmartSubTab subTab) {
  switch (subTab) {
    case SmartSubTab::windows:
      return QStringLiteral("Windows");
    case SmartSubTab::radialMenu:
      return QStringLiteral("Radial Menu");
    case SmartSubTab::gestures:
      return QStringLiteral("Gestures");
    case SmartSubTab::dropShelf:
      return QStringLiteral("Drop Shelf");
    case SmartSubTab::scrubbing:
      return QStringLiteral("Scrubbing");
  }
  // No enumerator gets here; a value cast from an unknown number yields a null string instead of
  // undefined behaviour.
  return {};
}

QString systemImage(SmartSubTab subTab) {
  switch (subTab) {
    case SmartSubTab::windows:
      return QStringLiteral("macwindow.on.rectangle");
    case SmartSubTab::radialMenu:
      return QStringLiteral("circle.grid.cross.fill");
    case SmartSubTab::gestures:
      return QStringLiteral("scribble.variable");
    case SmartSubTab::dropShelf:
      return QStringLiteral("tray.and.arrow.down.fill");
    case SmartSubTab::scrubbing:
      return QStringLiteral("dial.medium.fill");
  }
  // As with the title, an unlisted value gives a null icon name.
  return {};
}

}  // namespace corvane
