#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// The unattended developer modes and the folder each writes into.
struct LaunchMode {
  enum class Kind { exportScreenshots, recordDemo };
  Kind kind;
  QString folder;

  friend bool operator==(const LaunchMode&, const LaunchMode&) = default;
};

// Picks a developer mode from the full argument vector (element 0 included): the first
// "--export-screenshots" followed by a folder wins, else the first "--record-demo" followed by
// one; a flag given as the last argument is ignored. Exact, case-sensitive comparison.
namespace LaunchModeDispatch {

inline constexpr char kExportScreenshotsFlag[] = "--export-screenshots";
inline constexpr char kRecordDemoFlag[] = "--record-demo";

std::optional<LaunchMode> select(const QStringList& arguments);

}  // namespace LaunchModeDispatch

}  // namespace corvane
