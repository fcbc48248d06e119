#include "engine/FrontmostApplication.h"

#include "platform/Workspace.h"

namespace corvane {

QString frontmostApplicationKey(const Workspace& workspace) {
  const std::optional<RunningApplication> app = workspace.frontmostApplication();
  if (!app) return {};
  return app->bundleIdentifier.isEmpty() ? app->localizedName : app->bundleIdentifier;
}

}  // namespace corvane
