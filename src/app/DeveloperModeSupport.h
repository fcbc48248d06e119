#pragma once

#include <QString>

#include <functional>

namespace corvane {

// What the two developer launch modes share: where the web site's copies go, paths, waits that
// keep the main loop running, and replacing copies.
namespace DeveloperModeSupport {

// Below the parent of the output folder; never created by the modes.
inline constexpr char kWebsiteScreenshotPath[] = "website/public/screenshots";

// A file's path: the folder's path with one component appended (a relative folder stays
// relative to the process's current folder).
QString filePath(const QString& folder, const QString& name);
QString websiteFolder(const QString& outputFolder);
// Suspends for `seconds` while the main loop keeps running, so windows draw in the meantime.
void waitRunningEventLoop(double seconds);
// Deletes `destination`, then copies `source` there. True when the copy exists afterwards.
bool replaceWithCopy(const QString& source, const QString& destination);
// One line on standard output, flushed.
void printLine(const QString& line);

}  // namespace DeveloperModeSupport

}  // namespace corvane
