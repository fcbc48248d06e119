/*
 * Builds plugin documents from the global settings or from one application's exception, and checks
 * the id, names, contents and proposed file name that come out. A form supplies what the user
 * typed; buildGlobal reads the settings store, buildForException reads the exception's overrides,
 * and the resulting CorvPlugin then goes on to proposedFileName and PluginValidator. Settings have
 * to be written before buildGlobal runs, because it reads them during the call. The last test
 * covers names that contain folder steps.
 */
#include "ui/panes/plugins/PluginExportBuilder.h"

#include "model/KeyShortcutParser.h"
#include "platform/InputEvent.h"
#include "plugins/PluginValidator.h"
#include "ui/panes/plugins/PluginFileDialogs.h"
#include "ui/panes/plugins/PluginHubTestSupport.h"

#include <QSet>

namespace corvane {
namespace {

using namespace PluginExportBuilder;

// Exported text for this chord is "⇧⌘K", and parsing that text has to give back key code 40 and
// both modifiers.
const KeyShortcut kCommandShiftK{40, EventFlags::command | EventFlags::shift, QStringLiteral("K")};

// Sets the identity alone and leaves the overrides untouched, so a test that wants something
// exported has to add it to the result.
AppException exceptionFor(const QString& bundle, const QString& name) {
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = bundle;
  exception.appName = name;
  return exception;
}

// Fields other than the title keep the form's defaults, which lets a test see what the builder
// puts in for an author the user left out.
PluginExportForm formNamed(const QString& title) {
  PluginExportForm form;
  form.pluginTitle = title;
  return form;
}

TEST(PluginExportBuilderTest, NameSlugAndFileName) {
  struct Case {
    QString title;
    QString name;
    QString slug;
    QString id;  // after "com.user.global-"
  };
  // A run of characters that cannot stay becomes one hyphen: ": " and " & " each give a single "-"
  // in quick-tools-photo-video-2. The slug keeps accented letters, while the id reduces them to
  // plain ones, so "ß" turns into "ss" and "Ø" into "o".
  const Case cases[] = {
      {"  Quick Tools: Photo & Video 2\t", "Quick Tools: Photo & Video 2", "quick-tools-photo-video-2",
       "quick-tools-photo-video-2"},
      {"!!!", "!!!", "", ""},
      // The file name keeps the name's letters; the id holds only what an id may.
      {"Café Tools", "Café Tools", "café-tools", "cafe-tools"},
      {"Straße Øl Æsir", "Straße Øl Æsir", "straße-øl-æsir", "strasse-ol-aesir"},
      // Any Unicode space separator is a blank and a cut; a line break is neither blank nor kept.
      {QStringLiteral("\u00A0Wide\u2003Dial\u3000"), QStringLiteral("Wide\u2003Dial"), "wide-dial", "wide-dial"},
      {"\nLine", "\nLine", "line", "line"},
      {QStringLiteral("Nai\u0308ve"), QStringLiteral("Nai\u0308ve"), QStringLiteral("nai\u0308ve"), "naive"},
  };
  test::SettingsStoreOnly store;
  for (const Case& c : cases) {
    const CorvPlugin plugin = buildGlobal(store.settings, formNamed(c.title));
    EXPECT_EQ(plugin.name, c.name) << c.title.toStdString();
    EXPECT_EQ(slug(plugin.name), c.slug) << c.title.toStdString();
    // For "!!!" nothing is left after the prefix: the id is just "com.user.global-" and the file
    // name just ".corvplugin", and the validator must still accept the document.
    EXPECT_EQ(plugin.id, "com.user.global-" + c.id);
    EXPECT_EQ(proposedFileName(plugin, std::nullopt), c.slug + ".corvplugin");
    EXPECT_TRUE(PluginValidator::validate(plugin).errors.isEmpty()) << c.title.toStdString();
  }
}

// Whatever the user names a plugin or an application, its export gets an id an install accepts.
TEST(PluginExportBuilderTest, EveryNameGivesAnIdTheValidatorAccepts) {
  test::SettingsStoreOnly store;
  // 27 characters four times make 108, well past the 64 an id may have, so the id has to be
  // shortened.
  const QString longName = QString("Extremely Long Plugin Name ").repeated(4);
  // Two titles have no Latin letter at all, and longName and longName + "2" differ only beyond the
  // cut; these must still get different ids. "東京 Tools" appears a second time with a trailing
  // blank, which trimming removes.
  const QStringList titles = {"東京 Tools", "東京", "Инструменты", "東京 Tools ", longName, longName + "2",
                              "Ünïcödé " + longName};
  QSet<QString> ids;
  for (const QString& title : titles) {
    const CorvPlugin plugin = buildGlobal(store.settings, formNamed(title));
    SCOPED_TRACE(plugin.id.toStdString());
    EXPECT_TRUE(PluginValidator::validate(plugin).errors.isEmpty());
    // The limit covers the whole id. The prefix "com.user.global-" takes 16 of the 64 characters,
    // which leaves 48 for the part made from the title.
    EXPECT_LE(plugin.id.size(), 64);
    ids.insert(plugin.id);
  }
  // Seven titles give six ids.
  EXPECT_EQ(ids.size(), titles.size() - 1) << "only the two names with the same slug share an id";
  // The closing hyphen in the expected start shows that more text follows the readable part:
  // "tools" alone would not tell this title from others that lose different letters.
  EXPECT_TRUE(buildGlobal(store.settings, formNamed("東京 Tools")).id.startsWith("com.user.global-tools-"));
  EXPECT_TRUE(buildGlobal(store.settings, formNamed(longName)).id.startsWith("com.user.global-extremely-long"));

  // One ordinary identifier, then one each with a blank, with accents, with too great a length and
  // with characters that have no plain form.
  const QStringList bundles = {"org.kde.kdenlive", "My App.exe", "com.exämple.Tööl",
                               "com.example." + QString("a").repeated(60), "東京.app"};
  for (const QString& bundle : bundles) {
    // The title is the same "x" for each bundle, so the differences between the ids come from the
    // bundle identifier.
    const CorvPlugin plugin = buildForException(exceptionFor(bundle, "App"), formNamed("x"));
    SCOPED_TRACE(plugin.id.toStdString());
    // Only messages that mention "Plugin ID" count here. The exception overrides nothing, so other
    // complaints about the document are outside this test.
    EXPECT_TRUE(PluginValidator::validate(plugin).errors.filter("Plugin ID").isEmpty());
  }
  // Dots become hyphens and accents are dropped, but upper case stays: "Tööl" gives "Tool",
  // whereas an id made from a title is lower case.
  EXPECT_EQ(buildForException(exceptionFor("com.exämple.Tööl", "App"), formNamed("x")).id,
            "com.user.com-example-Tool");
}

TEST(PluginExportBuilderTest, GlobalDocumentCarriesTheEnabledSetup) {
  test::SettingsStoreOnly store;
  SettingsStore& settings = store.settings;
  std::vector<ButtonMapping> mappings = ButtonMapping::defaults();
  mappings[0].isEnabled = false;  // 3-click-0
  // The key is put together from button, trigger and modifier value, so this mapping is looked up
  // below as "5-click-9".
  mappings.push_back(ButtonMapping{QUuid::createUuid(), ButtonEvent{5, ButtonTrigger::click, EventModifiers(9)},
                                   ButtonAction::keyboardShortcut(kCommandShiftK), true, true});
  settings.buttonMappings.set(mappings);
  std::vector<RadialMenuItem> items = RadialMenuItem::defaults();
  // The first five slices each check one thing: a shortcut, two actions that have no exported
  // form, a changed colour, and an untouched default whose label and image must come through.
  items[0].action = ButtonAction::keyboardShortcut(kCommandShiftK);
  items[1].action = ButtonAction::passThrough();
  items[2].action = ButtonAction::doNothing();
  items[3].colorHex = QStringLiteral("#FF0000");
  settings.radialMenuItems.set(items);
  settings.scrollSpeed.set(2.5);
  settings.verticalInvert.set(true);

  PluginExportForm form = formNamed("Mine");
  form.authorUrl = "https://me.example";
  form.category = PluginCategory::gaming;
  // The description keeps its outer blanks, unlike the title, which is trimmed.
  form.descriptionText = "  as typed ";
  const CorvPlugin plugin = buildGlobal(settings, form);
  EXPECT_EQ(plugin.schemaVersion, "1.0");
  EXPECT_EQ(plugin.targetBundleId, "*");
  EXPECT_EQ(plugin.targetAppName, "Global (All Apps)");
  EXPECT_EQ(plugin.author.name, "Community Member");
  EXPECT_EQ(plugin.author.url, "https://me.example");
  EXPECT_EQ(plugin.version, "1.0.0");
  EXPECT_EQ(plugin.icon, "circle.grid.cross.fill");
  EXPECT_EQ(plugin.minAppVersion, "26.10.0");
  EXPECT_EQ(plugin.category, PluginCategory::gaming);
  EXPECT_EQ(plugin.description, "  as typed ");
  EXPECT_FALSE(plugin.contents.customGestures.has_value());

  // The disabled mapping stays home; the others go under the event's key, without their flags.
  ASSERT_TRUE(plugin.contents.buttonMappings.has_value());
  const auto& exported = *plugin.contents.buttonMappings;
  EXPECT_EQ(exported.size(), mappings.size() - 1);
  EXPECT_EQ(exported.count("3-click-0"), 0u);
  // This entry comes from the default mappings and shows that a system action is exported by its
  // name, not as a shortcut.
  EXPECT_EQ(exported.at("4-hold-0").systemAction, toString(SystemAction::showRadialMenu));
  const PluginAction& chord = exported.at("5-click-9");
  EXPECT_EQ(chord.shortcut, QStringLiteral("⇧⌘K"));
  EXPECT_FALSE(chord.systemAction.has_value());
  // The text is the stored shortcut form: it reads back as the same keys.
  const std::optional<KeyShortcut> parsed = KeyShortcutParser::parse(*chord.shortcut);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->keyCode, kCommandShiftK.keyCode);
  EXPECT_EQ(parsed->modifiers, kCommandShiftK.modifiers);

