#pragma once

#include "plugins/CorvPlugin.h"
#include "plugins/PluginError.h"
#include "plugins/PluginManager.h"

#include <QString>

#include <variant>

namespace corvane {

// Reads an opened plugin document. The size is checked before anything is read, only a
// regular file is read, and never more than the limit plus one byte, so that a huge file, a
// device or a pipe cannot exhaust memory or hang the main thread.
namespace PluginFileReader {

inline constexpr qint64 kMaxPluginFileBytes = PluginManager::kMaxPluginFileBytes;
inline constexpr int kFileTooLargeCode = 413;

// The 413 error of the plugin domain.
PluginError fileTooLarge();

std::variant<CorvPlugin, PluginError> read(const QString& path, qint64 limit = kMaxPluginFileBytes);

}  // namespace PluginFileReader

}  // namespace corvane
