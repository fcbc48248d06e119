/*
 * Reduces bundle identifiers and application names to one trimmed, case-folded form, so that
 * stored entries and looked-up identifiers meet in the same set.
 */
#include "ui/panes/exceptions/ExceptionKeySet.h"

namespace corvane {

ExceptionKeySet::ExceptionKeySet(const std::vector<AppException>& exceptions) {
  for (const AppException& exception : exceptions) {
    for (const QString* field : {&exception.bundleIdentifier, &exception.appName}) {
      const QString key = normalized(*field);
      // A blank field adds no key.
      if (!key.isEmpty()) keys_.insert(key);
    }
  }
}

bool ExceptionKeySet::contains(const QString& bundleIdentifier) const {
  const QString key = normalized(bundleIdentifier);
  return !key.isEmpty() && keys_.contains(key);
}

QString ExceptionKeySet::normalized(const QString& key) {
  return key.trimmed().toCaseFolded();
}

}  // namespace corvane
