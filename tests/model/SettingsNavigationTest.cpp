/*
 * Checks the fixed tables behind the settings window: tabs, their categories, the finer sections,
 * and the tutorial pages that lead to them. Each table lists the enum values in declared order
 * with their stored text, title or icon, and a loop compares them with the lookup functions. Two
 * ways of reading text are kept apart: fromString wants the exact stored text, while reading a tab
 * from JSON forgives case, old or alternative names and unknown words. No test depends on another.
 */
#include "model/SettingsCategory.h"
#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"
#include "model/TutorialStep.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>

using namespace corvane;

TEST(SettingsTab, TableOfTabs) {
  // The raw text is what gets stored, the title is what is shown, and the two may differ: Buttons
  // appears as "Mouse Buttons". The enumerator's name can differ as well, as community is stored
  // as "Plugins".
  struct Row {
    SettingsTab tab;
    const char* raw;
    const char* title;
    const char* image;
    SettingsCategory category;
  } rows[] = {
      {SettingsTab::scroll, "Scroll", "Scroll Physics", "scroll", SettingsCategory::motion},
      {SettingsTab::mouse, "Mouse", "Cursor & Pointer", "computermouse", SettingsCategory::motion},
      {SettingsTab::buttons, "Buttons", "Mouse Buttons", "button.programmable", SettingsCategory::controls},
      {SettingsTab::devices, "Devices", "Peripherals", "cable.connector.horizontal",
       SettingsCategory::motion},
      {SettingsTab::smart, "Smart", "Radial & Shelf", "wand.and.stars", SettingsCategory::smart},
      {SettingsTab::keyboard, "Keyboard", "Function Keys", "keyboard", SettingsCategory::controls},
      {SettingsTab::exception, "Exception", "App Exceptions", "app.badge.checkmark", SettingsCategory::smart},
      {SettingsTab::settings, "Settings", "Settings & Plugins", "gearshape", SettingsCategory::settings},
      {SettingsTab::community, "Plugins", "Plugins", "puzzlepiece.extension", SettingsCategory::settings},
  };
  // A tab added without a row fails here, before the shared index can run past the table.
  ASSERT_EQ(allCases<SettingsTab>().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(allCases<SettingsTab>()[i], r.tab);
    EXPECT_EQ(toString(r.tab), r.raw);
    EXPECT_EQ(displayTitle(r.tab), r.title);
    EXPECT_EQ(systemImage(r.tab), r.image);
    EXPECT_EQ(category(r.tab), r.category);
    EXPECT_EQ(fromString<SettingsTab>(toString(r.tab)), r.tab);
    EXPECT_EQ(toJson(r.tab), QJsonValue(r.raw));
    // Every tab lies in exactly its own category.
    int homes = 0;
    // Searches all categories rather than just the expected one, so a tab listed twice or nowhere
    // is caught, as is disagreement between category() and subtabs().
    for (SettingsCategory c : allCases<SettingsCategory>()) {
      for (SettingsTab t : subtabs(c)) {
        if (t == r.tab) {
          ++homes;
          EXPECT_EQ(c, r.category) << r.raw;
        }
      }
    }
    EXPECT_EQ(homes, 1) << r.raw;
  }
  // The raw-value constructor is exact, unlike the JSON reader.
  EXPECT_EQ(fromString<SettingsTab>(u"Plugins"), SettingsTab::community);
  // An enumerator's name is not its stored text, and case counts: "scroll" fails where "Scroll"
  // works.
  EXPECT_FALSE(fromString<SettingsTab>(u"community"));
  EXPECT_FALSE(fromString<SettingsTab>(u"scroll"));
}

// Eight of the nine tabs remain. The left-out tab is the last one, which is why the others can be
// compared index by index; moving it in the enum would break that.
TEST(SettingsTab, TopTabsLeaveOutThePluginHub) {
  const auto top = topTabs();
  ASSERT_EQ(top.size(), 8u);
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i], allCases<SettingsTab>()[i]);
}

