#pragma once

#include "model/AppVersion.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::UpdateVersion {

// Used when the running program is not ours or says nothing about its version.
inline constexpr char kFallbackShortVersion[] = "26.9.20";
inline constexpr char kFallbackBuild[] = "01";

// "v" + short version + "." + the build's last two characters.
QString currentTag(const AppVersion::Bundle& bundle);
// The short version the tag is made from, without "v" or build.
QString currentShortVersion(const AppVersion::Bundle& bundle);
// "v" + short version + " (" + the build's last two characters + ")".
QString currentDisplayVersion(const AppVersion::Bundle& bundle);

// The numeric runs of a version text, in order: " V1.2-beta3 " gives 1, 2, 3. Runs
// that are not plain decimal numbers (other scripts, overflow) are left out.
std::vector<int64_t> parseVersion(const QString& text);

// Component by component, a shorter list padded with zeros.
bool isRemoteVersionNewer(const QString& remote, const QString& local);

}  // namespace corvane::UpdateVersion
