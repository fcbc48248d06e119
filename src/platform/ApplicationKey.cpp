#include "platform/ApplicationKey.h"

#include "platform/Workspace.h"

namespace corvane {

QString applicationKey(const RunningApplication& app) {
  if (!app.bundleIdentifier.isEmpty()) return app.bundleIdentifier;
  if (!app.executablePath.isEmpty()) {
    const qsizetype slash = app.executablePath.lastIndexOf(QLatin1Char('/'));
    const QString file = app.executablePath.sliced(slash + 1);
    if (!file.isEmpty()) return file;
  }
  return app.localizedName;
}

}  // namespace corvane
