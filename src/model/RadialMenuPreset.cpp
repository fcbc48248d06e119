/*
 * Builds the ready-made radial menus for a browser, a code editor and a file manager. Each preset
 * is a table of rows that slices() turns into menu items, either with a system action or with a
 * key shortcut. The whole list is made on the first call to presets() and shared by later callers,
 * so the slice ids stay the same while the process runs.
 */
#include "model/RadialMenuPreset.h"

#include "platform/InputEvent.h"

namespace corvane {

namespace {

constexpr uint64_t kAlt = EventFlags::option;
constexpr uint64_t kCtrl = EventFlags::control;
constexpr uint64_t kShift = EventFlags::shift;

// A slice posts either a built-in action (which the desktop table performs the way the running
// desktop expects) or the application's own shortcut, as Linux builds of it define it.
struct Slice {
  const char* label;
  const char* image;
  // The modifiers, key name and key code are read only when action is empty.
  uint64_t modifiers;
  const char* keyName;
  uint16_t keyCode;
  // The default lets shortcut rows stop after the key code, which leaves action empty and so
  // selects the shortcut.
  std::optional<SystemAction> action = std::nullopt;
};

// Zeros and an empty name fill the shortcut fields, which slices() ignores once an action is set.
Slice builtIn(const char* label, const char* image, SystemAction action) {
  return Slice{label, image, 0, "", 0, action};
}

std::vector<RadialMenuItem> slices(std::initializer_list<Slice> rows) {
  std::vector<RadialMenuItem> items;
  for (const Slice& s : rows) {
    // The row {"New Tab", "plus", kCtrl, "T", 17} has no action, so it becomes a shortcut with key
    // code 17, the control flag and the name T. The Back row carries swipeBack and becomes that
    // system action.
    const ButtonAction action = s.action ? ButtonAction::systemAction(*s.action)
                                         : ButtonAction::keyboardShortcut(KeyShortcut{
                                               s.keyCode, s.modifiers, QString::fromLatin1(s.keyName)});
    // Every row gets its own new id, so slices with the same label or shortcut in different
    // presets remain distinct items. No colour is set.
    items.push_back(RadialMenuItem{QUuid::createUuid(), QString::fromUtf8(s.label),
                                   QString::fromLatin1(s.image), action, std::nullopt});
  }
  return items;
}

}  // namespace

// A preset's id need not resemble its application: the code editor has the id xcode but the
// bundleID code. Rows may share a key code and differ only in modifiers, as Run and Stop both use
// 96 and Stop adds shift.
const std::vector<RadialMenuPreset>& RadialMenuPreset::presets() {
  static const std::vector<RadialMenuPreset> list = {
      // Firefox's shortcuts; Chromium-based browsers share all but Downloads (Ctrl+J there).
      {"browser", "Web Browser", "firefox", "safari.fill",
       slices({
           builtIn("Back", "chevron.left", SystemAction::swipeBack),
           builtIn("Forward", "chevron.right", SystemAction::swipeForward),
           {"New Tab", "plus", kCtrl, "T", 17},
           {"Close Tab", "xmark", kCtrl, "W", 13},
           {"Reload", "arrow.clockwise", kCtrl, "R", 15},
           {"Search", "magnifyingglass", kCtrl, "L", 37},
           {"Add Bookmark", "bookmark.fill", kCtrl, "D", 2},
           {"Downloads", "arrow.down.circle.fill", kCtrl | kShift, "Y", 16},
       })},
      // Visual Studio Code's default Linux key bindings.
      {"xcode", "Code Editor", "code", "hammer.fill",
       slices({
           {"Build", "hammer.fill", kCtrl | kShift, "B", 11},
           {"Run", "play.fill", 0, "F5", 96},
           {"Stop", "stop.fill", kShift, "F5", 96},
           {"Find in Files", "magnifyingglass", kCtrl | kShift, "F", 3},
           {"Quick Open", "doc.text.fill", kCtrl, "P", 35},
           {"Jump to Def", "arrow.right.circle.fill", 0, "F12", 111},
           {"Explorer", "folder.fill", kCtrl | kShift, "E", 14},
           {"Comment", "text.quote", kCtrl, "/", 44},
       })},
      // GNOME Files; KDE's Dolphin shares all but Preview.
      {"finder", "Files", "org.gnome.Nautilus", "macwindow",
       slices({
           {"New Window", "macwindow.badge.plus", kCtrl, "N", 45},
           {"New Folder", "folder.badge.plus", kCtrl | kShift, "N", 45},
           {"Properties", "info.circle", kAlt, "Return", 36},
           {"Preview", "eye.fill", 0, "Space", 49},
           {"Go to Location", "server.rack", kCtrl, "L", 37},
           {"Delete", "trash.fill", 0, "Forward Delete", 117},
           {"Show Hidden", "eye.slash.fill", kCtrl, "H", 4},
           {"Search", "magnifyingglass", kCtrl, "F", 3},
       })},
  };
  return list;
}

}  // namespace corvane