  ASSERT_TRUE(plugin.contents.radialMenu.has_value());
  const auto& slices = *plugin.contents.radialMenu;
  ASSERT_EQ(slices.size(), items.size());
  EXPECT_EQ(slices[0].shortcut, QStringLiteral("⇧⌘K"));
  // Pass-through and do-nothing both leave a slice without any action, so the document does not
  // tell the two apart.
  for (int i : {1, 2}) {
    EXPECT_FALSE(slices[i].shortcut.has_value()) << i;
    EXPECT_FALSE(slices[i].systemAction.has_value()) << i;
  }
  EXPECT_EQ(slices[3].colorHex, "#FF0000");
  EXPECT_EQ(slices[4].label, items[4].label);
  EXPECT_EQ(slices[4].systemImage, items[4].systemImage);
  ASSERT_TRUE(slices[0].id.has_value());
  // Comparing the id with its own upper-case form checks the letter case without knowing the
  // random value.
  EXPECT_EQ(*slices[0].id, slices[0].id->toUpper());
  EXPECT_NE(*slices[0].id, items[0].id.toString(QUuid::WithoutBraces).toUpper());
  // Every export draws new slice ids.
  EXPECT_NE(buildGlobal(settings, form).contents.radialMenu->at(0).id, slices[0].id);

