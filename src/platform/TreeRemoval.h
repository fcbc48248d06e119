#pragma once

#include <QString>

#include <optional>

namespace corvane {

// Removes a file or a whole folder the program put aside, however it was left: folders nested
// deeper than any path may be long, folders their owner made unreadable or read-only (made
// accessible again first, where the owner may). A symbolic link is removed itself and never
// followed, so nothing outside the folder is touched; neither is another file system mounted
// inside it. Holds a few descriptors at any depth. Any thread.
namespace TreeRemoval {

// Why something could not be removed (the first thing that failed; the rest stays as it was),
// or nothing when `path` is gone. A path that does not exist is nothing to remove.
std::optional<QString> remove(const QString& path);

}  // namespace TreeRemoval
}  // namespace corvane
