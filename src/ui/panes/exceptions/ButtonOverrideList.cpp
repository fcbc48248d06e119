/*
 * Picks, stores, moves and removes entries in one exception's optional button dictionary. add()
 * relies on nextButton() to find a button without a readable entry, then writes a plain click
 * under the event's id. The functions keep no state and change the exception passed in; saving it
 * is up to the caller.
 */
#include "ui/panes/exceptions/ButtonOverrideList.h"

#include <QSet>

namespace corvane {
namespace {
// Tried in this order, so it is a preference and not a range. Together with the loop from 7 it
// covers the numbers 2 to 31.
constexpr int64_t kOverrideCandidateButtons[] = {3, 4, 2, 5, 6};
// The highest button the Buttons tab's menus offer (B32).
constexpr int64_t kOverrideLastButton = 31;
}  // namespace

// With entries on 3 and 4 the result is 2; with 2 to 6 taken it is 7. Only keys that parse count
// as used, so an unreadable key does not reserve a button.
std::optional<int64_t> ButtonOverrideList::nextButton(const AppException& exception) {
  QSet<int64_t> used;
  for (const AppException::ParsedMapping& entry : exception.parsedButtonMappings())
    used.insert(entry.event.buttonNumber);
  for (const int64_t button : kOverrideCandidateButtons)
    if (!used.contains(button)) return button;
  for (int64_t button = 7; button <= kOverrideLastButton; ++button)
    if (!used.contains(button)) return button;
  return std::nullopt;
}

ButtonAction ButtonOverrideList::defaultAction(int64_t buttonNumber) {
  if (buttonNumber == 3) return ButtonAction::systemAction(SystemAction::swipeBack);
  if (buttonNumber == 4) return ButtonAction::systemAction(SystemAction::swipeForward);
  return ButtonAction::systemAction(SystemAction::missionControl);
}

bool ButtonOverrideList::add(AppException& exception) {
  const std::optional<int64_t> button = nextButton(exception);
  if (!button) return false;
  const QString key = ButtonEvent{*button, ButtonTrigger::click, {}}.id();
  if (!exception.buttonMappings) exception.buttonMappings.emplace();
  // The button is used by no readable key, so no key of its current form is stored yet.
  exception.buttonMappings->emplace(key, defaultAction(*button));
  return true;
}

void ButtonOverrideList::update(AppException& exception, const QString& storedKey, const ButtonEvent& event,
                                const ButtonAction& action) {
  if (!exception.buttonMappings) exception.buttonMappings.emplace();
  const QString key = event.id();
  // When the key is unchanged, nothing is erased and the action is overwritten in place. If
  // another entry already sits under the new key, it is replaced.
  if (storedKey != key) exception.buttonMappings->erase(storedKey);
  exception.buttonMappings->insert_or_assign(key, action);
}

// A key that is not stored is ignored, but a dictionary that is empty afterwards is still unset.
void ButtonOverrideList::remove(AppException& exception, const QString& storedKey) {
  if (!exception.buttonMappings) return;
  exception.buttonMappings->erase(storedKey);
  if (exception.buttonMappings->empty()) exception.buttonMappings.reset();
}

}  // namespace corvane
