/*
 * Tests the mouse gesture settings from the drawing pad up to the whole pane. A stroke drawn on
 * the pad reaches the recording sheet at release, the sheet emits a finished gesture when saved,
 * and the settings view puts it in the store, from which its rows are refreshed. The tests act
 * through the widgets and then read the store, calling settle() before they look at refreshed
 * rows. Rule rows, trail colour and stroke width take the same route from control to store.
 */
#include "ui/panes/smart/GestureSettingsView.h"

#include "model/ReferenceDate.h"
#include "ui/ElasticToggle.h"
#include "ui/ThemedLabel.h"
#include "ui/UiTestSupport.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/smart/CustomGestureRow.h"
#include "ui/panes/smart/GestureDrawingPad.h"
#include "ui/panes/smart/GestureRuleRow.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RecordGestureModalSheet.h"
#include "ui/panes/smart/SmartControls.h"
#include "ui/panes/smart/SmartTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace corvane {
namespace {

// A mouse event as a real drag delivers it: moves carry the held left button.
void press(QWidget* w, QPointF at, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
  // Qt leaves the released button out of the held buttons, while a press or a move still lists it.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}
// The event claims a held left button even if no press came before it, so the pad has to remember
// by itself whether a stroke is in progress.
void drag(QWidget* w, QPointF at) {
  press(w, at, QEvent::MouseMove);
}

// The path must not be empty. The first point is sent as the press, the last as the release, and
// those between as moves: three points give one move, two points give none. The condition i + 1 <
// size() avoids subtracting from an unsigned size.
void stroke(QWidget* pad, const std::vector<QPointF>& path) {
  press(pad, path.front(), QEvent::MouseButtonPress);
  for (size_t i = 1; i + 1 < path.size(); ++i) drag(pad, path[i]);
  press(pad, path.back(), QEvent::MouseButtonRelease);
}

TEST(GestureDrawingPadTest, CapturesOneStrokePerPressAndReportsItAtRelease) {
  GestureDrawingPad pad;
  pad.resize(400, 180);
  std::vector<std::vector<QPointF>> reported;
  QObject::connect(&pad, &GestureDrawingPad::strokeEnded,
                   [&](const std::vector<QPointF>& points) { reported.push_back(points); });
  // Read before anything is drawn, so the check at the end can tell whether the point buffer was
  // ever reallocated.
  const size_t capacity = pad.capacity();

  press(&pad, {10, 5}, QEvent::MouseButtonPress);
  EXPECT_EQ(pad.points(), (std::vector<QPointF>{{10, 5}}));
  EXPECT_TRUE(reported.empty());
  // Every drag adds its point as it comes: no filtering, no clipping to the pad.
  for (QPointF p : {QPointF(10, 5), QPointF(20, 30), QPointF(-15, 500)}) drag(&pad, p);
  // One press and three moves make four points, including the repeated (10, 5) and the point far
  // outside the 400 x 180 pad.
  EXPECT_EQ(pad.points().size(), 4u);
  press(&pad, {30, 40}, QEvent::MouseButtonRelease);
  ASSERT_EQ(reported.size(), 1u);
  // The release adds its own point as the fifth, and the stroke is reported once with all of them.
  EXPECT_EQ(reported[0], (std::vector<QPointF>{{10, 5}, {10, 5}, {20, 30}, {-15, 500}, {30, 40}}));

  // A click without movement is a stroke of two points.
  stroke(&pad, {{50, 50}, {50, 50}});
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1], (std::vector<QPointF>{{50, 50}, {50, 50}}));

  // Moves without a press and other buttons draw nothing.
  drag(&pad, {70, 70});
  press(&pad, {70, 70}, QEvent::MouseButtonPress, Qt::RightButton);
  // The two points of the previous click are still there: a right press neither starts a stroke
  // nor clears the last one.
  EXPECT_EQ(pad.points().size(), 2u);
  // A long stroke grows in place.
  press(&pad, {0, 0}, QEvent::MouseButtonPress);
  // With the press this makes 2001 points, all of which must fit the capacity the pad had from the
  // start.
  for (int i = 0; i < 2000; ++i) drag(&pad, QPointF(i % 400, i % 180));
  EXPECT_EQ(pad.capacity(), capacity);
}

