#pragma once

#include "model/AppException.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace corvane {

// The changes the exceptions pane makes to the stored list, as plain functions on a copy.
namespace ExceptionListEdits {

// A new exception with a fresh id and every override inheriting.
AppException made(const QString& bundleIdentifier, const QString& appName);

// The list with the exception of the same id replaced in place; nothing when that id is no longer
// in the list (deleted elsewhere meanwhile), so an editor still open on it cannot bring it back.
std::optional<std::vector<AppException>> replaced(std::vector<AppException> list,
                                                  const AppException& exception);

// The list without any exception of this id; the others keep their order.
std::vector<AppException> removed(std::vector<AppException> list, const QUuid& id);

// The exception of this id, or none.
const AppException* find(const std::vector<AppException>& list, const QUuid& id);

}  // namespace ExceptionListEdits

}  // namespace corvane
