/*
 * Converts snap fractions from their stored number and to their texts, and steps through them in a
 * cycle. Reading back relies on rawValue() producing the same doubles each time, and next() and
 * previous() undo each other.
 */
#include "model/SnapFraction.h"

namespace corvane {

std::optional<SnapFraction> snapFractionFromRawValue(double raw) {
  for (SnapFraction fraction : kAllSnapFractions) {
    // Exact comparison works because the stored number came from the same expression: 1.0 / 3.0
    // matches oneThird, while a rounded 0.333 matches nothing. NaN equals nothing and gives no
    // value.
    if (raw == rawValue(fraction)) return fraction;
  }
  return std::nullopt;
}

QString toString(SnapFraction fraction) {
  switch (fraction) {
    case SnapFraction::oneThird:
      return QStringLiteral("oneThird");
    case SnapFraction::half:
      return QStringLiteral("half");
    case SnapFraction::twoThirds:
      return QStringLiteral("twoThirds");
  }
  return {};
}

// These are the short forms for display; toString() gives the enumerator's name instead.
QString displayTitle(SnapFraction fraction) {
  switch (fraction) {
    case SnapFraction::oneThird:
      return QStringLiteral("1/3");
    case SnapFraction::half:
      return QStringLiteral("1/2");
    case SnapFraction::twoThirds:
      return QStringLiteral("2/3");
  }
  return {};
}

// Grows the share step by step, 1/3 to 1/2 to 2/3, then starts again at 1/3.
SnapFraction next(SnapFraction fraction) {
  switch (fraction) {
    case SnapFraction::oneThird:
      return SnapFraction::half;
    case SnapFraction::half:
      return SnapFraction::twoThirds;
    case SnapFraction::twoThirds:
      return SnapFraction::oneThird;
  }
  // A value outside the enumeration lands on half, the same fallback rawValue() uses.
  return SnapFraction::half;
}

// Runs the cycle the other way: 2/3 to 1/2 to 1/3, then back to 2/3.
SnapFraction previous(SnapFraction fraction) {
  switch (fraction) {
    case SnapFraction::oneThird:
      return SnapFraction::twoThirds;
    case SnapFraction::half:
      return SnapFraction::oneThird;
    case SnapFraction::twoThirds:
      return SnapFraction::half;
  }
  return SnapFraction::half;
}

}  // namespace corvane
