#pragma once

#include <linux/input.h>

#include <cstdint>

namespace corvane::test {

// One evdev event as a device sends it; its time stays zero.
inline input_event ev(uint16_t type, uint16_t code, int32_t value) {
  input_event e{};
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

}  // namespace corvane::test