// Case is ignored, and "plugin", "Community" and "Plugins" all lead to the community tab. Unknown
// text such as "weather" falls back to the scroll tab instead of failing, so a stored name that no
// longer exists still opens a page. The case with a leading space gives scroll too, which does not
// show whether spaces are trimmed.
TEST(SettingsTab, JsonDecodingIsLenient) {
  struct Case {
    const char* text;
    SettingsTab tab;
  } cases[] = {
      {"PLUGINS", SettingsTab::community},
      {"plugin", SettingsTab::community},
      {"Community", SettingsTab::community},
      {"Plugins", SettingsTab::community},
      {"General", SettingsTab::settings},
      {"Settings", SettingsTab::settings},
      {"Exceptions", SettingsTab::exception},
      {"Exception", SettingsTab::exception},
      {"exception", SettingsTab::exception},
      {"DEVICES", SettingsTab::devices},
      {"keyboard", SettingsTab::keyboard},
      {"Smart", SettingsTab::smart},
      {"Mouse", SettingsTab::mouse},
      {"buttons", SettingsTab::buttons},
      {"", SettingsTab::scroll},
      {"weather", SettingsTab::scroll},
      {" scroll", SettingsTab::scroll},
  };
  for (const Case& c : cases) {
    const auto tab = settingsTabFromJson(QJsonValue(c.text));
    // Even the fallback cases must count as success, and the next line dereferences the result.
    ASSERT_TRUE(tab) << c.text;
    EXPECT_EQ(*tab, c.tab) << c.text;
  }
  // What the writer produces must read back to the same tab; otherwise the fallback would quietly
  // turn it into scroll.
  for (SettingsTab tab : allCases<SettingsTab>()) EXPECT_EQ(*settingsTabFromJson(toJson(tab)), tab);
  // The leniency covers text alone. A number, null, a boolean or an array is an error, even an
  // array that holds a valid name.
  for (const QJsonValue& bad :
       {QJsonValue(3), QJsonValue(), QJsonValue(true), QJsonValue(QJsonArray{"Scroll"})})
    EXPECT_FALSE(settingsTabFromJson(bad));
}

TEST(SettingsCategory, TableOfCategories) {
  using T = SettingsTab;
  // The tabs are listed in the order subtabs() must return them, as the comparison below is by
  // position.
  struct Row {
    SettingsCategory category;
    const char* raw;
    const char* image;
    std::vector<SettingsTab> tabs;
  } rows[] = {
      {SettingsCategory::motion, "Motion", "computermouse.fill", {T::scroll, T::mouse, T::devices}},
      {SettingsCategory::controls, "Controls", "button.programmable", {T::buttons, T::keyboard}},
      {SettingsCategory::smart, "Smart", "wand.and.stars", {T::smart, T::exception}},
      {SettingsCategory::settings, "Settings", "gearshape.fill", {T::settings, T::community}},
  };
  ASSERT_EQ(allCases<SettingsCategory>().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(allCases<SettingsCategory>()[i], r.category);
    EXPECT_EQ(toString(r.category), r.raw);
    EXPECT_EQ(systemImage(r.category), r.image);
    const auto tabs = subtabs(r.category);
    // Copied into a vector so that it can be compared with the row as a whole, length included.
    EXPECT_EQ(std::vector<SettingsTab>(tabs.begin(), tabs.end()), r.tabs);
    EXPECT_EQ(fromString<SettingsCategory>(QString(r.raw)), r.category);
  }
  // Categories are read with the exact rule, so lower case is refused.
  EXPECT_FALSE(fromString<SettingsCategory>(u"motion"));
}

