/*
 * Supplies the texts of the symbol catalogue: a title for each category and the list of symbol
 * names that belongs to it. Both functions choose by a switch over the category and hold no
 * changing state. The name lists are local statics, built on the first call to symbols and handed
 * out by reference afterwards. SymbolLibrary walks them in category order to make its single list,
 * so the order of names here is also the order in which search results appear.
 */
#include "model/SymbolCategory.h"

namespace corvane {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when a category is added to the header but not given a title.
QString toString(SymbolCategory category) {
  switch (category) {
    case SymbolCategory::general:
      return QStringLiteral("General");
    case SymbolCategory::navigation:
      return QStringLiteral("Navigation");
    case SymbolCategory::media:
      return QStringLiteral("Media");
    case SymbolCategory::window:
      // The title is not simply the enumerator's name with a capital letter: window becomes
      // "Window Management". This is why the titles are spelled out and not derived.
      return QStringLiteral("Window Management");
    case SymbolCategory::clipboard:
      return QStringLiteral("Clipboard");
    case SymbolCategory::arrows:
      return QStringLiteral("Arrows");
    case SymbolCategory::devices:
      return QStringLiteral("Devices");
    case SymbolCategory::tools:
      return QStringLiteral("Tools");
  }
  // Reached for a value outside the enumeration, for instance one cast from a stray integer. The
  // result is then a null QString.
  return {};
}

// The first call builds the eight lists together, whichever category was asked for, because their
// declarations come before the switch. C++ guarantees that this happens once, even with several
// threads calling. The returned reference stays valid until static objects are destroyed at exit,
// so callers can keep it without copying.
const QStringList& symbols(SymbolCategory category) {
  // This list opens the full catalogue, and it also serves as the fallback at the end of the
  // function. A name may be repeated in a later list without showing twice in the catalogue, since
  // SymbolLibrary::allSymbols keeps the first occurrence.
  static const QStringList general = {"star.fill",
                                      "heart.fill",
                                      "bookmark.fill",
                                      "flag.fill",
                                      "bell.fill",
                                      "tag.fill",
                                      "pin.fill",
                                      "eye.fill",
                                      "eye.slash.fill",
                                      "lock.fill",
                                      "lock.open.fill",
                                      "trash.fill",
                                      "folder.fill",
                                      "doc.fill",
                                      "pencil",
                                      "square.and.pencil",
                                      "highlighter",
                                      "paintbrush.fill",
                                      "wand.and.stars",
                                      "sparkles",
                                      "lightbulb.fill",
                                      "globe",
                                      "link",
                                      "paperclip",
                                      "magnifyingglass",
                                      "gear",
                                      "slider.horizontal.3",
                                      "power"};
  // Several of these names are also the images of system actions, such as "chevron.left" for
  // swipeBack and "arrow.left.square" for spaceLeft. The two places hold separate literals, so
  // renaming a symbol means changing both.
  static const QStringList navigation = {"chevron.left",
                                         "chevron.right",
                                         "chevron.up",
                                         "chevron.down",
                                         "arrow.left",
                                         "arrow.right",
                                         "arrow.up",
                                         "arrow.down",
                                         "arrow.uturn.backward",
                                         "arrow.uturn.forward",
                                         "arrow.left.to.line",
                                         "arrow.right.to.line",
                                         "arrow.clockwise",
                                         "arrow.counterclockwise",
                                         "arrow.up.left.and.arrow.down.right",
                                         "arrow.down.right.and.arrow.up.left",
                                         "safari.fill",
                                         "house.fill",
                                         "arrow.triangle.branch",
                                         "arrow.left.square",
                                         "arrow.right.square",
                                         "arrow.up.arrow.down",
                                         "arrow.left.arrow.right"};
  // The number in a skip symbol is part of its name and can be searched. A search for "5" matches
  // goforward.5, gobackward.5, goforward.15 and gobackward.15, in that order, because the match is
  // on a substring.
  static const QStringList media = {
      "play.fill",          "pause.fill",          "playpause.fill",      "stop.fill",
      "forward.fill",       "backward.fill",       "goforward.5",         "gobackward.5",
      "goforward.10",       "gobackward.10",       "goforward.15",        "gobackward.15",
      "speaker.fill",       "speaker.wave.1.fill", "speaker.wave.2.fill", "speaker.wave.3.fill",
      "speaker.slash.fill", "music.note",          "music.note.list",     "mic.fill",
      "mic.slash.fill",     "video.fill",          "camera.fill",         "photo.fill",
      "airplayaudio",       "airplayvideo"};
  // The four half-filled rectangles are the images of the snapLeft, snapRight, snapTop and
  // snapBottom actions. The quarter snaps use "rectangle.split.2x2", which is in none of these
  // lists: an action's image does not have to be in the catalogue.
  static const QStringList window = {"rectangle.3.group",
                                     "squares.below.rectangle",
                                     "square.grid.3x3",
                                     "macwindow",
                                     "macwindow.on.rectangle",
                                     "uiwindow.split.2x1",
                                     "menubar.dock.rectangle",
                                     "sidebar.left",
                                     "sidebar.right",
                                     "rectangle.split.2x1",
                                     "rectangle.split.1x2",
                                     "rectangle.lefthalf.filled",
                                     "rectangle.righthalf.filled",
                                     "rectangle.tophalf.filled",
                                     "rectangle.bottomhalf.filled",
                                     "rectangle.center.inset.filled",
                                     "pip.fill",
                                     "pip.exit",
                                     "pip.enter",
                                     "rectangle.on.rectangle",
                                     "square.on.square",
                                     "app.badge",
                                     "app.badge.checkmark"};
  // The first three names match the images of the copy, paste and cut actions.
  static const QStringList clipboard = {
      "doc.on.doc",  "doc.on.clipboard", "scissors",          "clipboard.fill",     "list.bullet.clipboard",
      "note.text",   "doc.text.fill",    "doc.richtext.fill", "doc.plaintext.fill", "list.bullet",
      "list.number", "checklist",        "text.alignleft",    "text.aligncenter",   "text.alignright"};
  // The plain directional arrows are in the navigation list, which comes earlier. A search for
  // "arrow" therefore gives those first, then these, then the cursor arrows of the tools list.
  static const QStringList arrows = {"arrowshape.left.fill",
                                     "arrowshape.right.fill",
                                     "arrowshape.up.fill",
                                     "arrowshape.down.fill",
                                     "arrowshape.turn.up.left.fill",
                                     "arrowshape.turn.up.right.fill",
                                     "arrow.2.squarepath",
                                     "arrow.triangle.2.circlepath",
                                     "repeat",
                                     "repeat.1",
                                     "shuffle",
                                     "arrow.up.and.down.circle.fill",
                                     "arrow.left.and.right.circle.fill",
                                     "location.fill",
                                     "scope",
                                     "target"};
  // Outline and filled forms are separate entries, as with "keyboard" and "keyboard.fill". A
  // search for the shorter name finds both.
  static const QStringList devices = {
      "desktopcomputer", "laptopcomputer", "display",           "computermouse", "computermouse.fill",
      "keyboard",        "keyboard.fill",  "printer.fill",      "scanner.fill",  "gamecontroller.fill",
      "headphones",      "earpods",        "airpodspro",        "homepod.fill",  "applewatch",
      "iphone",          "ipad",           "externaldrive.fill"};
  // As the last category, this list closes the full catalogue, so a name appended here lands at
  // its very end.
  static const QStringList tools = {"hammer.fill",
                                    "wrench.fill",
                                    "screwdriver.fill",
                                    "wrench.and.screwdriver.fill",
                                    "terminal.fill",
                                    "ant.fill",
                                    "ladybug.fill",
                                    "swift",
                                    "cursorarrow.click.2",
                                    "cursorarrow.motionlines",
                                    "hand.tap.fill",
                                    "hand.point.up.left.fill",
                                    "hand.draw.fill",
                                    "hand.raised.fill",
                                    "tray.and.arrow.down.fill",
                                    "tray.and.arrow.up.fill",
                                    "archivebox.fill",
                                    "shippingbox.fill",
                                    "dial.medium.fill",
                                    "gauge.medium"};
  switch (category) {
    case SymbolCategory::general:
      return general;
    case SymbolCategory::navigation:
      return navigation;
    case SymbolCategory::media:
      return media;
    case SymbolCategory::window:
      return window;
    case SymbolCategory::clipboard:
      return clipboard;
    case SymbolCategory::arrows:
      return arrows;
    case SymbolCategory::devices:
      return devices;
    case SymbolCategory::tools:
      return tools;
  }
  // A reference has to refer to something, so a value outside the enumeration gets the general
  // list, where toString gives an empty string.
  return general;
}

}  // namespace corvane