TEST(GestureDrawingPadTest, FollowsTheHostOnlyToClearOrToFillAnEmptyPad) {
  const std::vector<QPointF> stored = {{1, 1}, {2, 2}, {3, 3}};
  const std::vector<QPointF> drawn = {{9, 9}, {8, 8}};
  struct Case {
    const char* name;
    std::vector<QPointF> pad;
    std::vector<QPointF> host;
    std::vector<QPointF> after;
  } cases[] = {
      {"host clears", drawn, {}, {}},
      {"host shows a stored stroke", {}, stored, stored},
      {"both drawn: the pad keeps its own", drawn, stored, drawn},
      {"both empty", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GestureDrawingPad pad;
    // The first call only sets the scene: an empty pad takes what the host gives, so it leaves the
    // pad holding c.pad. The second call is the one under test.
    pad.syncWithHost(c.pad);
    pad.syncWithHost(c.host);
    EXPECT_EQ(pad.points(), c.after);
  }
  // A stroke in progress is never overwritten.
  GestureDrawingPad pad;
  // No release follows, so the stroke is still open when the host offers its stored points.
  press(&pad, {5, 5}, QEvent::MouseButtonPress);
  pad.syncWithHost(stored);
  EXPECT_EQ(pad.points(), (std::vector<QPointF>{{5, 5}}));
}

TEST(GestureDrawingPadTest, DrawsADotUnderAPressAndTheStrokeInItsColour) {
  GestureDrawingPad pad;
  pad.resize(100, 100);
  pad.setStrokeColor(Qt::red);
  pad.setStrokeWidth(6);
  press(&pad, {20, 20}, QEvent::MouseButtonPress);
  // grab() renders the widget into an image without the pad having to be shown.
  QImage image = pad.grab().toImage();
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
  // The pixel lies 6 below the centre, while a dot 6 wide reaches only 3, to about y = 23.
  EXPECT_NE(image.pixelColor(20, 26), QColor(Qt::red)) << "the dot is 6 wide, whatever the stroke width";
  drag(&pad, {80, 20});
  press(&pad, {80, 80}, QEvent::MouseButtonRelease);
  image = pad.grab().toImage();
  // The stroke is a corner, (20, 20) to (80, 20) to (80, 80), and the middle of each leg must be
  // painted. The point (50, 50) lies on the straight line from start to end, so it shows that the
  // pad neither closes nor shortcuts the path.
  EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(80, 50), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(50, 50), QColor(Qt::red));
}

class RecordGestureSheetTest : public test::SmartFixture {
 protected:
  // Opens a sheet with a stroke width of 4.5 and a blue stroke, as a new recording or, given a
  // gesture, as an edit of it. The caller owns the sheet.
  std::unique_ptr<RecordGestureModalSheet> sheet(std::optional<CustomGesture> initial = std::nullopt) {
    auto s = std::make_unique<RecordGestureModalSheet>(4.5, Qt::blue, initial, platform.clock());
    s->show();
    QApplication::processEvents();
    QObject::connect(s.get(), &RecordGestureModalSheet::saved,
                     [this](const CustomGesture& g) { saved.push_back(g); });
    return s;
  }
  // Collects the saves of every sheet opened in one test, so a later sheet that must not save is
  // checked by the count staying the same.
  std::vector<CustomGesture> saved;
};

