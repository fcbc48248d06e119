/*
 * Looks one application's exception up in the stored list and stores edits made on a copy,
 * skipping the store when the edit changes nothing or the exception is gone.
 */
#include "ui/panes/exceptions/ExceptionOverrideAccess.h"

#include "model/SettingsStore.h"

namespace corvane {

ExceptionOverrideAccess::ExceptionOverrideAccess(SettingsStore& settings, QString bundleIdentifier)
    : settings_(settings), bundleIdentifier_(std::move(bundleIdentifier)) {}

std::optional<AppException> ExceptionOverrideAccess::read() const {
  for (const AppException& exception : *settings_.exceptions.shared())
    if (exception.bundleIdentifier == bundleIdentifier_) return exception;
  return std::nullopt;
}

bool ExceptionOverrideAccess::write(const std::function<void(AppException&)>& change) const {
  std::optional<AppException> exception = read();
  if (!exception) return false;
  // Kept for the comparison below, because `change` returns nothing and may leave the exception as
  // it was.
  const AppException before = *exception;
  change(*exception);
  if (*exception == before) return false;
  settings_.updateException(*exception);
  return true;
}

}  // namespace corvane
