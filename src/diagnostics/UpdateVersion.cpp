/*
 * Formats the running program's version and compares version texts by their numbers. The three
 * current functions draw on versionParts, so they agree on short version and build, while
 * isRemoteVersionNewer relies on parseVersion for both sides.
 */
#include "diagnostics/UpdateVersion.h"

#include <QList>
#include <QStringView>

namespace corvane::UpdateVersion {

namespace {
struct Parts {
  QString shortVersion;
  QString build;
};

// Each value falls back separately, and those of a bundle that is not our own are ignored.
Parts versionParts(const AppVersion::Bundle& bundle) {
  Parts parts{QString::fromLatin1(kFallbackShortVersion), QString::fromLatin1(kFallbackBuild)};
  if (AppVersion::isOwnBundle(bundle)) {
    if (bundle.shortVersion) parts.shortVersion = *bundle.shortVersion;
    if (bundle.build) parts.build = *bundle.build;
  }
  if (parts.build.size() > 1) parts.build = parts.build.right(2);
  return parts;
}

std::optional<int64_t> decimal(const QString& piece) {
  int64_t value = 0;
  for (QChar c : piece) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const int digit = c.unicode() - '0';
    // Tests before multiplying, because signed overflow is undefined: 922337203685477580 may still
    // take a 7 but not an 8.
    if (value > (INT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}
}  // namespace

QString currentTag(const AppVersion::Bundle& bundle) {
  const Parts p = versionParts(bundle);
  return QLatin1Char('v') + p.shortVersion + QLatin1Char('.') + p.build;
}

QString currentShortVersion(const AppVersion::Bundle& bundle) {
  return versionParts(bundle).shortVersion;
}

QString currentDisplayVersion(const AppVersion::Bundle& bundle) {
  const Parts p = versionParts(bundle);
  return QLatin1Char('v') + p.shortVersion + QStringLiteral(" (") + p.build + QLatin1Char(')');
}

// Whatever is not a number separates components: "v1.4.0-beta2" gives 1, 4, 0, 2.
std::vector<int64_t> parseVersion(const QString& text) {
  QString t = text.trimmed();
  if (t.toLower().startsWith(QLatin1Char('v'))) t.remove(0, 1);
  std::vector<int64_t> components;
  QString piece;
  auto flush = [&] {
    if (piece.isEmpty()) return;
    // isNumber also accepts characters such as "²", which decimal rejects; such a run adds no
    // component.
    if (auto value = decimal(piece)) components.push_back(*value);
    piece.clear();
  };
  const QList<uint> codePoints = t.toUcs4();
  for (uint cp : codePoints) {
    if (QChar::isNumber(char32_t(cp))) {
      piece += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    } else {
      flush();
    }
  }
  flush();
  return components;
}

bool isRemoteVersionNewer(const QString& remote, const QString& local) {
  const std::vector<int64_t> r = parseVersion(remote);
  const std::vector<int64_t> l = parseVersion(local);
  const size_t length = std::max(r.size(), l.size());
  for (size_t i = 0; i < length; ++i) {
    const int64_t a = i < r.size() ? r[i] : 0;
    const int64_t b = i < l.size() ? l[i] : 0;
    if (a != b) return a > b;
  }
  return false;
}

}  // namespace corvane::UpdateVersion
