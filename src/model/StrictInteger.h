#pragma once
// Decimal integers written in identities: an optional sign and one or more
// ASCII digits, nothing else (no spaces, no other digits), within the type's range.

#include <QStringView>

#include <cstdint>
#include <optional>

namespace corvane {

std::optional<int64_t> parseSignedInteger(QStringView text);
std::optional<uint64_t> parseUnsignedInteger(QStringView text);

}  // namespace corvane
