/*
 * Turns a health status into text, either a sentence for the user or the bare name of its kind.
 * Both switches name each kind and have no default, so a compiler that checks enum switches can
 * point out a kind added later.
 */
#include "engine/AccessibilityHealthStatus.h"

namespace corvane {

QString AccessibilityHealthStatus::displayDescription() const {
  switch (kind_) {
    // The detector uses this kind both for a refused tap and for a permission lost after an
    // earlier grant, so only the reason in the parentheses tells the two apart.
    case Kind::desyncedGhostEntry:
      return QStringLiteral("Input device access looks granted, but Corvane cannot read the devices (") +
             reason_ + QStringLiteral("). Click One-Click Fix to repair.");
    case Kind::trippedSafetyBreaker:
      return QStringLiteral(
                 "Reading the input devices timed out repeatedly and was paused to protect mouse responsiveness (") +
             reason_ + QStringLiteral("). Reverted to 100% native mouse input.");
    case Kind::checking:
      return QStringLiteral("Verifying input device connections...");
    case Kind::healthy:
      return QStringLiteral(
          "Corvane is actively hooked into the input event stream. Smooth scrolling and button remapping are "
          "operational.");
    case Kind::notGranted:
      return QStringLiteral(
          "Corvane needs access to your input devices to intercept scroll wheels and extra mouse buttons.");
    case Kind::repairing:
      // There is no per-program entry or settings page on Linux: the repair checks the device
      // access again and runs its setup.
      return QStringLiteral(
          "Re-checking input device access and running its setup. Please confirm when Corvane asks.");
  }
  // Reached only if the kind holds a value outside the enumerators.
  return {};
}

// Gives the enumerator's own spelling and leaves out the reason, so two ghost entries with
// different reasons read the same.
QString toString(AccessibilityHealthStatus::Kind kind) {
  using Kind = AccessibilityHealthStatus::Kind;
  switch (kind) {
    case Kind::desyncedGhostEntry:
      return QStringLiteral("desyncedGhostEntry");
    case Kind::trippedSafetyBreaker:
      return QStringLiteral("trippedSafetyBreaker");
    case Kind::checking:
      return QStringLiteral("checking");
    case Kind::healthy:
      return QStringLiteral("healthy");
    case Kind::notGranted:
      return QStringLiteral("notGranted");
    case Kind::repairing:
      return QStringLiteral("repairing");
  }
  return {};
}

}  // namespace corvane
