/*
 * Parses whole decimal texts into 64-bit integers, returning no value for malformed or
 * out-of-range input. Both parsers share magnitude(), which reads the sign and digits under a
 * given limit, and then apply their own rule for the sign. Spaces, separators and trailing
 * characters are refused.
 */
#include "model/StrictInteger.h"

#include <limits>

namespace corvane {

namespace {

// The magnitude of a signed decimal text, not above limit; the sign goes to *negative.
std::optional<uint64_t> magnitude(QStringView text, uint64_t limit, bool* negative) {
  *negative = false;
  if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
    *negative = text.front() == u'-';
    // One sign is taken off; in "+-5" the second one fails the digit test below.
    text = text.mid(1);
  }
  // Covers both an empty text and a lone sign.
  if (text.isEmpty()) return std::nullopt;
  uint64_t value = 0;
  for (QChar c : text) {
    // Only ASCII digits count, so digits of other scripts are refused.
    if (c < u'0' || c > u'9') return std::nullopt;
    const uint64_t digit = c.unicode() - u'0';
    // Tests before multiplying, so the value cannot wrap. With limit 9223372036854775808 and
    // 922337203685477580 read so far, a next digit 8 passes and a 9 is refused.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<int64_t> parseSignedInteger(QStringView text) {
  constexpr uint64_t maxPositive = std::numeric_limits<int64_t>::max();
  bool negative = false;
  // The negative side reaches one further than the positive side.
  const std::optional<uint64_t> value = magnitude(text, maxPositive + 1, &negative);
  if (!value) return std::nullopt;
  // The lowest int64_t has no positive counterpart, so its magnitude is handled apart; casting it
  // first and negating would overflow.
  if (negative)
    return *value == maxPositive + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(*value);
  // Without a minus sign, 9223372036854775808 passes magnitude() but does not fit.
  if (*value > maxPositive) return std::nullopt;
  return static_cast<int64_t>(*value);
}

std::optional<uint64_t> parseUnsignedInteger(QStringView text) {
  bool negative = false;
  const std::optional<uint64_t> value = magnitude(text, std::numeric_limits<uint64_t>::max(), &negative);
  // "-0" is accepted as 0, while "-1" gives no value.
  if (!value || (negative && *value != 0)) return std::nullopt;
  return *value;
}

}  // namespace corvane
