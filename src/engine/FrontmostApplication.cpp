/*
 * Looks up the frontmost application and turns it into its storage key, or an empty string without
 * one.
 */
#include "engine/FrontmostApplication.h"

#include "platform/ApplicationKey.h"
#include "platform/Workspace.h"

namespace corvane {

QString frontmostApplicationKey(const Workspace& workspace) {
  const std::optional<RunningApplication> app = workspace.frontmostApplication();
  if (!app) return {};
  return applicationKey(*app);
}

}  // namespace corvane
