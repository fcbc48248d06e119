#pragma once

#include "model/AppException.h"

#include <QSet>
#include <QString>

#include <vector>

namespace corvane {

// The keys under which the engine already finds an exception. Its lookup compares a bundle
// identifier or name ignoring case, so an identifier that differs from a stored one only in case,
// or by surrounding blanks, would make an exception that is never used: such an identifier counts
// as taken.
class ExceptionKeySet {
 public:
  ExceptionKeySet() = default;
  explicit ExceptionKeySet(const std::vector<AppException>& exceptions);

  // Whether an exception for this identifier (trimmed) would be found as an existing one.
  bool contains(const QString& bundleIdentifier) const;
  bool isEmpty() const { return keys_.isEmpty(); }

  // The form the comparison uses: trimmed and case-folded.
  static QString normalized(const QString& key);

 private:
  QSet<QString> keys_;
};

}  // namespace corvane
