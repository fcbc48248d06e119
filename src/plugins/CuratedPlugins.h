#pragma once

#include "plugins/CorvPlugin.h"

#include <vector>

namespace corvane {

// The fourteen ready-made plugins carried by the program, available without
// network access.
class CuratedPlugins {
 public:
  CuratedPlugins() = delete;

  // Built once per process on first read (from any thread); slice ids are drawn
  // then and stay the same for the rest of the run.
  static const std::vector<CorvPlugin>& all();
};

}  // namespace corvane