TEST_F(RecordGestureSheetTest, SaveNeedsAStrokeAndReturnNeitherSavesNorCloses) {
  auto s = sheet();
  EXPECT_EQ(s->titleText(), QStringLiteral("Record Custom Mouse Gesture"));
  EXPECT_EQ(test::shownText(s->saveButton()->text()), QStringLiteral("Save & Enable Gesture"));
  EXPECT_EQ(s->actionPicker()->action(), ButtonAction::systemAction(SystemAction::missionControl));
  EXPECT_FALSE(s->actionPicker()->isCompact());
  EXPECT_FALSE(s->saveButton()->isEnabled());
  EXPECT_TRUE(s->placeholder()->isVisible());
  EXPECT_FALSE(s->clearButton()->isVisible());
  EXPECT_EQ(s->pad()->strokeWidth(), 4.5);

  // The placeholder lets presses through to the pad; a click records two points.
  EXPECT_TRUE(s->placeholder()->testAttribute(Qt::WA_TransparentForMouseEvents));
  // The stroke is sent to the pad directly and does not pass through the placeholder, which is why
  // the mouse transparency is checked separately above.
  stroke(s->pad(), {{30, 30}, {30, 30}});
  EXPECT_EQ(s->recordedPoints().size(), 2u);
  EXPECT_TRUE(s->saveButton()->isEnabled());
  EXPECT_FALSE(s->placeholder()->isVisible());
  EXPECT_TRUE(s->clearButton()->isVisible());

  s->activateWindow();
  s->nameField()->setFocus();
  QTest::keyClicks(s->nameField(), QStringLiteral("Lock"));
  // A QDialog normally answers Return and Enter by clicking its default button. The save button is
  // enabled at this point, so nothing but the sheet's own handling keeps the keys from saving.
  QTest::keyClick(s->nameField(), Qt::Key_Return);
  QTest::keyClick(s->nameField(), Qt::Key_Enter);
  EXPECT_TRUE(saved.empty());
  EXPECT_TRUE(s->isVisible());

  // Clearing has to empty both the sheet's recorded points and the pad's drawing, and bring the
  // sheet back to its starting look.
  test::click(s->clearButton());
  EXPECT_TRUE(s->recordedPoints().empty());
  EXPECT_TRUE(s->pad()->points().empty());
  EXPECT_FALSE(s->saveButton()->isEnabled());
  EXPECT_TRUE(s->placeholder()->isVisible());

  // A single point (a stroke cut short) is not enough.
  s->setRecordedPoints({{1, 1}});
  EXPECT_FALSE(s->saveButton()->isEnabled());

  QTest::keyClick(s->nameField(), Qt::Key_Escape);
  EXPECT_FALSE(s->isVisible());
  // Escape closes the sheet as a rejection, so no gesture is emitted.
  EXPECT_EQ(s->result(), QDialog::Rejected);
  EXPECT_TRUE(saved.empty());
}

TEST_F(RecordGestureSheetTest, ANewRecordingIsEnabledDatedNowAndNamedAsTyped) {
  auto s = sheet();
  stroke(s->pad(), {{0, 0}, {40, 40}, {80, 0}});
  s->nameField()->setText(QStringLiteral("  Vee  "));
  // Emitting the picker's signal stands for the user choosing an action, without opening its menu.
  emit s->actionPicker()->actionChangedByUser(ButtonAction::systemAction(SystemAction::copy));
  test::click(s->saveButton());
  ASSERT_EQ(saved.size(), 1u);
  // Spaces around the typed name are trimmed before saving.
  EXPECT_EQ(saved[0].name, QStringLiteral("Vee"));
  EXPECT_EQ(saved[0].action, ButtonAction::systemAction(SystemAction::copy));
  EXPECT_TRUE(saved[0].isEnabled);
  EXPECT_EQ(saved[0].rawPoints.size(), 3u);
  // Exact equality works because the simulated clock stands still unless a test advances it.
  EXPECT_EQ(saved[0].createdAt, ReferenceDate::seconds(platform.clock().currentDate()));
  // 36 characters is the length of a UUID written without braces: 32 hex digits and 4 hyphens.
  EXPECT_EQ(saved[0].id.size(), 36);
  EXPECT_FALSE(s->isVisible());
  EXPECT_EQ(s->result(), QDialog::Accepted);
}

