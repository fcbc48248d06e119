/*
 * Describes the settings tabs and converts them to and from JSON. One constant table holds the raw
 * text, title, icon and category of a tab, and the small accessors read it through texts().
 * Writing uses the raw text, while reading goes through a separate alias list that covers those
 * raw texts in lower case, so a written tab reads back as itself.
 */
#include "model/SettingsTab.h"

#include "model/SettingsCategory.h"

namespace corvane {

namespace {

// The raw text is what gets stored and hashed, so changing it affects saved data; the title is
// free to change.
struct TabTexts {
  const char* raw;
  const char* title;
  const char* image;
  SettingsCategory category;
};

// Indexed by the enumeration's order.
constexpr TabTexts kTabs[] = {
    {"Scroll", "Scroll Physics", "scroll", SettingsCategory::motion},
    {"Mouse", "Cursor & Pointer", "computermouse", SettingsCategory::motion},
    {"Buttons", "Mouse Buttons", "button.programmable", SettingsCategory::controls},
    {"Devices", "Peripherals", "cable.connector.horizontal", SettingsCategory::motion},
    {"Smart", "Radial & Shelf", "wand.and.stars", SettingsCategory::smart},
    {"Keyboard", "Function Keys", "keyboard", SettingsCategory::controls},
    {"Exception", "App Exceptions", "app.badge.checkmark", SettingsCategory::smart},
    {"Settings", "Settings & Plugins", "gearshape", SettingsCategory::settings},
    {"Plugins", "Plugins", "puzzlepiece.extension", SettingsCategory::settings},
};
// This catches a missing or extra row but not a wrong order: two swapped rows would compile and
// give two tabs each other's texts.
static_assert(std::size(kTabs) == kAllSettingsTabs.size());

// The enumerator's number is the row, with no range check, so the tab must be a declared
// enumerator.
const TabTexts& texts(SettingsTab tab) {
  return kTabs[static_cast<int>(tab)];
}

constexpr SettingsTab kTopTabs[] = {SettingsTab::scroll,    SettingsTab::mouse,   SettingsTab::buttons,
                                    SettingsTab::devices,   SettingsTab::smart,   SettingsTab::keyboard,
                                    SettingsTab::exception, SettingsTab::settings};

}  // namespace

QString toString(SettingsTab tab) {
  return QString::fromLatin1(texts(tab).raw);
}
QString displayTitle(SettingsTab tab) {
  return QString::fromLatin1(texts(tab).title);
}
QString systemImage(SettingsTab tab) {
  return QString::fromLatin1(texts(tab).image);
}
SettingsCategory category(SettingsTab tab) {
  return texts(tab).category;
}
// The span views a static array, so it stays valid for the whole run.
std::span<const SettingsTab> topTabs() {
  return kTopTabs;
}

QJsonValue toJson(SettingsTab tab) {
  return toString(tab);
}

// For example, "Plugins" is lowered to "plugins" and gives community, and "General" gives
// settings. A display title such as "Function Keys" is no alias and falls through to scroll.
DecodeResult<SettingsTab> settingsTabFromJson(const QJsonValue& value) {
  if (!value.isString()) return DecodeError{QStringLiteral("A settings tab must be a string.")};
  // The aliases are written in lower case, so the text must be lowered before comparing.
  const QString text = value.toString().toLower();
  struct Alias {
    const char* text;
    SettingsTab tab;
  };
  // Tested in this order; older releases stored some of these names.
  static constexpr Alias kAliases[] = {
      {"scroll", SettingsTab::scroll},       {"mouse", SettingsTab::mouse},
      {"devices", SettingsTab::devices},     {"buttons", SettingsTab::buttons},
      {"keyboard", SettingsTab::keyboard},   {"smart", SettingsTab::smart},
      {"exception", SettingsTab::exception}, {"exceptions", SettingsTab::exception},
      {"community", SettingsTab::community}, {"plugins", SettingsTab::community},
      {"plugin", SettingsTab::community},    {"settings", SettingsTab::settings},
      {"general", SettingsTab::settings},
  };
  for (const Alias& alias : kAliases) {
    if (text == QLatin1String(alias.text)) return alias.tab;
  }
  // An unknown name, including an empty string, opens the first tab instead of failing the decode.
  return SettingsTab::scroll;
}

}  // namespace corvane
