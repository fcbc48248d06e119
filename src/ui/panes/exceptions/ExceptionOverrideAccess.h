#pragma once

#include "model/AppException.h"

#include <QString>

#include <functional>
#include <optional>

namespace corvane {

class SettingsStore;

// One application's exception as the inspector's override tabs read and write it: found by its
// bundle identifier in the stored list on every call, never cached. A write changes a copy and
// stores it with SettingsStore::updateException. That call appends an exception it cannot find,
// so a write for an application whose exception was deleted elsewhere in the meantime is
// dropped: it would bring the deleted exception back.
class ExceptionOverrideAccess {
 public:
  ExceptionOverrideAccess(SettingsStore& settings, QString bundleIdentifier);

  SettingsStore& settings() const { return settings_; }
  const QString& bundleIdentifier() const { return bundleIdentifier_; }

  // The first stored exception with exactly this bundle identifier.
  std::optional<AppException> read() const;
  // Runs `change` on the current exception and stores the result when it differs. False when
  // the exception is gone (nothing is stored) or when nothing changed.
  bool write(const std::function<void(AppException&)>& change) const;

 private:
  SettingsStore& settings_;
  QString bundleIdentifier_;
};

}  // namespace corvane
