/*
 * Gives each override category its stored display text through a switch with no default, so a
 * compiler that checks enum switches can point out a missing case.
 */
#include "model/OverrideCategory.h"

namespace corvane {

QString toString(OverrideCategory category) {
  switch (category) {
    case OverrideCategory::scroll:
      return QStringLiteral("Scroll");
    case OverrideCategory::cursor:
      return QStringLiteral("Cursor");
    case OverrideCategory::buttons:
      return QStringLiteral("Buttons");
    case OverrideCategory::radialMenu:
      return QStringLiteral("Radial Menu");
    case OverrideCategory::keyboard:
      return QStringLiteral("Keyboard");
  }
  return {};
}

}  // namespace corvane
