/*
 * Pins down the plugin validator's verdicts by exact message text and by message order. Most tests
 * start from a small plugin that passes, change the part under test, run the static validate call
 * and compare the returned errors or warnings as whole lists. A reworded message, an extra message
 * or a changed rule order therefore fails here. No state is shared between tests, since the helper
 * builds a fresh plugin on every call.
 */
#include "plugins/PluginValidator.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Starts with the quote that closes the ID, so a test builds the full message as "Plugin ID '" +
// id + kInvalidTail.
const QString kInvalidTail =
    "' contains invalid characters. Use only letters, numbers, dots, hyphens, and underscores (max 64 "
    "chars, no '..').";
const QString kProtectedButton =
    "Button 0 (Left Click) and Button 1 (Right Click) are protected hardware buttons and cannot be remapped.";
const QString kEmpty = "Plugin contains no actions, radial slices, or button mappings.";

// A valid global plugin with one harmless slice.
CorvPlugin validPlugin() {
  // The target is left at its default here. The tests that expect no errors therefore also rely on
  // that default passing the target rule.
  CorvPlugin plugin;
  plugin.id = "com.example.tool";
  plugin.name = "Tool";
  plugin.author.name = "Me";
  // The fourth field is the shortcut. It must stay one that is not blocked, or unrelated tests
  // would gain an extra error.
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>{{std::nullopt, "Copy", "doc", "⌘C", {}, {}}};
  return plugin;
}

TEST(PluginValidatorTest, ValidPluginHasNoProblems) {
  // Compares with a default result, so a stray warning fails this as well as an error.
  EXPECT_EQ(PluginValidator::validate(validPlugin()), PluginValidationResult{});
}

TEST(PluginValidatorTest, Ids) {
  struct Case {
    QString id;
    bool valid;
  };
  // Length is judged at the edge: 64 characters pass and 65 fail. The padded "  com.x.y  " passes,
  // so outer spaces do not count against the ID, while the space inside "a b" does. The first
  // character may be a letter or a digit but not a dot, hyphen or underscore. "a..b" fails
  // although its characters are allowed one by one, and "é" is not accepted as a letter.
  const Case cases[] = {
      {QString(64, 'a'), true}, {QString(65, 'a'), false}, {".abc", false},       {"-abc", false},
      {"_abc", false},          {"a..b", false},           {"a b", false},        {"café", false},
      {"a/b", false},           {"../etc", false},         {"  com.x.y  ", true}, {"9a_b-c.d", true},
  };
  for (const Case& c : cases) {
    CorvPlugin plugin = validPlugin();
    plugin.id = c.id;
    const PluginValidationResult result = PluginValidator::validate(plugin);
    if (c.valid) {
      EXPECT_TRUE(result.errors.isEmpty()) << c.id.toStdString();
    } else {
      // The message quotes the ID exactly as it was given.
      EXPECT_EQ(result.errors, QStringList{"Plugin ID '" + c.id + kInvalidTail}) << c.id.toStdString();
    }
  }
  CorvPlugin blank = validPlugin();
  // A blank ID gets the "required" message alone, without the invalid-characters message on top.
  blank.id = "   ";
  EXPECT_EQ(PluginValidator::validate(blank).errors, QStringList{"Plugin ID is required."});
}

TEST(PluginValidatorTest, Targets) {
  struct Case {
    QString target;
    QStringList errors;
  };
  // Matching ignores letter case and outer spaces, yet the message repeats the target as typed,
  // spaces included. It compares the whole ID, not a prefix: "org.gnome.SettingsDaemon" passes
  // although it begins with the protected "org.gnome.Settings". A target of nothing but spaces
  // counts as absent.
  const Case cases[] = {
      {"*", {}},
      {"global", {}},
      {"GLOBAL", {}},
      {"com.figma.Desktop", {}},
      {"org.gnome.Settings",
       {"Target bundle 'org.gnome.Settings' is a protected system or security application."}},
      {" com.bitwarden.desktop ",
       {"Target bundle ' com.bitwarden.desktop ' is a protected system or security application."}},
      {"ORG.KEEPASSXC.KEEPASSXC",
       {"Target bundle 'ORG.KEEPASSXC.KEEPASSXC' is a protected system or security application."}},
      {"org.gnome.SettingsDaemon", {}},
      {"", {"Target application bundle ID or '*' for global is required."}},
      {"  ", {"Target application bundle ID or '*' for global is required."}},
  };
  for (const Case& c : cases) {
    CorvPlugin plugin = validPlugin();
    plugin.targetBundleId = c.target;
    EXPECT_EQ(PluginValidator::validate(plugin).errors, c.errors) << c.target.toStdString();
  }
}