TEST(SettingsSubsectionAndSmartSubTab, TablesAndExactRawValues) {
  // Each entry pairs a value with its stored text and its icon. The stored text is also the label,
  // spaces and "&" included, so rewording one changes what fromString accepts.
  const std::pair<SettingsSubsection, std::pair<const char*, const char*>> subsections[] = {
      {SettingsSubsection::general, {"General", "gearshape"}},
      {SettingsSubsection::plugins, {"Plugins", "puzzlepiece.extension"}},
      {SettingsSubsection::updates, {"Updates & Backup", "arrow.triangle.2.circlepath"}},
      {SettingsSubsection::support, {"System & Support", "shield.lefthalf.filled"}},
  };
  ASSERT_EQ(allCases<SettingsSubsection>().size(), std::size(subsections));
  for (size_t i = 0; i < std::size(subsections); ++i) {
    const auto& [s, texts] = subsections[i];
    EXPECT_EQ(allCases<SettingsSubsection>()[i], s);
    EXPECT_EQ(toString(s), texts.first);
    EXPECT_EQ(systemImage(s), texts.second);
    EXPECT_EQ(fromString<SettingsSubsection>(QString(texts.first)), s);
  }
  const std::pair<SmartSubTab, std::pair<const char*, const char*>> subTabs[] = {
      {SmartSubTab::windows, {"Windows", "macwindow.on.rectangle"}},
      {SmartSubTab::radialMenu, {"Radial Menu", "circle.grid.cross.fill"}},
      {SmartSubTab::gestures, {"Gestures", "scribble.variable"}},
      {SmartSubTab::dropShelf, {"Drop Shelf", "tray.and.arrow.down.fill"}},
      {SmartSubTab::scrubbing, {"Scrubbing", "dial.medium.fill"}},
  };
  // The same guard as for the subsections: a new sub-tab needs a row, and the loop must not leave
  // the table.
  ASSERT_EQ(allCases<SmartSubTab>().size(), std::size(subTabs));
  for (size_t i = 0; i < std::size(subTabs); ++i) {
    const auto& [s, texts] = subTabs[i];
    EXPECT_EQ(allCases<SmartSubTab>()[i], s);
    EXPECT_EQ(toString(s), texts.first);
    EXPECT_EQ(systemImage(s), texts.second);
    EXPECT_EQ(fromString<SmartSubTab>(QString(texts.first)), s);
  }
  EXPECT_FALSE(fromString<SettingsSubsection>(u"general"));
  // The stored text is "Radial Menu" with a space, so the joined form is refused.
  EXPECT_FALSE(fromString<SmartSubTab>(u"RadialMenu"));
  EXPECT_NE(qHash(SmartSubTab::windows), qHash(SmartSubTab::gestures));
}

