#pragma once

#include <QString>

namespace corvane {

// Names of the shared theme's accent colours. The model may not reach the
// theme itself; views turn a name into its colour (SmoothTheme::accent() …).
enum class ThemeColor { accent, accentSecondary, cyan, teal, green, purple };

inline QString toString(ThemeColor color) {
  switch (color) {
    case ThemeColor::accent:
      return QStringLiteral("accent");
    case ThemeColor::accentSecondary:
      return QStringLiteral("accentSecondary");
    case ThemeColor::cyan:
      return QStringLiteral("cyan");
    case ThemeColor::teal:
      return QStringLiteral("teal");
    case ThemeColor::green:
      return QStringLiteral("green");
    case ThemeColor::purple:
      return QStringLiteral("purple");
  }
  return {};
}

}  // namespace corvane
