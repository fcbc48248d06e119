/*
 * Maps each demo content mode to its title, symbol and scroll range; a value outside the
 * enumeration gets the ruler's answer from the return after each switch.
 */
#include "ui/panes/scroll/PlaygroundContentMode.h"

namespace corvane {

QString toString(PlaygroundContentMode mode) {
  // There is no default case, so a compiler that checks enum switches can point out a newly added
  // mode here.
  switch (mode) {
    case PlaygroundContentMode::ruler:
      return QStringLiteral("Ruler");
    case PlaygroundContentMode::code:
      return QStringLiteral("Code");
    case PlaygroundContentMode::feed:
      return QStringLiteral("Feed");
  }
  return QStringLiteral("Ruler");
}

QString systemImage(PlaygroundContentMode mode) {
  switch (mode) {
    case PlaygroundContentMode::ruler:
      return QStringLiteral("ruler");
    case PlaygroundContentMode::code:
      return QStringLiteral("chevron.left.forwardslash.chevron.right");
    case PlaygroundContentMode::feed:
      return QStringLiteral("newspaper");
  }
  return QStringLiteral("ruler");
}

// These are fixed numbers, not derived from the content views' height(), so a change to a view's
// length does not move its limit.
double maxOffsetY(PlaygroundContentMode mode) {
  switch (mode) {
    case PlaygroundContentMode::ruler:
      return 600;
    case PlaygroundContentMode::code:
      return 360;
    case PlaygroundContentMode::feed:
      return 220;
  }
  return 600;
}

}  // namespace corvane
