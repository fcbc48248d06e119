#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace corvane {

// Every enumeration whose cases persist as text specialises allCases<E>() and
// provides toString(E) returning the stored value; fromString<E> is the exact,
// case-sensitive inverse.
template <class E>
std::span<const E> allCases();

template <class E>
std::optional<E> fromString(QStringView text) {
  for (E value : allCases<E>()) {
    if (toString(value) == text) return value;
  }
  return std::nullopt;
}

}  // namespace corvane
