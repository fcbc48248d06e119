#pragma once

#include "model/AppException.h"

#include <QString>

#include <memory>
#include <vector>

namespace corvane {

// The exception for an application in a published exceptions list, remembered for one reader
// at a time: event after event the list and the application repeat, and comparing every row
// again would cost each pointer move time in proportion to the list.
class ExceptionLookup {
 public:
  using List = std::shared_ptr<const std::vector<AppException>>;
  // The row SettingsStore::exceptionIn finds; valid while `list` lives. A lookup remembers
  // nothing before its first list, and a list is never null once published.
  const AppException* find(const List& list, const QString& key);

 private:
  List list_;
  QString key_;
  const AppException* found_ = nullptr;
};

}  // namespace corvane