TEST_F(RecordGestureSheetTest, AnEditStartsFromTheGestureAndCancelSavesNothing) {
  CustomGesture old = CustomGesture::defaultGestures(platform.clock().currentDate()).front();
  // A new recording is saved enabled, so starting from a disabled gesture shows whether an edit
  // keeps the old switch.
  old.isEnabled = false;
  auto s = sheet(old);
  EXPECT_EQ(s->titleText(), QStringLiteral("Edit Custom Mouse Gesture"));
  EXPECT_EQ(test::shownText(s->saveButton()->text()), QStringLiteral("Update Gesture"));
  EXPECT_EQ(s->nameField()->text(), old.name);
  EXPECT_EQ(s->actionPicker()->action(), old.action);
  EXPECT_EQ(s->recordedPoints(), old.cgPoints());
  EXPECT_EQ(s->pad()->points(), old.cgPoints()) << "the stored stroke shows";
  EXPECT_TRUE(s->saveButton()->isEnabled());

  s->nameField()->setText(QStringLiteral("   "));
  test::click(s->saveButton());
  ASSERT_EQ(saved.size(), 1u);
  CustomGesture expected = old;
  // Compares the whole gesture, so any field the edit failed to carry over would show here.
  EXPECT_EQ(saved[0], expected) << "a blank name keeps the old one; points, id, switch and date stay";

  auto again = sheet(old);
  // A fresh stroke gives the cancel something to discard; without it an unchanged gesture would
  // prove little.
  stroke(again->pad(), {{0, 0}, {5, 5}});
  test::click(again->cancelButton());
  EXPECT_FALSE(again->isVisible());
  EXPECT_EQ(saved.size(), 1u);
}

class GestureSettingsViewTest : public test::SmartFixture {
 protected:
  // The tab is selected before the pane is built so that the gestures view is there to be found.
  // The view belongs to the returned pane, so a test has to keep the pane alive for as long as it
  // uses view.
  std::unique_ptr<SmartFeaturesSettingsView> open() {
    store.selectedSmartSubTab.set(SmartSubTab::gestures);
    auto pane = makePane();
    view = pane->findChild<GestureSettingsView*>();
    return pane;
  }
  // Builds a gesture with a fixed id, which lets tests follow it through edits and deletions, and
  // with two points, the fewest the sheet accepts.
  CustomGesture recorded(const char* id, const char* name) {
    CustomGesture g;
    g.id = QString::fromLatin1(id);
    g.name = QString::fromLatin1(name);
    g.rawPoints = {{0, 0}, {20, 10}};
    g.action = ButtonAction::systemAction(SystemAction::copy);
    return g;
  }
  GestureSettingsView* view = nullptr;
};

