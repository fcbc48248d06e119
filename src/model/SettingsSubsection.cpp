/*
 * Gives each settings subsection its shown title and its icon name. The title from toString() is
 * also what qHash() hashes, so changing a title changes the hash as well.
 */
#include "model/SettingsSubsection.h"

namespace corvane {

QString toString(SettingsSubsection subsection) {
  switch (subsection) {
    case SettingsSubsection::general:
      return QStringLiteral("General");
    case SettingsSubsection::plugins:
      return QStringLiteral("Plugins");
    case SettingsSubsection::updates:
      return QStringLiteral("Updates & Backup");
    case SettingsSubsection::support:
      return QStringLiteral("System & Support");
  }
  // Reached only by a value outside the enumeration, for instance from a cast. With no default
  // label, compilers can warn when a new enumerator lacks a case.
  return {};
}

QString systemImage(SettingsSubsection subsection) {
  switch (subsection) {
    case SettingsSubsection::general:
      return QStringLiteral("gearshape");
    case SettingsSubsection::plugins:
      return QStringLiteral("puzzlepiece.extension");
    case SettingsSubsection::updates:
      return QStringLiteral("arrow.triangle.2.circlepath");
    case SettingsSubsection::support:
      return QStringLiteral("shield.lefthalf.filled");
  }
  // An unlisted value gets a null string here too, so callers see no icon name rather than a wrong
  // one.
  return {};
}

}  // namespace corvane