TEST(PluginValidatorTest, ProtectedButtons) {
  struct Case {
    QString key;
    bool isProtected;
  };
  // The whole number after the optional prefix decides, not its first digit: "button01" is button
  // 1 and blocked, while "button10_click" is button 10 and allowed. In "3-click-0" the last 0 does
  // not name the button. A key without a number, or with one too large for an integer, is not
  // treated as protected.
  const Case cases[] = {{"0", true},
                        {"1", true},
                        {"button0", true},
                        {"button_1", true},
                        {"BUTTON1_hold", true},
                        {"button01", true},
                        {"button1_click", true},
                        {"button10_click", false},
                        {"button12_click", false},
                        {"button_12", false},
                        {"2", false},
                        {"3-click-0", false},
                        {"button", false},
                        {"button_", false},
                        {"button99999999999999999999", false},
                        // The current key form, which the exporter writes, and the short forms the
                        // settings also read: judged on the button they name.
                        {"0-click-0", true},
                        {"1-hold-9", true},
                        {"1-scrollUp-0", true},
                        {"b1", true},
                        {"B0_doubleClick", true},
                        {"1_hold", true},
                        {"0-dragLeft", true},
                        {"2-click-0", false},
                        {"b2", false},
                        {"4_hold", false},
                        {"10-click-0", false}};
  for (const Case& c : cases) {
    CorvPlugin plugin = validPlugin();
    // The mapped action is empty, so an error can come only from the key.
    plugin.contents.buttonMappings = std::map<QString, PluginAction>{{c.key, PluginAction{}}};
    const QStringList expected = c.isProtected ? QStringList{kProtectedButton} : QStringList{};
    EXPECT_EQ(PluginValidator::validate(plugin).errors, expected) << c.key.toStdString();
  }
  CorvPlugin two = validPlugin();
  // Errors are given per offending key and not merged: two protected keys out of three yield the
  // same sentence twice.
  two.contents.buttonMappings = std::map<QString, PluginAction>{{"0", {}}, {"button_1", {}}, {"3", {}}};
  EXPECT_EQ(PluginValidator::validate(two).errors, QStringList({kProtectedButton, kProtectedButton}));
}

TEST(PluginValidatorTest, TwelveSliceWarning) {
  // The two counts sit on either side of the limit. Going over it gives a warning and leaves the
  // errors empty, so 13 slices do not make a plugin invalid.
  for (int count : {12, 13}) {
    CorvPlugin plugin = validPlugin();
    plugin.contents.radialMenu =
        std::vector<PluginRadialSlice>(count, PluginRadialSlice{{}, "L", "s", {}, {}, {}});
    const PluginValidationResult result = PluginValidator::validate(plugin);
    EXPECT_TRUE(result.errors.isEmpty());
    const QStringList expected =
        count == 13 ? QStringList{"Radial menu has 13 slices (maximum recommended is 12)."} : QStringList{};
    EXPECT_EQ(result.warnings, expected);
  }
}