TEST_F(GestureSettingsViewTest, RecordedGesturesAreEditedThroughTheirRows) {
  store.customGestures.set({recorded("a", "Alpha"), recorded("b", "Beta"), recorded("c", "Gamma")});
  auto pane = open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->customHeader()->text(), QStringLiteral("Your Custom Gestures (3)"));
  ASSERT_EQ(view->customRows().size(), 3u);
  // isVisibleTo asks whether the widget would show if the pane did, so the answer does not depend
  // on the pane being on screen.
  EXPECT_FALSE(view->emptyState()->isVisibleTo(pane.get()));
  // The pointer is kept to check below that a change of the store updates this row in place and
  // does not replace it.
  CustomGestureRow* beta = view->customRows()[1];

  // The switch stores the gesture disabled; the row dims its name and its action.
  test::click(beta->enabledSwitch());
  settle();
  EXPECT_FALSE(store.customGestures()[1].isEnabled);
  EXPECT_EQ(view->customRows()[1], beta);
  EXPECT_FALSE(beta->actionPicker()->isEnabled());
  EXPECT_EQ(beta->nameLabel()->style(), ThemedLabel::Style::secondary);
  // The switch has to stay usable while the rest of the row is dimmed, or the gesture could not be
  // turned on again.
  EXPECT_TRUE(beta->enabledSwitch()->isEnabled());
  // The store is read right after this click without settle(): the write is immediate, and only
  // the rows may lag behind.
  test::click(beta->enabledSwitch());
  EXPECT_TRUE(store.customGestures()[1].isEnabled);

  emit beta->actionPicker()->actionChangedByUser(ButtonAction::passThrough());
  EXPECT_EQ(store.customGestures()[1].action, ButtonAction::passThrough());
  EXPECT_EQ(store.customGestures()[1].id, QStringLiteral("b"));

  // An edit opens the sheet on that gesture; saving it replaces it in place.
  test::click(beta->editButton());
  RecordGestureModalSheet* sheet = view->recordSheet();
  ASSERT_NE(sheet, nullptr);
  // While an edit is open the view remembers which gesture it belongs to. It forgets it after the
  // save, and it has none during a new recording, whose result is appended.
  EXPECT_EQ(view->editingGesture()->id, QStringLiteral("b"));
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Beta"));
  sheet->nameField()->setText(QStringLiteral("Beta 2"));
  test::click(sheet->saveButton());
  settle();
  std::vector<CustomGesture> stored = store.customGestures();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].name, QStringLiteral("Beta 2"));
  EXPECT_EQ(stored[1].id, QStringLiteral("b"));
  EXPECT_FALSE(view->editingGesture().has_value());

  // A new recording is appended.
  test::click(view->recordButton());
  // The sheet is fetched again because the pointer from the edit belongs to a sheet that has
  // already been saved and closed.
  sheet = view->recordSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(view->editingGesture().has_value());
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Record Custom Mouse Gesture"));
  stroke(sheet->pad(), {{0, 0}, {10, 0}, {10, 10}});
  test::click(sheet->saveButton());
  settle();
  stored = store.customGestures();
  ASSERT_EQ(stored.size(), 4u);
  // Nothing was typed into the name field, so the gesture gets the stock name. Index 3 is the end
  // of the list, after the three existing ones.
  EXPECT_EQ(stored[3].name, QStringLiteral("Custom Gesture"));
  EXPECT_EQ(view->customRows().size(), 4u);

  // Deletes go by position, without confirmation, down to the empty state.
  test::click(view->customRows()[0]->deleteButton());
  settle();
  EXPECT_EQ(store.customGestures()[0].id, QStringLiteral("b"));
  // The rows are read anew on each round, since the view updates them after every deletion.
  while (!view->customRows().empty()) {
    test::click(view->customRows().back()->deleteButton());
    settle();
  }
  EXPECT_TRUE(store.customGestures().empty());
  EXPECT_TRUE(view->emptyState()->isVisibleTo(pane.get()));
  EXPECT_EQ(view->customHeader()->text(), QStringLiteral("Your Custom Gestures (0)"));

  test::click(view->sampleButton());
  settle();
  stored = store.customGestures();
  ASSERT_EQ(stored.size(), 1u);
  // The sample has a fixed id, unlike a recording, but its date is taken from the clock in the
  // same way.
  EXPECT_EQ(stored[0].id, QStringLiteral("default-triangle-gesture"));
  EXPECT_EQ(stored[0].createdAt, ReferenceDate::seconds(platform.clock().currentDate()));
  EXPECT_FALSE(view->emptyState()->isVisibleTo(pane.get()));
}

TEST_F(GestureSettingsViewTest, NothingStoredShowsTheSampleGesture) {
  auto pane = open();
  // With nothing stored, the view shows one sample gesture and not the empty state.
  EXPECT_EQ(view->customHeader()->text(), QStringLiteral("Your Custom Gestures (1)"));
  EXPECT_FALSE(view->emptyState()->isVisibleTo(pane.get()));
  defaults.setData(QStringLiteral("customGesturesData"), QByteArray("not json"));
  // A list set to empty is different from nothing stored: the sample must not come back, and the
  // empty state shows.
  store.customGestures.set({});
  settle();
  EXPECT_TRUE(view->emptyState()->isVisibleTo(pane.get()));
}

