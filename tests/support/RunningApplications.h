#pragma once

#include "platform/Workspace.h"

#include <QString>

#include <cstdint>

namespace corvane::testapps {

// A running application known by its process id and desktop-file id only.
inline RunningApplication runningApplication(int32_t pid, QString bundleIdentifier) {
  RunningApplication app;
  app.pid = pid;
  app.bundleIdentifier = std::move(bundleIdentifier);
  return app;
}

}  // namespace corvane::testapps
