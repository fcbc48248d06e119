/*
 * Holds the content of the tutorial pages: their texts, accent colour, highlight lines and the
 * place in the settings their button leads to. It is kept in one constant table with a row per
 * page, and the accessors pick the row by the page's raw value and convert its literals to QString
 * on each call. Nothing here changes at run time. Integers from outside go through
 * tutorialStepFromRawValue, which rejects those without a page before they can become an index.
 */
#include "model/TutorialStep.h"

namespace corvane {

namespace {

// These are the literal forms of a TutorialHighlight, without its id, which make later takes from
// the title.
struct HighlightTexts {
  const char* icon;
  const char* title;
  const char* detail;
};

// The initializers below are positional, so the order of these fields is the order of the texts in
// each row. Several neighbours share the type const char*, and swapping two of them would compile
// without complaint.
struct StepTexts {
  const char* badge;
  const char* title;
  const char* subtitle;
  const char* icon;
  const char* buttonLabel;
  ThemeColor accent;
  SettingsTab tab;
  // Set for the three pages that lead to the smart tab (gestures, radial menu and drop shelf) and
  // empty for the others.
  std::optional<SmartSubTab> smartSubTab;
  // Set for the welcome page alone, which opens the general subsection of the settings tab.
  std::optional<SettingsSubsection> subsection;
  // The fixed length gives each page three lines. A row with fewer would still compile and leave
  // null pointers, which would become a highlight with empty texts.
  HighlightTexts highlights[3];
};

// Indexed by page. The texts speak of this build's platform: it has no macOS,
// ProMotion or display-link service of that name.
const StepTexts kSteps[] = {
    {"GETTING STARTED",
     "Welcome to Corvane",
     "Your Linux mouse companion with natural scroll physics, raw cursor tracking, and gestural superpowers.",
     "sparkles",
     "General Settings",
     ThemeColor::accent,
     SettingsTab::settings,
     std::nullopt,
     SettingsSubsection::general,
     {{"sparkles", "Touchpad-Smooth Physics",
       "Auto-synced to your display's refresh rate (60Hz – 120Hz) for silky coasting."},
      {"cursorarrow.motionlines", "1:1 Raw Acceleration Bypass",
       "Eliminates the system mouse curve for pinpoint competitive accuracy."},
      {"shield.checkered", "100% Native Left/Right Click Safety",
       "Left & Right clicks pass straight through without interception lag."}}},
    {"NATURAL MOMENTUM",
     "Touchpad-Smooth Scrolling",
     "Converts discrete wheel clicks into fluid, touchpad-grade coasting with natural inertia on any "
     "display.",
     "scroll.fill",
     "Open Scroll Studio",
     ThemeColor::cyan,
     SettingsTab::scroll,
     std::nullopt,
     std::nullopt,
     {{"hand.draw.fill", "Touchpad-Grade Coasting",
       "Eased cubic deceleration curves give the wheel touchpad-like physics."},
      {"display", "Auto-Synced Fluidity (60Hz – 120Hz)",
       "Frames follow your display's refresh rate (standard or high) for zero jitter."},
      {"keyboard", "Handy Modifier Shortcuts",
       "Hold Shift to scroll horizontally; hold Super for fast turbo speed."}}},
    {"EXTRA BUTTONS",
     "Mouse Buttons & Chords",
     "Unlock Middle Click, Back, Forward, and extra thumb buttons with 30+ built-in system actions.",
     "button.programmable",
     "Configure Buttons",
     ThemeColor::purple,
     SettingsTab::buttons,
     std::nullopt,
     std::nullopt,
     {{"macwindow.on.rectangle", "30+ Native System Actions",
       "Overview, workspace navigation, application windows, and Show Desktop."},
      {"hand.tap.fill", "Single, Double, Hold & Drags", "Assign up to 4 gestures per extra mouse button."},
      {"app.badge.checkmark", "Per-App Profile Overrides",
       "Customize dedicated controls for Figma, Firefox, GIMP, or VS Code."}}},
    {"GESTURE STUDIO",
     "Mouse Gestures & Ink Trails",
     "Hold a button and draw shapes anywhere on screen to trigger instant shortcuts with glowing neon ink.",
     "scribble.variable",
     "Open Gesture Studio",
     ThemeColor::teal,
     SettingsTab::smart,
     SmartSubTab::gestures,
     std::nullopt,
     {{"hand.draw.fill", "Hold & Draw Anywhere",
       "Hold Right-Click (or Middle Click) and draw strokes anywhere on screen."},
      {"sparkles", "Glowing Ink Trails & HUD",
       "Real-time Bezier neon trails with live recognition candidate feedback."},
      {"wand.and.stars", "13 Built-in Shapes & Studio",
       "Recognizes swipes, corners, letters, and custom user-recorded gestures."}}},
    {"RADIAL SHORTCUTS",
     "Radial Dial & Window Snapping",
     "Summon cursor-centered radial shortcut menus and snap windows with scroll wheel fraction cycling.",
     "circle.grid.cross.fill",
     "Customize Radial Dial",
     ThemeColor::accentSecondary,
     SettingsTab::smart,
     SmartSubTab::radialMenu,
     std::nullopt,
     {{"circle.circle.fill", "Cursor-Centered Radial Dial",
       "Hold extra button to summon up to 12 slices, release over action."},
      {"rectangle.split.2x1", "8-Way Loop Window Snapping",
       "Halves, quarters, center, and maximize with smooth spring ease."},
      {"arrow.triangle.swap", "Wheel 1/3 ↔ 1/2 ↔ 2/3 Cycling",
       "Spin scroll wheel while dial is active to toggle target split widths."}}},
    {"PRODUCTIVITY",
     "Drop Shelf & Smart Scrubbing",
     "Shake mouse to stash files on a floating shelf, and scroll over the top panel for instant system "
     "volume.",
     "tray.and.arrow.down.fill",
     "Configure Drop Shelf",
     ThemeColor::green,
     SettingsTab::smart,
     SmartSubTab::dropShelf,
     std::nullopt,
     {{"tray.fill", "Magnetic Drop Shelf",
       "Shake cursor while dragging files to stash across workspaces & screens."},
      {"speaker.wave.3.fill", "Top Panel Scrubbing",
       "Scroll over the top panel for volume; hold Shift for display brightness."},
      {"menubar.arrow.up.rectangle", "Tray Icon & Hotkeys",
       "Access all features anytime via the tray icon or Ctrl+, Settings."}}},
};
// Checks that each listed step has a row, but not that the rows are in the order of the
// enumeration. Moving a page means moving both.
static_assert(std::size(kSteps) == kAllTutorialSteps.size());

// Raw value 0 is the welcome page and takes the first row. The step must be a real enumerator,
// which tutorialStepFromRawValue makes sure of for integers.
const StepTexts& texts(TutorialStep step) {
  return kSteps[rawValue(step)];
}

}  // namespace

// With six steps, 5 gives smartFeatures, while 6 and -1 give nothing. The size is cast to int so
// that both sides of the comparison are signed.
std::optional<TutorialStep> tutorialStepFromRawValue(int raw) {
  if (raw < 0 || raw >= int(kAllTutorialSteps.size())) return std::nullopt;
  return static_cast<TutorialStep>(raw);
}

QString badge(TutorialStep step) {
  return QString::fromUtf8(texts(step).badge);
}
QString title(TutorialStep step) {
  return QString::fromUtf8(texts(step).title);
}
QString subtitle(TutorialStep step) {
  return QString::fromUtf8(texts(step).subtitle);
}
QString icon(TutorialStep step) {
  return QString::fromUtf8(texts(step).icon);
}
ThemeColor accentColor(TutorialStep step) {
  return texts(step).accent;
}
// The tab alone does not identify the destination, since three pages share the smart tab. Read it
// together with the sub-tab and the subsection.
SettingsTab relatedTab(TutorialStep step) {
  return texts(step).tab;
}
std::optional<SmartSubTab> relatedSmartSubTab(TutorialStep step) {
  return texts(step).smartSubTab;
}
std::optional<SettingsSubsection> relatedSettingsSubsection(TutorialStep step) {
  return texts(step).subsection;
}
// The label names the place the three destination fields describe, such as "Open Scroll Studio"
// for the scroll tab, so change them together.
QString tabButtonLabel(TutorialStep step) {
  return QString::fromUtf8(texts(step).buttonLabel);
}

// Builds a new vector on each call, in table order. The title becomes the id of its line, so two
// lines of one page should not share a title.
std::vector<TutorialHighlight> highlights(TutorialStep step) {
  std::vector<TutorialHighlight> lines;
  for (const HighlightTexts& h : texts(step).highlights) {
    // The literals contain characters beyond ASCII, such as the dash in "60Hz – 120Hz" and the
    // arrows in "1/3 ↔ 1/2", so they must be decoded as UTF-8.
    lines.push_back(TutorialHighlight::make(QString::fromUtf8(h.icon), QString::fromUtf8(h.title),
                                            QString::fromUtf8(h.detail)));
  }
  return lines;
}

}  // namespace corvane
