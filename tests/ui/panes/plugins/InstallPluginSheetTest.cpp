/*
 * Checks the sheet that presents a plugin before installation, together with its text helpers and
 * its radial menu preview. The text tests call free functions for the verdict, key order, labels
 * and scope. The sheet tests build a sheet from a plugin, find its child widgets by object name
 * and record which callback it invokes. The preview tests first pin the geometry, from point to
 * slice and from label to box, and then follow a hover through to the text shown for the slice.
 */
#include "ui/panes/plugins/InstallPluginSheet.h"

#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/InstallPluginSheetText.h"
#include "ui/panes/plugins/PluginHubTestSupport.h"
#include "ui/panes/plugins/PluginHubWidgets.h"
#include "ui/panes/plugins/RadialMenuRealPreview.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>

namespace corvane {
namespace {

using namespace InstallPluginSheetText;

QString labelText(QWidget* root, const QString& name) {
  auto* label = root->findChild<ThemedLabel*>(name);
  return label ? label->text() : QStringLiteral("<none>");
}

TEST(InstallPluginSheetTextTest, VerdictKeysAndLabels) {
  // The first list holds errors and the second warnings. Any error blocks, warnings alone advise,
  // and two empty lists are clear.
  EXPECT_EQ(verdict({}), Verdict::clear);
  EXPECT_EQ(verdict({{}, {"w"}}), Verdict::advisory);
  EXPECT_EQ(verdict({{"e"}, {"w"}}), Verdict::blocked);
  EXPECT_EQ(verdictLines({{"e1", "e2"}, {"w"}}), (QStringList{"• e1", "• e2"})) << "errors hide the warnings";
  EXPECT_EQ(verdictLines({{}, {"w"}}), QStringList{"• w"});

  const std::map<QString, PluginAction> keys{
      {"button3_click", {}}, {"button10_click", {}}, {"button2_click", {}}, {"Button9", {}}, {"b1", {}}};
  // Keys sort by character, not by number or without regard to case. "B" comes before "b", "b1"
  // before "button" because "1" precedes "u", and "button10" before "button2" because "1" precedes
  // "2".
  EXPECT_EQ(sortedMappingKeys(keys),
            (QStringList{"Button9", "b1", "button10_click", "button2_click", "button3_click"}));
  // Code points, not UTF-16 units: a letter beyond the basic plane sorts after one inside it.
  const std::map<QString, PluginAction> wide{{QStringLiteral("\U0001F600"), {}}, {QStringLiteral("\uFF21"), {}}};
  // U+1F600 is stored as a surrogate pair starting with 0xD83D, which is below 0xFF21, so
  // comparing UTF-16 units would put it first. By code point 0xFF21 is the smaller, and this order
  // is expected.
  EXPECT_EQ(sortedMappingKeys(wide), (QStringList{QStringLiteral("\uFF21"), QStringLiteral("\U0001F600")}));

  // Underscores become spaces, and each word gets a capital with the rest in lower case, so
  // "doubleClick" turns into "Doubleclick". A hyphen does not split words, which leaves "4-hold-0"
  // as it is.
  const std::pair<QString, QString> labels[] = {{"button4_click", "Button4 Click"},
                                                {"button3_doubleClick", "Button3 Doubleclick"},
                                                {"BUTTON_5_HOLD", "Button 5 Hold"},
                                                {"4-hold-0", "4-hold-0"},
                                                {"b1", "B1"}};
  for (const auto& [key, label] : labels) EXPECT_EQ(keyLabel(key), label) << key.toStdString();

  // Shortcuts as Linux shows them, whichever way the document writes them; a text that names no key
  // is shown as written.
  const std::pair<QString, QString> shortcuts[] = {{"⌃⇧T", "Ctrl+Shift+T"},
                                                   {"cmd+shift+k", "Shift+Super+K"},
                                                   {"⌥Left Arrow", "Alt+Left"},
                                                   {"⌥⌫", "Alt+Backspace"},
                                                   {"⌃⌥Nonsense", "⌃⌥Nonsense"}};
  // Modifiers come out in a fixed order, not as written: "cmd+shift+k" puts Shift ahead of Super.
  // An unknown key leaves the whole text alone, so the symbols in front of "Nonsense" are not
  // translated either.
  for (const auto& [written, label] : shortcuts)
    EXPECT_EQ(shortcutLabel(written), label) << written.toStdString();
}

TEST(InstallPluginSheetTextTest, ScopeFollowsTheGlobalRule) {
  CorvPlugin plugin = test::hubPlugin("x");
  // An asterisk or the word "global" in any of these capitalisations means all applications. An
  // empty target does not: below it falls through to the application title, with nothing after the
  // colon.
  for (const QString& target : {QString("*"), QString("global"), QString("Global"), QString("GLOBAL")}) {
    plugin.targetBundleId = target;
    EXPECT_EQ(scopeTitle(plugin), "Scope: Global (All Applications)") << target.toStdString();
  }
  plugin.targetBundleId = "";
  plugin.targetAppName = "";
  EXPECT_EQ(scopeTitle(plugin), "Target Application: ");
  plugin.targetBundleId = "org.gimp.GIMP";
  plugin.targetAppName = "GIMP";
  EXPECT_EQ(scopeTitle(plugin), "Target Application: GIMP");
  EXPECT_EQ(scopeDetail(plugin), "org.gimp.GIMP");
}

class InstallPluginSheetTest : public test::PluginHubFixture {
 protected:
  // Shows the sheet at once, as the visibility checks and key presses need. The callbacks capture
  // the fixture and only note their names in calls, so the sheet must not outlive the fixture;
  // tests hold it in a local, which goes first.
  std::unique_ptr<InstallPluginSheet> sheet(const CorvPlugin& plugin) {
    auto made = std::make_unique<InstallPluginSheet>(
        plugin, [this] { calls << "install"; }, [this] { calls << "dismiss"; });
    made->show();
    return made;
  }
  QStringList calls;
};

TEST_F(InstallPluginSheetTest, VerdictDecidesWhetherInstallIsOffered) {
  CorvPlugin clean = test::hubPlugin("com.example.clean");
  clean.description = "  ";
  auto ok = sheet(clean);
  EXPECT_NE(ok->findChild<QWidget*>("verdictClear"), nullptr);
  EXPECT_TRUE(ok->installButton()->isEnabled());
  EXPECT_EQ(labelText(ok.get(), "pluginDescription"), "  ") << "a description of spaces is shown";
  EXPECT_EQ(ok->installButton()->text(), "Install && Activate");
  // Return stands for install and Escape for dismiss, and each reports through its callback only.
  // The sheet stays visible because neither callback here closes it.
  QTest::keyClick(ok.get(), Qt::Key_Return);
  QTest::keyClick(ok.get(), Qt::Key_Escape);
  EXPECT_EQ(calls, (QStringList{"install", "dismiss"}));
  EXPECT_TRUE(ok->isVisible()) << "the presenter closes the sheet";

  calls.clear();
  CorvPlugin warned = clean;
  // Thirteen slices draw a warning but no error, so the verdict is advisory and install stays
  // available.
  warned.contents.radialMenu = std::vector<PluginRadialSlice>(13, PluginRadialSlice{{}, "s", "star", {}, {}, {}});
  auto advisory = sheet(warned);
  EXPECT_NE(advisory->findChild<QWidget*>("verdictAdvisory"), nullptr);
  EXPECT_TRUE(advisory->installButton()->isEnabled());

  // Copied from the warned plugin, so it has the slice warning and the protected target together.
  // The single line expected below shows that the error hides the warning in the sheet too.
  CorvPlugin blocked = warned;
  blocked.targetBundleId = "gdm";
  blocked.description.clear();
  auto refused = sheet(blocked);
  ASSERT_NE(refused->findChild<QWidget*>("verdictBlocked"), nullptr);
  QStringList lines;
  for (ThemedLabel* line : refused->findChildren<ThemedLabel*>("verdictLine")) lines << line->text();
  EXPECT_EQ(lines, QStringList{"• Target bundle 'gdm' is a protected system or security application."});
  EXPECT_FALSE(refused->installButton()->isEnabled());
  // An empty description builds no label at all, unlike the two spaces above, which are shown.
  EXPECT_EQ(refused->findChild<ThemedLabel*>("pluginDescription"), nullptr);
  QTest::keyClick(refused.get(), Qt::Key_Return);
  EXPECT_TRUE(calls.isEmpty()) << "Return does nothing while install is refused";
}

TEST_F(InstallPluginSheetTest, ContentsAreShownInSortedRows) {
  // The name contains markup on purpose. With the plain text format the tags appear as characters
  // instead of turning the name bold.
  CorvPlugin plugin = test::hubPlugin("com.example.rows", "<b>Bold?</b>");
  plugin.targetBundleId = "org.gimp.GIMP";
  plugin.targetAppName = "GIMP";
  // Each mapping covers one combination: shortcut and action, action alone, and neither. Three
  // rows therefore yield exactly one shortcut chip and one action label.
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{
      {"button3_click", PluginAction{QStringLiteral("⌘C"), "copy"}},
      {"button10_click", PluginAction{std::nullopt, "missionControl"}},
      {"button2_click", PluginAction{}}};
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>{};
  auto shown = sheet(plugin);
  EXPECT_EQ(labelText(shown.get(), "pluginName"), "<b>Bold?</b>");
  EXPECT_EQ(shown->findChild<ThemedLabel*>("pluginName")->textFormat(), Qt::PlainText);
  EXPECT_EQ(labelText(shown.get(), "scopeTitle"), "Target Application: GIMP");
  EXPECT_EQ(labelText(shown.get(), "scopeDetail"), "org.gimp.GIMP");
  // Rows follow the order of the raw keys, which is why Button10 stands before Button2.
  EXPECT_EQ(shown->mappingLabels(), (QStringList{"Button10 Click", "Button2 Click", "Button3 Click"}));
  // Both present: only the shortcut. Neither: no action text.
  const auto chips = shown->findChildren<TextChip*>("mappingShortcut");
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(chips[0]->text(), QStringLiteral("Super+C"));
  const auto actions = shown->findChildren<ThemedLabel*>("mappingAction");
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "missionControl");
  EXPECT_EQ(shown->findChild<QWidget*>("radialSection"), nullptr) << "an empty menu shows no section";
  EXPECT_EQ(shown->radialPreview(), nullptr);
}

// Slices run clockwise from twelve o'clock. With four of them each spans 90 degrees, so the point
// (178, 78), 50 right of and 50 above the centre, lies at 45 degrees in slice 0, and (178, 178) at
// 135 degrees in slice 1.
TEST(RadialMenuRealPreviewTest, HitTestTable) {
  struct Case {
    QPointF point;
    int slices;
    std::optional<int> expected;
  };
  // Centre of the dial on both axes. The ring reaches from 24 to 128 from here, both ends
  // included, so a hit is still accepted up to 10 beyond the radius of 118.
  const qreal c = 128;  // radius 118 + 10
  const Case cases[] = {
      {{178, 78}, 4, 0},
      {{178, 178}, 4, 1},
      {{78, 178}, 4, 2},
      {{78, 78}, 4, 3},
      {{c, c - 50}, 4, 0},  // straight above
      {{c, c - 50}, 7, 0},
      {{c + 24, c}, 4, 1},  // exactly the inner radius belongs to the ring
      {{c + 23.9, c}, 4, std::nullopt},
      {{c + 127.9, c}, 4, 1},
      {{c + 128, c}, 4, 1},
      {{c + 128.1, c}, 4, std::nullopt},
      {{c, c}, 4, std::nullopt},
      {{c - 60, c + 1}, 1, 0},
      {{c - 1e-9, c - 60}, 4, 3},  // just left of twelve o'clock: the last slice
      {{c, c - 60}, 0, std::nullopt},
  };
  for (const Case& t : cases)
    EXPECT_EQ(RadialMenuRealPreview::sliceAt(t.point, t.slices, 118, 24), t.expected)
        << t.point.x() << "," << t.point.y() << " n=" << t.slices;
  // The middle of slice 0 of four lies at 45 degrees. The label sits about 72.9 from the centre,
  // and 72.9 times 0.707 gives 51.5 on each axis; y is negative because widget coordinates grow
  // downwards.
  const QPointF label = RadialMenuRealPreview::labelOffset(0, 4, 118, 24);
  EXPECT_NEAR(label.x(), 51.53, 0.01);
  EXPECT_NEAR(label.y(), -51.53, 0.01);
}

TEST(RadialMenuRealPreviewTest, SliceLabelsKeepClearOfEachOther) {
  // Real plugins' rings: eight slices leave about 55 points between the two top labels.
  const QFontMetricsF fm(SmoothTheme::font(9.5, QFont::DemiBold));
  const QString endless(400, u'W');
  const QStringList rings[] = {
      {"App Windows", "App Switcher", "Show Desktop", "App Launcher", "Mute Audio", "Drop Shelf",
       "Reset Zoom", "Overview"},
      {"Zoom to Fit", "Zoom 100%", "Flatten", "Hand Tool", "Auto Layout", "Export Selection", "Components",
       "Present"},
      {"Copy", endless, "Paste"},
      {"Screenshot Region", ""},
  };
  for (const QStringList& labels : rings) {
    const auto fitted = RadialMenuRealPreview::fitLabels(labels, 118, 24);
    ASSERT_EQ(fitted.size(), size_t(labels.size()));
    // The dial's full square, 256 by 256: twice the radius plus the margin of 10 on each side.
    const QRectF square(0, 0, 2 * 118 + 20, 2 * 118 + 20);
    for (size_t i = 0; i < fitted.size(); ++i) {
      // Joining the lines with spaces must give back the original label, which proves that
      // wrapping happened at a space and lost no word.
      const QString shown = fitted[i].lines.join(QLatin1Char(' '));
      if (labels[i] == endless) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "a label wider than its room is cut";
      } else {
        // Ordinary names keep every word, on two lines where one is too wide.
        EXPECT_EQ(shown, labels[i]);
        EXPECT_LE(fitted[i].lines.size(), 2);
      }
      // The extra 1 allows for rounding between the measured text and its box.
      for (const QString& line : fitted[i].lines)
        EXPECT_LE(fm.horizontalAdvance(line), fitted[i].box.width() + 1);
      if (labels[i].isEmpty()) continue;
      EXPECT_TRUE(square.contains(fitted[i].box)) << labels[i].left(20).toStdString();
      // Starting at i + 1 compares each pair of boxes once and keeps a box from being tested
      // against itself.
      for (size_t j = i + 1; j < fitted.size(); ++j)
        EXPECT_FALSE(fitted[i].box.intersects(fitted[j].box))
            << labels[i].left(20).toStdString() << " meets " << labels[int(j)].left(20).toStdString();
    }
  }
}

