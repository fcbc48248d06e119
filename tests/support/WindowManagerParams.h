#pragma once

#include <gtest/gtest.h>

#include <string>

namespace corvane::test {

// The window managers the X11 tests run against; their assertions hold on each.
inline auto windowManagers() {
  return ::testing::Values("openbox", "jwm");
}

inline std::string windowManagerName(const ::testing::TestParamInfo<const char*>& info) {
  return info.param;
}

}  // namespace corvane::test
