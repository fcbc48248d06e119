/*
 * Builds a settings page from the SmartControls helpers. Each control is tied to its own setting
 * as it is made, so the page keeps no pointers to them and needs no slots. Groups from shownWhile
 * hide what does not apply: the main switch governs the whole body, and two switches within it
 * govern the brightness option and the modifier picker. Hiding a group changes only its
 * visibility; the settings inside keep their values.
 */
#include "ui/panes/smart/ScrubbingSubTab.h"

#include "model/SettingsStore.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"
#include "ui/panes/smart/SmartControls.h"

#include <QVBoxLayout>

namespace corvane {

// The "menu bar" here is a panel along the top of a screen (outside its work area) and the
// "dock" one along its bottom or sides: that is where this build looks for them.
ScrubbingSubTab::ScrubbingSubTab(SettingsStore& s, QWidget* parent) : QWidget(parent) {
  using namespace SmartControls;
  setObjectName(QStringLiteral("scrubbingSubTab"));
  // The qualified name is needed: the variable being declared already hides the helper of the same
  // name in its own initializer.
  QVBoxLayout* column = SmartControls::column(this);
  column->addWidget(toggle(s, s.semanticScrubEnabled, "Enable Semantic Element Scrubbing",
                           "Dynamically transforms the scroll wheel into a contextual slider when hovering over "
                           "specific parts of the desktop: its top panel, its dock, tab bars and video players.",
                           this));

  QBoxLayout* body = nullptr;
  // The call returns the group and hands back its layout through body. Controls go into body,
  // while the group itself still has to be placed in the page's column.
  QWidget* group = shownWhile(s, s.semanticScrubEnabled, this, &body);
  body->addWidget(divider(group));
  body->addWidget(toggle(s, s.scrubMenuBarVolume, "Top Panel: Scroll to adjust System Volume",
                         "Hover over the panel along the top of the screen and spin the scroll wheel to smoothly "
                         "increase or decrease audio volume.",
                         group));
  QBoxLayout* volume = nullptr;
  // Sits inside the outer group, so the brightness switch appears only with both settings on.
  // Turning semanticScrubEnabled off hides it even if scrubMenuBarVolume stays on.
  QWidget* brightness = shownWhile(s, s.scrubMenuBarVolume, group, &volume);
  volume->addWidget(toggle(s, s.scrubMenuBarBrightnessShift, "Shift + Top Panel: Adjust Screen Brightness",
                           "Hold Shift while scrolling over the top panel to adjust display brightness.",
                           brightness));
  body->addWidget(brightness);
  body->addWidget(divider(group));
  body->addWidget(toggle(s, s.scrubTabBars, "Tab Bar: Scroll to switch Browser / Editor Tabs",
                         "Hover over the tab bar in Chrome, Chromium, Brave, Firefox, Edge, VS Code, your terminal "
                         "or your file manager and scroll to cycle tabs.",
                         group));
  body->addWidget(toggle(s, s.scrubVideoTimeline, "Video & YouTube: Scroll to scrub Timeline",
                         "Hover over YouTube, Netflix or Twitch in a browser, or over VLC, mpv, Videos, Celluloid "
                         "or Haruna, and scroll to jog playback forwards or backwards.",
                         group));
  QBoxLayout* video = nullptr;
  QWidget* modifier = shownWhile(s, s.scrubVideoTimeline, group, &video);
  // The first string of each pair is the tag kept in the setting, the second the text shown. A
  // label such as "Super" can be reworded freely, but changing its tag "command" would no longer
  // match values already stored.
  video->addWidget(captionRow(QStringLiteral("Required Modifier Key"),
                              picker(s, s.videoScrubModifier,
                                     {{QStringLiteral("option"), QStringLiteral("Alt (Recommended)")},
                                      {QStringLiteral("shift"), QStringLiteral("Shift")},
                                      {QStringLiteral("command"), QStringLiteral("Super")},
                                      {QStringLiteral("control"), QStringLiteral("Ctrl")},
                                      {QStringLiteral("none"), QStringLiteral("None (Always Scrub)")}},
                                     175, modifier),
                              modifier));
  body->addWidget(modifier);
  body->addWidget(divider(group));
  body->addWidget(
      toggle(s, s.scrubDockApps, "Dock or Panel: Scroll to cycle Application Windows",
             "Hover over the dock or a panel along the bottom or side of the screen and scroll to "
             "switch active app windows.",
             group));
  body->addWidget(divider(group));
  // From 0.04 to 0.2 in steps of 0.01 makes 16 steps, and two decimals are enough to tell
  // neighbours such as 0.04 and 0.05 apart.
  body->addWidget(slider(s, s.scrubThrottleInterval, "Scrub stepping throttle", 0.04, 0.2, 0.01, "%.2fs",
                         "Delay between consecutive wheel steps. Lower = faster, higher = more precise.", group));
  // The group is one item of the column, so hiding it takes the whole body out of the page at
  // once.
  column->addWidget(group);
}

}  // namespace corvane
