#include "model/RadialMenuPreset.h"

namespace corvane {

namespace {

constexpr uint64_t kCommand = 0x100000;
constexpr uint64_t kOption = 0x80000;
constexpr uint64_t kControl = 0x40000;
constexpr uint64_t kShift = 0x20000;

struct Slice {
  const char* label;
  const char* image;
  uint64_t modifiers;
  const char* keyName;
  uint16_t keyCode;
};

std::vector<RadialMenuItem> slices(std::initializer_list<Slice> rows) {
  std::vector<RadialMenuItem> items;
  for (const Slice& s : rows) {
    items.push_back(RadialMenuItem{
        QUuid::createUuid(), QString::fromUtf8(s.label), QString::fromLatin1(s.image),
        ButtonAction::keyboardShortcut(KeyShortcut{s.keyCode, s.modifiers, QString::fromLatin1(s.keyName)}),
        std::nullopt});
  }
  return items;
}

}  // namespace

const std::vector<RadialMenuPreset>& RadialMenuPreset::presets() {
  static const std::vector<RadialMenuPreset> list = {
      {"browser", "Web Browser", "com.apple.Safari", "safari.fill",
       slices({
           {"Back", "chevron.left", kCommand, "Left Arrow", 123},
           {"Forward", "chevron.right", kCommand, "Right Arrow", 124},
           {"New Tab", "plus", kCommand, "T", 17},
           {"Close Tab", "xmark", kCommand, "W", 13},
           {"Reload", "arrow.clockwise", kCommand, "R", 15},
           {"Search", "magnifyingglass", kCommand, "L", 37},
           {"Add Bookmark", "bookmark.fill", kCommand, "D", 2},
           {"Downloads", "arrow.down.circle.fill", kCommand | kOption, "J", 38},
       })},
      {"xcode", "Xcode", "com.apple.dt.Xcode", "hammer.fill",
       slices({
           {"Build", "hammer.fill", kCommand, "B", 11},
           {"Run", "play.fill", kCommand, "R", 15},
           {"Stop", "stop.fill", kCommand, ".", 47},
           {"Clean", "trash.fill", kCommand | kShift, "K", 40},
           {"Open Quickly", "magnifyingglass", kCommand | kShift, "O", 31},
           {"Jump to Def", "arrow.right.circle.fill", kCommand | kControl, "J", 38},
           {"Project Nav", "folder.fill", kCommand, "0", 29},
           {"Comment", "text.quote", kCommand, "/", 44},
       })},
      {"finder", "Finder", "com.apple.finder", "macwindow",
       slices({
           {"New Window", "macwindow.badge.plus", kCommand, "N", 45},
           {"New Folder", "folder.badge.plus", kCommand | kShift, "N", 45},
           {"Get Info", "info.circle", kCommand, "I", 34},
           {"Quick Look", "eye.fill", 0, "Space", 49},
           {"Connect Server", "server.rack", kCommand, "K", 40},
           {"Delete", "trash.fill", kCommand, "Backspace", 51},
           {"AirDrop", "dot.radiowaves.left.and.right", kCommand | kShift, "R", 15},
           {"View Options", "slider.horizontal.3", kCommand, "J", 38},
       })},
  };
  return list;
}

}  // namespace corvane
