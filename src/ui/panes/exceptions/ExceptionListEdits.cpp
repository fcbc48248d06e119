/*
 * Builds, replaces, removes and finds exceptions by id in vectors; the editing functions take the
 * list by value and return the changed copy, so the caller's list stays as it was until the caller
 * stores the result.
 */
#include "ui/panes/exceptions/ExceptionListEdits.h"

#include <algorithm>

namespace corvane::ExceptionListEdits {

AppException made(const QString& bundleIdentifier, const QString& appName) {
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = bundleIdentifier;
  exception.appName = appName;
  return exception;
}

std::optional<std::vector<AppException>> replaced(std::vector<AppException> list,
                                                  const AppException& exception) {
  auto it =
      std::find_if(list.begin(), list.end(), [&](const AppException& e) { return e.id == exception.id; });
  if (it == list.end()) return std::nullopt;
  *it = exception;
  return list;
}

std::vector<AppException> removed(std::vector<AppException> list, const QUuid& id) {
  std::erase_if(list, [&](const AppException& e) { return e.id == id; });
  return list;
}

const AppException* find(const std::vector<AppException>& list, const QUuid& id) {
  auto it = std::find_if(list.begin(), list.end(), [&](const AppException& e) { return e.id == id; });
  // The pointer reaches into the caller's list and is valid only while that element stays put.
  return it == list.end() ? nullptr : &*it;
}

}  // namespace corvane::ExceptionListEdits
