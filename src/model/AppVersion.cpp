/*
 * Builds the version texts shown to users and sent as the user agent. Each text starts from a
 * Bundle; values that are missing, blank or placeholders, or that come from a foreign bundle, give
 * way to kCurrent or kBuild. The overloads without a bundle use the values compiled in from the
 * build information.
 */
#include "model/AppVersion.h"

#include "CorvaneBuildInfo.h"

#include <QSysInfo>

namespace corvane::AppVersion {

namespace {

// The value with surrounding white space removed, or absent when a rule rejects it.
std::optional<QString> accepted(const std::optional<QString>& value, bool (*rejects)(const QString&)) {
  if (!value) return std::nullopt;
  QString trimmed = value->trimmed();
  if (trimmed.isEmpty() || rejects(trimmed)) return std::nullopt;
  return trimmed;
}

// Placeholders that project templates put into a bundle before a real release.
bool isPlaceholderVersion(const QString& text) {
  return text == QLatin1String("Dev Preview") || text.contains(QLatin1String("1.0.0"));
}

// Compares the whole text, so a build such as 99990 is accepted.
bool isPlaceholderBuild(const QString& text) {
  return text == QLatin1String("9999");
}

}  // namespace

Bundle mainBundle() {
  return Bundle{QStringLiteral(CORVANE_BUNDLE_ID), QStringLiteral(CORVANE_VERSION),
                QStringLiteral(CORVANE_BUILD_NUMBER)};
}

// Ignores case. A bundle without an identifier is treated as foreign and gets the fallback texts.
bool isOwnBundle(const Bundle& bundle) {
  return bundle.identifier.value_or(QString()).toLower().contains(QLatin1String("corvane"));
}

QString shortString(const Bundle& bundle) {
  if (!isOwnBundle(bundle)) return QString::fromLatin1(kCurrent);
  return accepted(bundle.shortVersion, isPlaceholderVersion).value_or(QString::fromLatin1(kCurrent));
}

QString buildString(const Bundle& bundle) {
  if (!isOwnBundle(bundle)) return QString::fromLatin1(kBuild);
  return accepted(bundle.build, isPlaceholderBuild).value_or(QString::fromLatin1(kBuild));
}

QString displayString(const Bundle& bundle) {
  QString text = QLatin1Char('v') + shortString(bundle);
  // Looks at the identifier alone, so the suffix is added even when the version before it is the
  // fallback.
  if (bundle.identifier && bundle.identifier->endsWith(QLatin1String(".dev")))
    text += QLatin1String(" (Dev)");
  return text;
}

QString userAgent(const Bundle& bundle, const QString& operatingSystem) {
  // One arg call fills all three places in a single pass, so a "%1" inside a value is not replaced
  // in turn.
  return QStringLiteral("Corvane-App/%1 (%2; %3)")
      .arg(shortString(bundle), buildString(bundle), operatingSystem);
}

QString operatingSystemText() {
  // Falls back to the kernel's name and version when the distribution says nothing about itself.
  const QString pretty = QSysInfo::prettyProductName();
  return pretty.isEmpty() ? QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion() : pretty;
}

QString shortString() {
  return shortString(mainBundle());
}
QString buildString() {
  return buildString(mainBundle());
}
QString displayString() {
  return displayString(mainBundle());
}
QString userAgent() {
  return userAgent(mainBundle(), operatingSystemText());
}

}  // namespace corvane::AppVersion
