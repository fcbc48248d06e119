#pragma once

#include "model/AppException.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// The edits the Buttons tab of the exception inspector makes to one application's button
// dictionary. Rows stand for entries by the key they are stored under, which may be an older
// form of the event's id: delete removes exactly that key, and an edit moves the entry to the
// event's current id so no second row is left behind.
class ButtonOverrideList {
 public:
  // The button a new entry goes to: the first of 3, 4, 2, 5, 6 that no listed entry uses (any
  // trigger, any modifiers), then the first free one of 7 to 31; none once every one is used.
  // A new entry never lands on an existing one.
  static std::optional<int64_t> nextButton(const AppException& exception);
  static ButtonAction defaultAction(int64_t buttonNumber);
  static bool canAdd(const AppException& exception) { return nextButton(exception).has_value(); }

  // Adds a click without modifiers on nextButton() (setting the field when unset); false when no
  // button is free.
  static bool add(AppException& exception);
  // Stores `action` for the row made from `storedKey`: under the event's current id, the old
  // key removed when it differs.
  static void update(AppException& exception, const QString& storedKey, const ButtonEvent& event,
                     const ButtonAction& action);
  // Removes the row's own key; an emptied dictionary becomes unset (inherit).
  static void remove(AppException& exception, const QString& storedKey);
  static void reset(AppException& exception) { exception.buttonMappings.reset(); }
};

}  // namespace corvane
