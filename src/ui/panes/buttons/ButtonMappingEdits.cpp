/*
 * Supplies the menus and short labels of the button mapping rows and decides whether an edited
 * event may be kept. The menus are static tables built on first use and shared afterwards. For an
 * edit, one of the with functions returns a changed copy of the event, and propose() asks
 * holderOf() whether another mapping already has that combination. The result is either the
 * changed mapping or a sentence of refusal; storing it is left to the caller.
 */
#include "ui/panes/buttons/ButtonMappingEdits.h"

#include "model/ListTraits.h"

namespace corvane::ButtonMappingEdits {

namespace {
// Both ends are included, and titles must point at the title for `from`, not at the start of the
// table. For numbered(5, 7, buttonTitles() + 5) the first entry is "Button 6" with value 5 and the
// last is "Button 8" with value 7.
std::vector<MenuEntry> numbered(int from, int to, const char* const* titles) {
  std::vector<MenuEntry> entries;
  for (int n = from; n <= to; ++n) entries.push_back({titles[n - from], n});
  return entries;
}

// "Button 9" … "Button 32", kept for the life of the process so the entries can point at them.
const char* const* buttonTitles() {
  // The index is the zero-based button number, so texts[8] is "Button 9". The list is never
  // changed after this, which keeps the pointers taken below valid.
  static const std::vector<QByteArray> texts = [] {
    std::vector<QByteArray> t;
    for (int n = 0; n < 32; ++n) t.push_back("Button " + QByteArray::number(n + 1));
    return t;
  }();
  static const std::vector<const char*> pointers = [] {
    std::vector<const char*> p;
    for (const QByteArray& t : texts) p.push_back(t.constData());
    return p;
  }();
  return pointers.data();
}

// Menu entries hold plain ints; the row casts the value back to ButtonTrigger when it builds its
// menu.
constexpr int kTrigger(ButtonTrigger t) {
  return int(t);
}
}  // namespace

const std::vector<MenuSection>& buttonMenu() {
  // Values count from zero while the titles count from one, so value 2 reads B3. Values 0 and 1
  // are not offered.
  static const std::vector<MenuSection> sections = {
      {"Standard Buttons", {{"Middle Button (B3)", 2}, {"Back Button (B4)", 3}, {"Forward Button (B5)", 4}}},
      {"Gaming Buttons (B6–B8)", numbered(5, 7, buttonTitles() + 5)},
      {"MMO / Side Keypad Buttons (B9–B16)", numbered(8, 15, buttonTitles() + 8)},
      {"Extended Mouse Buttons (B17–B32)", numbered(16, 31, buttonTitles() + 16)},
  };
  return sections;
}

const std::vector<MenuSection>& triggerMenu() {
  using T = ButtonTrigger;
  // The same twelve triggers have their row labels in triggerShortLabel(), so a new trigger needs
  // an entry in both places.
  static const std::vector<MenuSection> sections = {
      {"Click Triggers",
       {{"Single Click", kTrigger(T::click)},
        {"Double Click", kTrigger(T::doubleClick)},
        {"Hold / Long Press", kTrigger(T::hold)}}},
      {"Drag & Swipe Gestures",
       {{"Drag Left (Swipe ←)", kTrigger(T::dragLeft)},
        {"Drag Right (Swipe →)", kTrigger(T::dragRight)},
        {"Drag Up (Swipe ↑)", kTrigger(T::dragUp)},
        {"Drag Down (Swipe ↓)", kTrigger(T::dragDown)},
        {"Drag (Any Direction)", kTrigger(T::drag)}}},
      {"Chorded Wheel Scroll",
       {{"Hold + Wheel Scroll Up", kTrigger(T::scrollUp)},
        {"Hold + Wheel Scroll Down", kTrigger(T::scrollDown)},
        {"Hold + Wheel Scroll Left", kTrigger(T::scrollLeft)},
        {"Hold + Wheel Scroll Right", kTrigger(T::scrollRight)}}},
  };
  return sections;
}

QString buttonShortLabel(int64_t buttonNumber) {
  switch (buttonNumber) {
    case 2:
      return QStringLiteral("Middle (B3)");
    case 3:
      return QStringLiteral("Back (B4)");
    case 4:
      return QStringLiteral("Forward (B5)");
    default:
      // The label counts from one: number 8 gives "Button 9".
      return QStringLiteral("Button %1").arg(buttonNumber + 1);
  }
}

QString triggerShortLabel(ButtonTrigger trigger) {
  switch (trigger) {
    case ButtonTrigger::click: return QStringLiteral("Click");
    case ButtonTrigger::doubleClick: return QStringLiteral("Double Click");
    case ButtonTrigger::hold: return QStringLiteral("Hold / Press");
    case ButtonTrigger::drag: return QStringLiteral("Drag Any (↔)");
    case ButtonTrigger::dragLeft: return QStringLiteral("Drag Left (←)");
    case ButtonTrigger::dragRight: return QStringLiteral("Drag Right (→)");
    case ButtonTrigger::dragUp: return QStringLiteral("Drag Up (↑)");
    case ButtonTrigger::dragDown: return QStringLiteral("Drag Down (↓)");
    case ButtonTrigger::scrollUp: return QStringLiteral("Wheel Up (↑)");
    case ButtonTrigger::scrollDown: return QStringLiteral("Wheel Down (↓)");
    case ButtonTrigger::scrollLeft: return QStringLiteral("Wheel Left (←)");
    case ButtonTrigger::scrollRight: return QStringLiteral("Wheel Right (→)");
  }
  // Reached only by a value outside the listed triggers, which gets an empty label.
  return {};
}

std::optional<QString> holderOf(const std::vector<ButtonMapping>& all, const QUuid& self,
                                const ButtonEvent& event) {
  // Identity is taken from a whole mapping, so the event is wrapped in an otherwise default one.
  // This way the check uses the list's own rule for equal entries.
  ButtonMapping asked;
  asked.event = event;
  const QString identity = ListTraits<ButtonMapping>::identity(asked);
  for (const ButtonMapping& m : all) {
    // The edited mapping is skipped, so choosing the combination it already has is not a conflict.
    if (m.id == self) continue;
    if (ListTraits<ButtonMapping>::identity(m) == identity) return m.action.displayName();
  }
  return std::nullopt;
}

std::variant<ButtonMapping, QString> propose(const std::vector<ButtonMapping>& all, const ButtonMapping& mapping,
                                             const ButtonEvent& proposed) {
  if (const std::optional<QString> holder = holderOf(all, mapping.id, proposed))
    return proposed.displayName() + QStringLiteral(" is already assigned to \"") + *holder +
           QStringLiteral("\".");
  // Starts from a full copy and replaces just the event, so the id, action and switches of the
  // mapping are kept.
  std::variant<ButtonMapping, QString> changed(std::in_place_index<0>, mapping);
  std::get<0>(changed).event = proposed;
  return changed;
}

// The event is taken by value, here and in the next two functions, so the caller's own event stays
// as it was until the proposal is accepted.
ButtonEvent withButton(ButtonEvent event, int64_t buttonNumber) {
  event.buttonNumber = buttonNumber;
  return event;
}

ButtonEvent withTrigger(ButtonEvent event, ButtonTrigger trigger) {
  event.trigger = trigger;
  return event;
}

// Toggling the same modifier key twice gives back the event it started from.
ButtonEvent withModifierToggled(ButtonEvent event, EventModifiers bit) {
  if (event.modifiers.contains(bit))
    event.modifiers.remove(bit);
  else
    event.modifiers.insert(bit);
  return event;
}

}  // namespace corvane::ButtonMappingEdits
