#pragma once

#include <QString>

namespace corvane {

// The value and inherit texts of the per-app override rows.
namespace OverrideTexts {

// Two decimals and an "x": 1.0 reads 1.00x.
QString multiplier(double value);
// Rounded to a whole number.
QString whole(double value);
// The integer part (truncated toward zero); a value that is not finite or lies outside the
// integer range, which only outside edits of the stored settings can produce, is shown as printf
// "%g" prints it instead of being converted.
QString integerPart(double value);
// "Inheriting (" + text + ")".
QString inheriting(const QString& text);
// A scroll duration, counted in display frames like the global setting: "16 frames".
QString frames(double value);
QString inheritedFrames(double value);

}  // namespace OverrideTexts

}  // namespace corvane
