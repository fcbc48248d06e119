#pragma once

#include "model/DecodeResult.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// One button press captured during a hardware test.
struct TestedButtonEvent {
  int64_t buttonNumber = 0;
  // The press came from a keypad key rather than a mouse button.
  bool isKeypadKey = false;
  std::optional<uint16_t> keyCode;
  QString label;
  QString trigger;
  // Seconds since 2001-01-01 00:00:00 UTC, kept as captured so it reads back exactly.
  double timestamp = 0;

  // "<button>-<key code or 0>-<seconds since 1970>", e.g. "5-0-12.5".
  QString id() const;

  // Every field under its own name; the key code left out when absent.
  QJsonObject toJson() const;
  static DecodeResult<TestedButtonEvent> fromJson(const QJsonValue& value);

  friend bool operator==(const TestedButtonEvent&, const TestedButtonEvent&) = default;
};

size_t qHash(const TestedButtonEvent& event, size_t seed = 0) noexcept;

}  // namespace corvane
