#include "model/ExceptionLookup.h"

#include "model/SettingsStore.h"

namespace corvane {

const AppException* ExceptionLookup::find(const List& list, const QString& key) {
  if (!list) return nullptr;
  if (list == list_ && key == key_) return found_;
  // Kept, so that the row found stays where it is.
  list_ = list;
  key_ = key;
  found_ = SettingsStore::exceptionIn(*list, key);
  return found_;
}

}  // namespace corvane