TEST_F(GestureSettingsViewTest, RuleRowsStoreTheirEditsByPositionAndResetRestoresTheDefaults) {
  auto pane = open();
  ASSERT_EQ(view->ruleRows().size(), 13u);
  EXPECT_EQ(view->rulesHeader()->text(), QStringLiteral("Built-in Presets (13)"));
  GestureRuleRow* first = view->ruleRows()[0];
  EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("L Shape (Down → Right)"));
  EXPECT_EQ(first->shapeLabel()->text(), QStringLiteral("Shape: L"));

  // Row 2 maps to rule 2, the left swipe. Only its action may change, so shape and switch are
  // checked as well.
  emit view->ruleRows()[2]->actionPicker()->actionChangedByUser(ButtonAction::doNothing());
  settle();
  std::vector<GestureRule> rules = store.gestureRules();
  EXPECT_EQ(rules[2].action, ButtonAction::doNothing());
  EXPECT_EQ(rules[2].shapeID, GestureShapeID::swipeLeft);
  EXPECT_TRUE(rules[2].isEnabled);
  // Leaves a second kind of change behind, a disabled rule, for the reset below to undo.
  test::click(view->ruleRows()[5]->enabledSwitch());
  settle();
  EXPECT_FALSE(store.gestureRules()[5].isEnabled);
  EXPECT_FALSE(view->ruleRows()[5]->actionPicker()->isEnabled());

  test::click(view->resetButton());
  settle();
  rules = store.gestureRules();
  // This local hides the fixture's member of the same name for the rest of the test.
  const std::vector<GestureRule> defaults = GestureRule::defaultRules();
  ASSERT_EQ(rules.size(), 13u);
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i].shapeID, defaults[i].shapeID);
    EXPECT_EQ(rules[i].action, defaults[i].action);
    EXPECT_TRUE(rules[i].isEnabled);
    // The rows have to follow the reset too, so each one is compared with the stored rule at its
    // position.
    EXPECT_EQ(view->ruleRows()[i]->rule(), rules[i]);
  }
}

TEST_F(GestureSettingsViewTest, TheTrailChipsAndTheWidthSliderWriteTheirSettings) {
  auto pane = open();
  const QList<QAbstractButton*> chips = view->colorChips();
  ASSERT_EQ(chips.size(), 4);
  EXPECT_TRUE(chips[0]->isChecked());
  EXPECT_EQ(chips[2]->toolTip(), QStringLiteral("Neon Mint"));
  // Starts a fresh record of written keys. It is called again before the slider moves, so each
  // comparison covers one control alone.
  recordWrites();
  test::click(chips[2]);
  EXPECT_EQ(written, QStringList{"gestureTrailColor"});
  EXPECT_EQ(store.gestureTrailColor(), QStringLiteral("green"));
  EXPECT_TRUE(chips[2]->isChecked());
  // The chips exclude each other: choosing the third unchecks the first.
  EXPECT_FALSE(chips[0]->isChecked());

  // The last entry is an id without a colour of its own; it falls back to the same colour as
  // "azure".
  struct Colour {
    const char* id;
    QColor colour;
  } colours[] = {{"azure", QColor::fromRgbF(0.08f, 0.52f, 1.0f)},
                 {"purple", QColor::fromRgbF(0.65f, 0.42f, 0.98f)},
                 {"green", QColor::fromRgbF(0.2f, 0.82f, 0.5f)},
                 {"orange", SmoothTheme::orange()},
                 {"teal", QColor::fromRgbF(0.08f, 0.52f, 1.0f)}};
  for (const Colour& c : colours)
    EXPECT_EQ(GestureSettingsView::trailColor(QString::fromLatin1(c.id)), c.colour) << c.id;

  auto* width = pane->findChild<CompactSlider*>(QStringLiteral("gestureStrokeWidth"));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->valueText(), QStringLiteral("4.5 pt"));
  // Twelve steps span 2.0 to 8.0 pt, so each is (8 - 2) / 12 = 0.5 pt, and the initial 4.5 pt is
  // step 5.
  EXPECT_EQ(width->stepCount(), 12);
  recordWrites();
  width->slider()->setValue(0);
  EXPECT_EQ(written, QStringList{"gestureStrokeWidth"});
  EXPECT_EQ(width->valueText(), QStringLiteral("2.0 pt"));
  width->slider()->setValue(12);
  EXPECT_EQ(store.gestureStrokeWidth(), 8);
  EXPECT_EQ(width->valueText(), QStringLiteral("8.0 pt"));

  // The sheet draws with the current width and colour.
  test::click(view->recordButton());
  ASSERT_NE(view->recordSheet(), nullptr);
  // The sheet is opened after both changes, so it must carry the 8 pt and the green just stored
  // and not the values the pane started with.
  EXPECT_EQ(view->recordSheet()->pad()->strokeWidth(), 8);
  EXPECT_EQ(view->recordSheet()->pad()->strokeColor(), QColor::fromRgbF(0.2f, 0.82f, 0.5f));
  // Closes the open sheet before the pane is destroyed at the end of the test.
  view->recordSheet()->reject();
}

}  // namespace
}  // namespace corvane
