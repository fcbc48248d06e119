/*
 * Looks up the two developer-mode flags in the argument list and pairs the one it finds with the
 * word after it.
 */
#include "launcher/LaunchModeDispatch.h"

namespace corvane::LaunchModeDispatch {
namespace {

std::optional<QString> folderAfter(const QStringList& arguments, const QString& flag) {
  const qsizetype at = arguments.indexOf(flag);
  // Only the flag's first occurrence counts. For {"corvane", "--record-demo"} at is 1 and the size
  // 2, so no folder follows and the result is none.
  if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
  return arguments.at(at + 1);
}

}  // namespace

std::optional<LaunchMode> select(const QStringList& arguments) {
  if (auto folder = folderAfter(arguments, QString::fromLatin1(kExportScreenshotsFlag)))
    return LaunchMode{LaunchMode::Kind::exportScreenshots, *folder};
  if (auto folder = folderAfter(arguments, QString::fromLatin1(kRecordDemoFlag)))
    return LaunchMode{LaunchMode::Kind::recordDemo, *folder};
  return std::nullopt;
}

}  // namespace corvane::LaunchModeDispatch