TEST(TutorialStep, PagesAndTheirDestinations) {
  // A page's button leads to a tab and, where set, to one place inside it. Pages for the smart tab
  // name a sub-tab, the welcome page names a settings subsection, and the scroll and button pages
  // name neither. No row sets both.
  struct Row {
    TutorialStep step;
    const char* badge;
    const char* title;
    const char* icon;
    const char* button;
    ThemeColor accent;
    SettingsTab tab;
    std::optional<SmartSubTab> subTab;
    std::optional<SettingsSubsection> subsection;
  } rows[] = {
      {TutorialStep::welcome, "GETTING STARTED", "Welcome to Corvane", "sparkles", "General Settings",
       ThemeColor::accent, SettingsTab::settings, std::nullopt, SettingsSubsection::general},
      {TutorialStep::smoothScroll, "NATURAL MOMENTUM", "Touchpad-Smooth Scrolling", "scroll.fill",
       "Open Scroll Studio", ThemeColor::cyan, SettingsTab::scroll, std::nullopt, std::nullopt},
      {TutorialStep::buttonRemapping, "EXTRA BUTTONS", "Mouse Buttons & Chords", "button.programmable",
       "Configure Buttons", ThemeColor::purple, SettingsTab::buttons, std::nullopt, std::nullopt},
      {TutorialStep::gestures, "GESTURE STUDIO", "Mouse Gestures & Ink Trails", "scribble.variable",
       "Open Gesture Studio", ThemeColor::teal, SettingsTab::smart, SmartSubTab::gestures, std::nullopt},
      {TutorialStep::radialAndSnapping, "RADIAL SHORTCUTS", "Radial Dial & Window Snapping",
       "circle.grid.cross.fill", "Customize Radial Dial", ThemeColor::accentSecondary, SettingsTab::smart,
       SmartSubTab::radialMenu, std::nullopt},
      {TutorialStep::smartFeatures, "PRODUCTIVITY", "Drop Shelf & Smart Scrubbing",
       "tray.and.arrow.down.fill", "Configure Drop Shelf", ThemeColor::green, SettingsTab::smart,
       SmartSubTab::dropShelf, std::nullopt},
  };
  // The index doubles as the step's raw value, from 0 for welcome to 5 for smartFeatures, so the
  // rows must stay in that order.
  for (int i = 0; i < int(std::size(rows)); ++i) {
    const Row& r = rows[i];
    // Adds the index to failure messages, since the checks below do not name the step.
    SCOPED_TRACE(i);
    EXPECT_EQ(rawValue(r.step), i);
    EXPECT_EQ(tutorialStepFromRawValue(i), r.step);
    EXPECT_EQ(kAllTutorialSteps[i], r.step);
    EXPECT_EQ(badge(r.step), r.badge);
    EXPECT_EQ(title(r.step), r.title);
    EXPECT_EQ(icon(r.step), r.icon);
    EXPECT_EQ(tabButtonLabel(r.step), r.button);
    EXPECT_EQ(accentColor(r.step), r.accent);
    EXPECT_EQ(relatedTab(r.step), r.tab);
    // Compares optionals, so a destination that should be empty is checked as strictly as one that
    // is set.
    EXPECT_EQ(relatedSmartSubTab(r.step), r.subTab);
    EXPECT_EQ(relatedSettingsSubsection(r.step), r.subsection);
    EXPECT_FALSE(subtitle(r.step).isEmpty());
    const auto lines = highlights(r.step);
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
      // The title serves as the id, so rewording a highlight also changes its id.
      EXPECT_EQ(line.id, line.title);
      EXPECT_FALSE(line.icon.isEmpty());
      EXPECT_FALSE(line.detail.isEmpty());
    }
  }
  // Valid raw values run from 0 to 5, so -1 and 6 are the nearest misses on either side.
  for (int bad : {-1, 6, 100}) EXPECT_FALSE(tutorialStepFromRawValue(bad)) << bad;
}

// Compares chosen texts in full, because the page table checks subtitles and details just for not
// being empty. Rewording one of them means changing it here as well.
TEST(TutorialStep, TextsKeepTheirSpecialCharacters) {
  EXPECT_EQ(subtitle(TutorialStep::buttonRemapping),
            "Unlock Middle Click, Back, Forward, and extra thumb buttons with 30+ built-in system actions.");
  const auto welcome = highlights(TutorialStep::welcome);
  EXPECT_EQ(welcome[0].detail,
            QString::fromUtf8(
                "Auto-synced to your display's refresh rate (60Hz \u2013 120Hz) for silky coasting."));
  // Index 2 is the last highlight of a page; the previous test expects exactly three per page.
  EXPECT_EQ(highlights(TutorialStep::smoothScroll)[2].detail,
            QString::fromUtf8(
                "Hold Shift to scroll horizontally; hold Super for fast turbo speed."));
  EXPECT_EQ(highlights(TutorialStep::buttonRemapping)[0].detail,
            QString::fromUtf8("Overview, workspace navigation, application windows, and Show Desktop."));
  EXPECT_EQ(highlights(TutorialStep::radialAndSnapping)[2].title,
            QString::fromUtf8("Wheel 1/3 \u2194 1/2 \u2194 2/3 Cycling"));
  // Compares a whole highlight instead of one text. make() is given icon, title and detail but no
  // id, which the page test expects to equal the title.
  EXPECT_EQ(highlights(TutorialStep::smartFeatures)[2],
            TutorialHighlight::make("menubar.arrow.up.rectangle", "Tray Icon & Hotkeys",
                                    QString::fromUtf8("Access all features anytime via the tray icon or Ctrl+, Settings.")));
}
