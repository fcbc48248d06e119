/*
 * Pairs a kind of health result with an optional reason in one comparable value. The constructor
 * is private, so outside code builds a status through the named factories, and only the ghost
 * entry and the tripped breaker can carry a reason.
 */
#pragma once

#include <QString>

namespace corvane {

// What the accessibility health check found.
class AccessibilityHealthStatus {
 public:
  // A new kind also needs a case in displayDescription and in toString, which otherwise return an
  // empty string for it.
  enum class Kind { desyncedGhostEntry, trippedSafetyBreaker, checking, healthy, notGranted, repairing };

  static AccessibilityHealthStatus desyncedGhostEntry(QString reason) {
    return {Kind::desyncedGhostEntry, reason};
  }
  static AccessibilityHealthStatus trippedSafetyBreaker(QString reason) {
    return {Kind::trippedSafetyBreaker, reason};
  }
  static AccessibilityHealthStatus checking() { return {Kind::checking, {}}; }
  static AccessibilityHealthStatus healthy() { return {Kind::healthy, {}}; }
  static AccessibilityHealthStatus notGranted() { return {Kind::notGranted, {}}; }
  static AccessibilityHealthStatus repairing() { return {Kind::repairing, {}}; }

  Kind kind() const { return kind_; }
  // Empty for the cases without one.
  const QString& reason() const { return reason_; }
  QString displayDescription() const;

  // Compares kind and reason; the detector relies on this to signal real changes only.
  friend bool operator==(const AccessibilityHealthStatus&, const AccessibilityHealthStatus&) = default;

 private:
  AccessibilityHealthStatus(Kind kind, QString reason) : kind_(kind), reason_(std::move(reason)) {}
  Kind kind_;
  QString reason_;
};

QString toString(AccessibilityHealthStatus::Kind kind);

}  // namespace corvane
