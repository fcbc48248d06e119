#pragma once

#include "model/ButtonMapping.h"

#include <QString>

#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace corvane {

// What a button mapping row offers and how it guards its edits: a change of button, trigger or
// modifier keys that would give the mapping the combination of another mapping of the same list
// (disabled ones included) is refused with a one-line explanation.
namespace ButtonMappingEdits {

struct MenuEntry {
  const char* title;
  int value;  // a button number or a ButtonTrigger
};
struct MenuSection {
  const char* title;
  std::vector<MenuEntry> entries;
};

const std::vector<MenuSection>& buttonMenu();
const std::vector<MenuSection>& triggerMenu();

QString buttonShortLabel(int64_t buttonNumber);
QString triggerShortLabel(ButtonTrigger trigger);

// The action name of the other mapping of `all` (not `self`) holding this combination, or none.
std::optional<QString> holderOf(const std::vector<ButtonMapping>& all, const QUuid& self,
                                const ButtonEvent& event);

// The mapping with its event changed, or the refusal text when the combination is taken.
std::variant<ButtonMapping, QString> propose(const std::vector<ButtonMapping>& all, const ButtonMapping& mapping,
                                             const ButtonEvent& proposed);

// The proposed events of the three guarded setters.
ButtonEvent withButton(ButtonEvent event, int64_t buttonNumber);
ButtonEvent withTrigger(ButtonEvent event, ButtonTrigger trigger);
ButtonEvent withModifierToggled(ButtonEvent event, EventModifiers bit);

}  // namespace ButtonMappingEdits
}  // namespace corvane