TEST(RadialMenuRealPreviewTest, HoverNamesTheSlice) {
  SmoothTheme::setAnimationsEnabled(false);
  RadialMenuRealPreview none({}, 118, 24);
  EXPECT_EQ(none.sizeHint(), QSize(0, 0));
  EXPECT_TRUE(none.isHidden());

  // Three slices of 120 degrees each, covering the choice of detail text: the shortcut wins where
  // both are present, the action stands in where there is no shortcut, and the detail is empty
  // where there is neither.
  std::vector<PluginRadialSlice> slices{
      {std::nullopt, "Both", "star", QStringLiteral("⌘K"), "copy", "#FF0000"},
      {std::nullopt, "Action", "bolt.fill", std::nullopt, "missionControl", std::nullopt},
      {std::nullopt, "Neither", "circle", std::nullopt, std::nullopt, std::nullopt},
  };
  RadialMenuRealPreview preview(slices, 118, 24);
  preview.show();
  EXPECT_EQ(preview.dial()->size(), QSize(256, 256));
  EXPECT_EQ(preview.infoText(), "Hover over any slice to inspect action & shortcut");
  // Goes through a real mouse event on the dial, while the later steps call hover() directly. The
  // point lies at 45 degrees, so index 0, which the text counts from one as "Slice 1".
  QTest::mouseMove(preview.dial(), QPoint(178, 78));
  EXPECT_EQ(preview.hoveredIndex(), 0);
  EXPECT_EQ(preview.infoText(), "Slice 1: Both");
  EXPECT_EQ(preview.infoDetail(), QStringLiteral("Super+K"));
  preview.hover(QPointF(178, 178));
  EXPECT_EQ(preview.infoText(), "Slice 2: Action");
  EXPECT_EQ(preview.infoDetail(), "missionControl");
  // 68 left of and 8 above the centre is about 277 degrees clockwise, which falls in the third
  // slice, from 240 to 360.
  preview.hover(QPointF(60, 120));
  EXPECT_EQ(preview.infoText(), "Slice 3: Neither");
  EXPECT_EQ(preview.infoDetail(), "");
  preview.hover(QPointF(128, 128));
  EXPECT_EQ(preview.hoveredIndex(), std::nullopt);
  // The centre has just cleared the hover, so a slice is hovered again first. Otherwise the empty
  // hover after it would have nothing to clear.
  preview.hover(QPointF(178, 78));
  preview.hover(std::nullopt);
  EXPECT_EQ(preview.hoveredIndex(), std::nullopt);
}

}  // namespace
}  // namespace corvane