  // Frames become seconds at 60 per second, rounded to three decimals: 16 / 60 = 0.26667, written
  // as 0.267. Speed and vertical inversion are the values set above; the other two are whatever
  // the store holds.
  EXPECT_EQ(plugin.contents.scrollOverrides,
            (PluginScrollOverrides{2.5, 0.267 /* 16 frames */, settings.smoothScrollEnabled(), true,
                                   settings.horizontalInvert()}));
  EXPECT_TRUE(PluginValidator::validate(plugin).errors.isEmpty());
}

TEST(PluginExportBuilderTest, ExceptionDocumentCarriesOnlyWhatTheApplicationOverrides) {
  AppException safari = exceptionFor("com.apple.Safari", "Safari");
  const CorvPlugin bare = buildForException(safari, formNamed("Safari Shortcuts & Dial"));
  EXPECT_EQ(bare.id, "com.user.com-apple-Safari");
  EXPECT_EQ(bare.targetBundleId, "com.apple.Safari");
  EXPECT_EQ(bare.targetAppName, "Safari");
  // With an exception at hand the file name comes from the application's name, not the title:
  // "Safari" gives safari-shortcuts, and "Shortcuts & Dial" plays no part.
  EXPECT_EQ(proposedFileName(bare, safari), "safari-shortcuts.corvplugin");
  // Nothing overridden, nothing carried: no scroll values that uninstalling would wipe.
  EXPECT_EQ(bare.contents, PluginContents{});

  AppException chrome = exceptionFor("com.google.Chrome", "Google Chrome");
  // An empty override is not the same as none: the document must carry an empty list and an empty
  // map, where the bare export above has no value.
  chrome.radialMenuItems = std::vector<RadialMenuItem>{};
  chrome.buttonMappings = std::map<QString, ButtonAction>{};
  chrome.scrollDuration = 18.0;  // frames in the settings, seconds in the document
  chrome.scrollAcceleration = 2.0;  // never exported
  chrome.cursorSpeed = 1.2;         // never exported
  const CorvPlugin some = buildForException(chrome, formNamed("x"));
  // The name is put in lower case but keeps its blank, unlike a slug, which would have a hyphen
  // there.
  EXPECT_EQ(proposedFileName(some, chrome), "google chrome-shortcuts.corvplugin");
  EXPECT_EQ(some.contents.radialMenu, std::vector<PluginRadialSlice>{});
  EXPECT_EQ(some.contents.buttonMappings, (std::map<QString, PluginAction>{}));
  // 18 frames / 60 = 0.3 seconds. The four values the application does not override stay unset
  // instead of being filled from the global settings.
  EXPECT_EQ(some.contents.scrollOverrides,
            (PluginScrollOverrides{std::nullopt, 0.3, std::nullopt, std::nullopt, std::nullopt}));

  // Keys are copied as stored, older forms included.
  chrome.buttonMappings = std::map<QString, ButtonAction>{
      {"button3_click", ButtonAction::systemAction(SystemAction::copy)},
      {"4-hold-0", ButtonAction::keyboardShortcut(kCommandShiftK)}};
  const CorvPlugin keyed = buildForException(chrome, formNamed("x"));
  EXPECT_EQ(keyed.contents.buttonMappings->at("button3_click").systemAction, toString(SystemAction::copy));
  EXPECT_EQ(keyed.contents.buttonMappings->at("4-hold-0").shortcut, QStringLiteral("⇧⌘K"));
}

TEST(PluginExportBuilderTest, ProposedNamesStayInsideTheChosenFolder) {
  // The application name feeds the proposed file name, so folder steps in it would otherwise point
  // outside the folder the user picked.
  const AppException sneaky = exceptionFor("x.y", "../../.config/autostart/Evil");
  const QString name = proposedFileName(buildForException(sneaky, formNamed("x")), sneaky);
  EXPECT_FALSE(name.contains('/')) << name.toStdString();
  EXPECT_FALSE(name.contains("..")) << name.toStdString();
  EXPECT_TRUE(name.endsWith("-shortcuts.corvplugin"));
  // Both kinds of slash become "-" and ".." shrinks to ".": "a\b/..c" turns into "a-b-.c".
  EXPECT_EQ(bareFileName(QStringLiteral("a\\b/..c")), "a-b-.c");
  // The same replacement applies to a whole proposed path: "../../x/y" becomes ".-.-x-y", which
  // leaves a single file name directly under the folder.
  EXPECT_EQ(PluginFileDialogs::proposedPath("/home/me/Documents", "../../x/y.corvplugin"),
            "/home/me/Documents/.-.-x-y.corvplugin");
}

}  // namespace
}  // namespace corvane