TEST(PluginValidatorTest, DangerousShortcutsWithLocations) {
  // Slice numbers in messages count from 1, so the slice at index 0 is reported as #1.
  const auto blocked = [](const char* what) {
    return QString("Blocked dangerous shortcut: %1 in Radial Slice #1 ('S').").arg(what);
  };
  struct Case {
    QString shortcut;
    QStringList errors;
  };
  // An added Shift does not get a blocked combination through: "cmd+shift+l" is still reported as
  // Lock Screen. The Page Up and Page Down entries do need Shift, as "⌃⌥Page Down" passes. The
  // terminal switch covers function keys up to F12, and F13 is free. Messages use one fixed name
  // per combination, whatever spelling or symbols the plugin used. Text whose key is not
  // recognised, such as "⌃⌥Nonsense", gives no error.
  const Case cases[] = {
      {"⌃⌥Forward Delete", {blocked("Log Out (Ctrl+Alt+Delete)")}},
      {"⌃⌥⇧Forward Delete", {blocked("Log Out (Ctrl+Alt+Delete)")}},
      {"⌃Forward Delete", {}},
      // The parser reads "delete" as the big erase key, which is what it would post.
      {"ctrl+alt+delete", {blocked("Kill Display Server (Ctrl+Alt+Backspace)")}},
      {"⌃⌥⌫", {blocked("Kill Display Server (Ctrl+Alt+Backspace)")}},
      {"⌥⌫", {}},
      {"⌘L", {blocked("Lock Screen (Super+L)")}},
      {"cmd+shift+l", {blocked("Lock Screen (Super+L)")}},
      {"⌃L", {}},
      {"⌃⌥F1", {blocked("Switch Virtual Terminal (Ctrl+Alt+F1)")}},
      {"ctrl+alt+F7", {blocked("Switch Virtual Terminal (Ctrl+Alt+F7)")}},
      {"⌃⌥F12", {blocked("Switch Virtual Terminal (Ctrl+Alt+F12)")}},
      {"⌃⌥F13", {}},
      {"⌥F4", {}},
      {"⌃⌥T", {}},
      {"⌘⌥⎋", {}},
      {"⌃⌘⎋", {blocked("Kill Window (Ctrl+Super+Escape)")}},
      {"ctrl+cmd+shift+escape", {blocked("Kill Window (Ctrl+Super+Escape)")}},
      {"⌃⌥⎋", {blocked("Kill Window (Ctrl+Alt+Escape)")}},
      {"⌃⎋", {}},
      {"⇧⎋", {}},
      {"⌃⌥⇧Page Down", {blocked("Shut Down Without Confirmation (Ctrl+Alt+Shift+Page Down)")}},
      {"⌃⌥⇧Page Up", {blocked("Restart Without Confirmation (Ctrl+Alt+Shift+Page Up)")}},
      {"⌃⌥Page Down", {}},
      {"⌃⌥Nonsense", {}},
  };
  for (const Case& c : cases) {
    CorvPlugin plugin = validPlugin();
    plugin.contents.radialMenu = std::vector<PluginRadialSlice>{{{}, "S", "s", c.shortcut, {}, {}}};
    EXPECT_EQ(PluginValidator::validate(plugin).errors, c.errors) << c.shortcut.toStdString();
  }

  // Slice B has no shortcut and causes no error, but it still takes a number, which is why Lock is
  // reported as #3. Errors come out as slices, then button mappings, then gestures, and each kind
  // has its own wording for the location.
  CorvPlugin plugin = validPlugin();
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>{{{}, "A", "s", "⌃C", {}, {}},
                                                              {{}, "B", "s", {}, "missionControl", {}},
                                                              {{}, "Lock", "s", "⌘L", {}, {}}};
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{{"3-click-0", {"⌃⌥F2", {}}}};
  plugin.contents.customGestures =
      std::vector<PluginGesture>{{{}, "Zap", {}, PluginAction{"ctrl+alt+Forward Delete", {}}}};
  EXPECT_EQ(
      PluginValidator::validate(plugin).errors,
      QStringList({"Blocked dangerous shortcut: Lock Screen (Super+L) in Radial Slice #3 ('Lock').",
                   "Blocked dangerous shortcut: Switch Virtual Terminal (Ctrl+Alt+F2) in Button Mapping "
                   "'3-click-0'.",
                   "Blocked dangerous shortcut: Log Out (Ctrl+Alt+Delete) in Custom Gesture 'Zap'."}));
}

TEST(PluginValidatorTest, EmptyPluginRule) {
  CorvPlugin plugin = validPlugin();
  // Drops the helper's slice too, leaving the contents at their defaults.
  plugin.contents = {};
  EXPECT_EQ(PluginValidator::validate(plugin).errors, QStringList{kEmpty});

  // Lists that are present but empty count the same as absent ones.
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>{};
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{};
  plugin.contents.customGestures = std::vector<PluginGesture>{};
  EXPECT_EQ(PluginValidator::validate(plugin).errors, QStringList{kEmpty});

  // Scroll overrides alone are enough to make a plugin non-empty, even with default values and
  // although the message does not mention them.
  plugin.contents.scrollOverrides = PluginScrollOverrides{};
  EXPECT_TRUE(PluginValidator::validate(plugin).errors.isEmpty());
}

TEST(PluginValidatorTest, AllProblemsInRuleOrder) {
  // Breaks several rules at once to show that checking goes on after the first error. The mappings
  // are assigned before the slices, yet the slice error is expected first: the order comes from
  // the rules, not from how the plugin was filled.
  CorvPlugin plugin;
  plugin.id = "bad id";
  plugin.name = " ";
  plugin.targetBundleId = "1password";
  // This one entry earns two errors, one for its key and one for its shortcut.
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{{"button0", {"⌘L", {}}}};
  plugin.contents.radialMenu =
      std::vector<PluginRadialSlice>(13, PluginRadialSlice{{}, "L", "s", {}, {}, {}});
  plugin.contents.radialMenu->at(0).shortcut = "⌃⌥Forward Delete";
  const PluginValidationResult result = PluginValidator::validate(plugin);
  EXPECT_EQ(result.errors,
            QStringList({"Plugin ID 'bad id" + kInvalidTail, "Plugin name is required.",
                         "Target bundle '1password' is a protected system or security application.",
                         kProtectedButton,
                         "Blocked dangerous shortcut: Log Out (Ctrl+Alt+Delete) in Radial Slice #1 ('L').",
                         "Blocked dangerous shortcut: Lock Screen (Super+L) in Button Mapping 'button0'."}));
  // Warnings are still reported when there are errors.
  EXPECT_EQ(result.warnings, QStringList{"Radial menu has 13 slices (maximum recommended is 12)."});
}

}  // namespace
}  // namespace corvane
