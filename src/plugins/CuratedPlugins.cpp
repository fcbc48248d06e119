/*
 * Supplies the built-in plugins from a table compiled into the program. Each row of kSpecs is
 * plain data, and build() turns the rows, in order, into CorvPlugin values with a radial menu and,
 * where the row has them, button mappings and scroll overrides. CuratedPlugins::all() runs build()
 * on its first call and hands out the same vector from then on. To change or add a plugin, it is
 * enough to edit the table, as long as the row keeps the rules noted at the spec types.
 */
#include "plugins/CuratedPlugins.h"

#include "model/JsonCoding.h"
#include "platform/BuildSettings.h"

#include <QUuid>


namespace corvane {

namespace {

// One slice: label, symbol, and either a shortcut or (with `isAction`) a system action.
struct SliceSpec {
  // The text fields of these specs point to string literals, which live as long as the program, so
  // nothing owns or frees them.
  const char* label;
  // Passed on as text; nothing here checks that a symbol of this name exists.
  const char* systemImage;
  // Read in one of two ways, depending on isAction: "mute" with true is a system action, "⌃T" with
  // false a shortcut. Neither build() nor action() checks the text, so a wrong flag puts it into
  // the wrong member without an error.
  const char* value;
  bool isAction = false;
};

// Holds the texts for two mouse buttons. A row without this spec gets no buttonMappings at all,
// which is different from an empty map.
struct MappingSpec {
  const char* back;     // button3_click, or nullptr for none
  // Must not be null: build() maps this button for every row that has a MappingSpec, whereas it
  // tests back first.
  const char* forward;  // button4_click
  // Holds for both buttons, so a row cannot pair a system action on one with a shortcut on the
  // other. Slices carry a flag each and can be mixed within one dial.
  bool isAction = false;
};

// Covers only what differs between rows; build() itself turns smooth scrolling on for each row
// that has this spec, and leaves the invert settings absent.
struct ScrollSpec {
  double speed;
  // In seconds, as in a plugin document, not in display frames. Without a value the plugin changes
  // the speed and leaves the duration out.
  std::optional<double> durationSeconds;
};

// One row of the table. The rows fill these members by position, so moving or inserting a member
// here means changing every row.
struct PluginSpec {
  // Copied unchanged into the plugin's id and not derived from the name, so a new name leaves the
  // id as it was.
  const char* id;
  const char* name;
  const char* author;
  PluginCategory category;
  // "*" makes CorvPlugin::isGlobal() true, so that the plugin changes the global settings; another
  // id in this table ties it to one application.
  const char* targetBundleId;  // the desktop-file id of the Linux build, where the application has one
  const char* targetAppName;
  const char* icon;
  const char* description;
  // The size is fixed. A row with fewer slices would still compile, and the rest would have null
  // texts, which build() would turn into slices with an empty label and an empty shortcut.
  std::array<SliceSpec, 8> slices;
  // std::nullopt in a row means that the plugin says nothing about the buttons. The same goes for
  // scroll below.
  std::optional<MappingSpec> mappings;
  std::optional<ScrollSpec> scroll;
};

// Short names keep the flag readable at the end of each table line. They are used for slices and
// for mappings alike.
constexpr bool A = true;   // the value is a system action
// Equal to the default of isAction, so a slice that left it out would mean the same; the rows
// spell it out.
constexpr bool S = false;  // the value is a shortcut text

using C = PluginCategory;

// The order of the rows is the order of the plugins in CuratedPlugins::all(). In the slice lists
// the first brace opens the std::array, the second the array inside it and the third the first
// slice. The shortcut texts contain characters outside ASCII, such as "⌃", which takes three bytes
// in UTF-8; that is why the code below converts with fromUtf8().
const PluginSpec kSpecs[] = {
    {"com.community.macos-power-tools",
     "Desktop Power Tools",
     "DesktopPowerTools",
     C::productivity,
     "*",
     "Global (All Apps)",
     "sparkles",
     "Universal 8-way dial for Overview, Application Windows, App Switcher, Show Desktop, Application "
     "Launcher, Mute, and Drop Shelf.",
     {{{"Overview", "square.2.layers.3d.top.filled", "missionControl", A},
       {"App Windows", "macwindow.on.rectangle", "appExpose", A},
       {"App Switcher", "square.grid.3x1.below.line.grid.1x2", "appSwitcher", A},
       {"Show Desktop", "menubar.dock.rectangle", "showDesktop", A},
       {"App Launcher", "magnifyingglass", "launchpad", A},
       {"Mute Audio", "speaker.slash.fill", "mute", A},
       {"Drop Shelf", "tray.and.arrow.down.fill", "toggleDropShelf", A},
       {"Reset Zoom", "plus.magnifyingglass", "smartZoom", A}}},
     MappingSpec{"missionControl", "showRadialMenu", A},
     std::nullopt},
    {"com.community.window-manager-dial",
     "Window Snapping & Workspace Dial",
     "WindowForge",
     C::productivity,
     "*",
     "Global (All Apps)",
     "rectangle.split.2x1.fill",
     "8-way directional radial dial to snap active windows to halves, corners, maximize, or throw between "
     "displays.",
     {{{"Snap Left", "rectangle.righthalf.inset.filled", "snapLeft", A},
       {"Snap Right", "rectangle.leadinghalf.inset.filled", "snapRight", A},
       {"Maximize", "arrow.up.left.and.arrow.down.right", "snapMaximize", A},
       {"Center", "square.inset.filled", "snapCenter", A},
       {"Snap Top", "rectangle.tophalf.inset.filled", "snapTop", A},
       {"Snap Bottom", "rectangle.bottomhalf.inset.filled", "snapBottom", A},
       {"Next Display", "display.2", "snapNextDisplay", A},
       {"Restore Size", "arrow.counterclockwise", "snapRestore", A}}},
     MappingSpec{nullptr, "showWindowRadialDial", A},
     std::nullopt},
    {"com.community.mx-master-tuning",
     "Logitech MX Master 3S Tuning",
     "ErgoDesk",
     C::hardware,
     "*",
     "Global (All Apps)",
     "computermouse.fill",
     "120Hz smooth inertia coasting, thumb tab cycler, gesture stash, and 1-click Overview across all "
     "apps.",
     {{{"Overview", "square.2.layers.3d.top.filled", "missionControl", A},
       {"Show Desktop", "menubar.dock.rectangle", "showDesktop", A},
       {"New Window", "macwindow.badge.plus", "⌃N", S},
       {"Close Window", "xmark.square", "⌥F4", S},
       {"Drop Shelf", "tray.and.arrow.down.fill", "toggleDropShelf", A},
       {"Undo", "arrow.uturn.backward", "undo", A},
       {"Redo", "arrow.uturn.forward", "redo", A},
       {"App Switcher", "square.grid.3x1.below.line.grid.1x2", "appSwitcher", A}}},
     MappingSpec{"cyclePreviousTab", "cycleNextTab", A},
     ScrollSpec{1.25, 0.22}},
    {"com.community.browser-supercharger",
     "Universal Browser Power Deck",
     "WebFlows",
     C::productivity,
     "*",
     "Global (All Apps)",
     "safari.fill",
     "Universal navigation dial, instant tab switcher, reader view, and history search across Firefox, "
     "Chrome, Chromium, and Brave.",
     {{{"Back", "chevron.backward", "swipeBack", A},
       {"Forward", "chevron.forward", "swipeForward", A},
       {"New Tab", "plus.square.on.square", "⌃T", S},
       {"Close Tab", "xmark.square", "⌃W", S},
       {"Reopen Tab", "arrow.uturn.backward.square", "⌃⇧T", S},
       {"Find in Page", "doc.text.magnifyingglass", "⌃F", S},
       {"Reader View", "doc.plaintext", "⌃⌥R", S},
       {"Bookmark", "bookmark", "⌃D", S}}},
     MappingSpec{"cyclePreviousTab", "cycleNextTab", A},
     std::nullopt},
    {"com.community.figma-pro",
     "Figma SuperDial & Canvas",
     "DesignCraft",
     C::design,
     "figma-linux",  // Figma has no Linux build of its own; this desktop client has its shortcuts
     "Figma Linux",
     "paintbrush.fill",
     "8-way auto-layout, component creation, frame selection, and zoom dials.",
     {{{"Auto Layout", "rectangle.3.group", "⇧A", S},
       {"Frame", "square.dashed", "⌃⌥G", S},
       {"Group", "square.on.square", "⌃G", S},
       {"Component", "puzzlepiece", "⌃⌥K", S},
       {"Zoom to Fit", "arrow.up.left.and.down.right.magnifyingglass", "⇧1", S},
       {"Zoom 100%", "1.magnifyingglass", "⇧0", S},
       {"Flatten", "square.stack.3d.down.right", "⌃E", S},
       {"Hand Tool", "hand.raised", "H", S}}},
     MappingSpec{"⌃Z", "⌃⇧Z", S},
     ScrollSpec{1.15, std::nullopt}},
    {"com.community.vscode-coder",
     "VS Code & Cursor Velocity",
     "DevTools",
     C::coding,
     "code",
     "Visual Studio Code",
     "curlybraces",
     "Terminal toggle, format document, command palette, and line commenting.",
     {{{"Command Palette", "command", "⌃⇧P", S},
       {"Quick Open", "doc.text.magnifyingglass", "⌃P", S},
       {"Terminal", "terminal", "⌃`", S},
       {"Format Code", "text.alignleft", "⌃⇧I", S},
       {"Comment Line", "text.bubble", "⌃/", S},
       {"Sidebar", "sidebar.left", "⌃B", S},
       {"Git Changes", "arrow.triangle.branch", "⌃⇧G", S},
       {"Multi-Cursor", "cursorarrow.rays", "⌥⇧Up Arrow", S}}},
     MappingSpec{"⌃⌥-", "⌃⇧-", S},
     std::nullopt},
    // The video editor of the Linux desktop in place of one that exists only elsewhere, with its keys.
    {"com.community.finalcut-deck",
     "Kdenlive Precision Deck",
     "CinemaCut",
     C::media,
     "org.kde.kdenlive",
     "Kdenlive",
     "film.fill",
     "Cut at the playhead, razor, selection and spacer tools, clip deletion, playback, and timeline zooming.",
     {{{"Cut at Playhead", "scissors", "⇧R", S},
       {"Select Tool", "cursorarrow", "S", S},
       {"Razor Tool", "timeline.selection", "X", S},
       {"Delete Clip", "trash", "Forward Delete", S},
       {"Zoom In", "plus.magnifyingglass", "⌃=", S},
       {"Zoom Out", "minus.magnifyingglass", "⌃-", S},
       {"Play / Pause", "playpause", "Space", S},
       {"Spacer Tool", "arrow.left.and.right", "M", S}}},
     std::nullopt,
     std::nullopt},
    {"com.community.blender-orbit",
     "Blender 4.x Viewport Orbit",
     "PolyModeler",
     C::design,
     "blender",
     "Blender",
     "cube.fill",
     "Shading modes, front/top/side orthographic cameras, and wireframe toggle.",
     {{{"Front View", "square", "Numpad 1", S},
       {"Right View", "rectangle.righthalf.filled", "Numpad 3", S},
       {"Top View", "rectangle.tophalf.filled", "Numpad 7", S},
       {"Camera View", "camera.fill", "Numpad 0", S},
       {"Wireframe", "grid", "Z", S},
       {"Rendered View", "sparkles", "⇧Z", S},
       {"Focus Active", "scope", "Numpad .", S},
       {"Search Tools", "magnifyingglass", "F3", S}}},
     std::nullopt,
     std::nullopt},
    {"com.community.antigravity-flow",
     "Antigravity AI IDE Velocity",
     "AgyTeam",
     C::coding,
     "antigravity",
     "Antigravity",
     "sparkles.rectangle.stack",
     "AI pair programming speed-dial: Terminal toggle, Agent Focus/Prompt, Command Palette, Code Format, "
     "File Tree, "
     "Git Diff, and Task Run.",
     {{{"Command Palette", "command", "⌃⇧P", S},
       {"Agent Prompt", "sparkles", "⌃K", S},
       {"Terminal", "terminal", "⌃`", S},
       {"Format Code", "text.alignleft", "⌃⇧I", S},
       {"Git Changes", "arrow.triangle.branch", "⌃⇧G", S},
       {"File Explorer", "folder", "⌃B", S},
       {"Run Task", "play.rectangle", "⌃⇧B", S},
       {"Quick Open", "doc.text.magnifyingglass", "⌃P", S}}},
     MappingSpec{"⌃Z", "⌃⇧Z", S},
     ScrollSpec{1.15, 0.18}},
    {"com.community.ms-edge-deck",
     "Microsoft Edge SuperDeck",
     "EdgePower",
     C::productivity,
     "microsoft-edge",
     "Microsoft Edge",
     "globe.badge.chevron.backward",
     "Copilot AI sidebar, vertical tabs, immersive reader, devtools, and instant tab cycle for Microsoft "
     "Edge.",
     {{{"Back", "chevron.backward", "swipeBack", A},
       {"Forward", "chevron.forward", "swipeForward", A},
       {"Copilot AI", "sparkles", "⌃⇧.", S},
       {"Vertical Tabs", "sidebar.left", "⌃⇧,", S},
       {"Reader Mode", "doc.plaintext", "F9", S},
       {"DevTools", "hammer", "⌃⇧I", S},
       {"InPrivate Window", "eye.slash", "⌃⇧N", S},
       {"Reopen Tab", "arrow.uturn.backward.square", "⌃⇧T", S}}},
     MappingSpec{"cyclePreviousTab", "cycleNextTab", A},
     ScrollSpec{1.2, 0.2}},
    {"com.community.ms-teams-meeting",
     "Microsoft Teams Meeting Deck",
     "CollabDesk",
     C::productivity,
     "teams-for-linux",  // Microsoft retired its Linux client; this one wraps the same Teams
     "Teams for Linux",
     "person.3.sequence.fill",
     "Instant meeting controls: 1-click Mic Mute, Camera toggle, Raise Hand, Screen Share, and Chat "
     "navigator.",
     {{{"Mute / Unmute", "mic.slash", "⌃⇧M", S},
       {"Camera On/Off", "video", "⌃⇧O", S},
       {"Raise Hand", "hand.raised", "⌃⇧K", S},
       {"Share Screen", "rectangle.on.rectangle", "⌃⇧E", S},
       {"Search Chats", "magnifyingglass", "⌃E", S},
       {"Filter Unread", "line.3.horizontal.decrease.circle", "⌃⇧U", S},
       {"Next Chat", "chevron.down", "⌥Down Arrow", S},
       {"Previous Chat", "chevron.up", "⌥Up Arrow", S}}},
     MappingSpec{"⌃⇧M", "⌃⇧K", S},
     std::nullopt},
    {"com.community.whatsapp-connect",
     "WhatsApp Quick Dial",
     "ChatFlow",
     C::productivity,
     "net.whatsapp.WhatsApp",
     "WhatsApp",
     "message.badge.filled.fill",
     "Rapid messaging speed-dial: Search chats, New chat, Archive chat, Mute notifications, and Attach "
     "media.",
     {{{"Search Chats", "magnifyingglass", "⌃F", S},
       {"New Chat", "square.and.pencil", "⌃N", S},
       {"Archive Chat", "archivebox", "⌃E", S},
       {"Mute Chat", "bell.slash", "⌃⇧M", S},
       {"Attach Media", "paperclip", "⌃U", S},
       {"Next Chat", "chevron.down", "⌃Tab", S},
       {"Previous Chat", "chevron.up", "⌃⇧Tab", S},
       {"Close Chat", "xmark.circle", "⌃W", S}}},
     MappingSpec{"⌃⇧Tab", "⌃Tab", S},
     std::nullopt},
    {"com.community.slack-workspace",
     "Slack Workspace Velocity",
     "WorkSync",
     C::productivity,
     "slack",
     "Slack",
     "number.square.fill",
     "Workplace communication dial: Quick Switcher, Huddle toggle, Mark as Read, Threads, and Unread "
     "jumping.",
     {{{"Quick Switcher", "arrow.left.arrow.right", "⌃K", S},
       {"Toggle Huddle", "headphones", "⌃⇧H", S},
       {"Mark All Read", "checkmark.circle", "⇧Escape", S},
       {"Threads", "bubble.left.and.bubble.right", "⌃⇧T", S},
       {"Next Unread", "chevron.down.circle", "⌥⇧Down Arrow", S},
       {"Prev Unread", "chevron.up.circle", "⌥⇧Up Arrow", S},
       {"New Message", "square.and.pencil", "⌃N", S},
       {"Activity", "bell", "⌃⇧M", S}}},
     MappingSpec{"⌥Up Arrow", "⌥Down Arrow", S},
     std::nullopt},
    {"com.community.notion-workbench",
     "Notion Knowledge Workbench",
     "ThoughtCraft",
     C::productivity,
     "notion.id",
     "Notion",
     "doc.text.fill",
     "Quick search, New page, Back/Forward page traversal, Toggle lists, and To-do checklists.",
     {{{"Quick Find", "magnifyingglass", "⌃P", S},
       {"New Page", "doc.badge.plus", "⌃N", S},
       {"Back", "chevron.backward", "⌃[", S},
       {"Forward", "chevron.forward", "⌃]", S},
       {"To-do Box", "checkmark.square", "⌃⇧4", S},
       {"Toggle List", "list.bullet.indent", "⌃⇧7", S},
       {"Duplicate", "plus.square.on.square", "⌃D", S},
       {"Comment", "text.bubble", "⌃⇧M", S}}},
     MappingSpec{"⌃[", "⌃]", S},
     ScrollSpec{1.15, 0.18}},
};

// Sets exactly one of the two members and leaves the other absent. With "missionControl" and true,
// systemAction holds the text and shortcut stays empty. The value must not be null, since a null
// pointer would become an empty text that still counts as present.
PluginAction action(const char* value, bool isAction) {
  PluginAction result;
  if (isAction)
    result.systemAction = QString::fromUtf8(value);
  else
    result.shortcut = QString::fromUtf8(value);
  return result;
}

// Goes through the table once and copies all texts into QStrings, so the finished plugins no
// longer refer to the rows. Members not set here keep the defaults of CorvPlugin: version is
// "1.0.0", and downloadUrl, file and deepLinkUrl are absent.
std::vector<CorvPlugin> build() {
  // Worked out once before the loop, because the authors of all rows share this address.
  const QString authorUrl = BuildSettings::current().webSiteOrigin() + QStringLiteral("/plugins");
  std::vector<CorvPlugin> plugins;
  for (const PluginSpec& entry : kSpecs) {
    CorvPlugin plugin;
    plugin.id = QString::fromUtf8(entry.id);
    plugin.name = QString::fromUtf8(entry.name);
    plugin.author = PluginAuthor{QString::fromUtf8(entry.author), authorUrl};
    // The same for every row, since the table has no column for it.
    plugin.minAppVersion = QStringLiteral("26.10.0");
    plugin.targetBundleId = QString::fromUtf8(entry.targetBundleId);
    plugin.targetAppName = QString::fromUtf8(entry.targetAppName);
    plugin.category = entry.category;
    plugin.description = QString::fromUtf8(entry.description);
    plugin.icon = QString::fromUtf8(entry.icon);

    std::vector<PluginRadialSlice> slices;
    for (const SliceSpec& s : entry.slices) {
      PluginRadialSlice slice;
      // A new random id for each slice each time build() runs. The ids therefore hold within one
      // run of the program but differ in the next, and operator== and qHash() tell the plugins of
      // two runs apart even if the table is the same.
      slice.id = json::uuidText(QUuid::createUuid());
      slice.label = QString::fromUtf8(s.label);
      slice.systemImage = QString::fromUtf8(s.systemImage);
      // The same choice as in action(), made here because a slice holds the two members itself and
      // has no PluginAction.
      if (s.isAction)
        slice.systemAction = QString::fromUtf8(s.value);
      else
        slice.shortcut = QString::fromUtf8(s.value);
      slices.push_back(std::move(slice));
    }
    // Set for every plugin, so holdsNothing() is false for all of them, even for a row with
    // neither mappings nor scroll.
    plugin.contents.radialMenu = std::move(slices);

    if (entry.mappings) {
      std::map<QString, PluginAction> mappings;
      // A null back leaves the key out. The window snapping row, for example, ends up with
      // "button4_click" alone; without this test the other button would get an empty shortcut.
      if (entry.mappings->back)
        mappings["button3_click"] = action(entry.mappings->back, entry.mappings->isAction);
      // No test for null here, in keeping with the rule that a MappingSpec has a forward value.
      mappings["button4_click"] = action(entry.mappings->forward, entry.mappings->isAction);
      plugin.contents.buttonMappings = std::move(mappings);
    }
    // Tested first because even an empty overrides object counts as content; a row without scroll
    // must leave the member absent.
    if (entry.scroll) {
      PluginScrollOverrides scroll;
      scroll.speed = entry.scroll->speed;
      // Passed on in seconds, like a duration read from a document. 0.22 stays 0.22 here, and
      // PluginScrollOverrides::framesFromSeconds() would make 13 frames of it.
      scroll.duration = entry.scroll->durationSeconds;
      // Not in the table: a row that gives a speed also switches smooth scrolling on.
      scroll.smoothScrollEnabled = true;
      plugin.contents.scrollOverrides = scroll;
    }
    plugins.push_back(std::move(plugin));
  }
  return plugins;
}

}  // namespace

const std::vector<CorvPlugin>& CuratedPlugins::all() {
  // A local static is initialised once, on the first call, even when several threads arrive
  // together. The random slice ids depend on this: building again would give every slice a new
  // one. The address from BuildSettings is also read at that moment, so a later change to it would
  // not show. The returned reference stays valid until the program's statics are destroyed.
  static const std::vector<CorvPlugin> plugins = build();
  return plugins;
}

}  // namespace corvane
