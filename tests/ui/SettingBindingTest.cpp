/*
 * Runs a table of bound controls through the same checks of the link between a SettingsStore value
 * and the widget showing it. Changes travel both ways: a store assignment must refresh the widget
 * without being written back, and a user action must write once and reach a second widget bound to
 * the same setting. The fixture records the key of every write UserDefaults reports, and tests
 * clear that list just before the step they measure. Separate tests cover repeated slider
 * positions and a stored value the picker does not offer.
 */
#include "ui/SettingBinding.h"

#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "ui/ElasticToggle.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsSlider.h"
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"

#include <QMenu>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace {

// Picks the menu entry carrying tag, the way a user does: open the menu, trigger the entry.
void choose(SettingsPicker* picker, const QString& tag) {
  picker->showMenu();
  // If no entry carries the tag, nothing is triggered; only the caller's check of the stored value
  // would notice.
  for (QAction* action : picker->menu()->actions())
    if (action->data().toString() == tag) action->trigger();
  picker->menu()->hide();
}

QList<SettingsPicker::Entry> shelfPositions() {
  return {{QStringLiteral("followCursor"), QStringLiteral("Follow Cursor")},
          {QStringLiteral("topRight"), QStringLiteral("Top-Right Corner")}};
}

// The tags have to match the names toString() gives the enumeration's values, since the stored
// value finds its entry through them: button4 shows as "Back Button (Button 4)".
QList<SettingsPicker::Entry> triggerButtons() {
  return {{QStringLiteral("rightClick"), QStringLiteral("Right Mouse Button (Hold & Drag)")},
          {QStringLiteral("middleClick"), QStringLiteral("Middle Button (Button 3)")},
          {QStringLiteral("button4"), QStringLiteral("Back Button (Button 4)")},
          {QStringLiteral("button5"), QStringLiteral("Forward Button (Button 5)")}};
}

// One kind of bound control: how it is made and bound, how the store is changed from outside,
// what the control shows, and how the user changes it.
struct Case {
  const char* name;
  SettingKey key;
  // Returns a control without a parent, which the caller must delete. The other callbacks cast the
  // QWidget back to the type made here, so they fit only their own case.
  std::function<QWidget*(SettingsStore&)> bind;
  // Sets a value that differs from the store's initial one and from the one userChange leaves, so
  // that both steps are real changes.
  std::function<void(SettingsStore&)> setFromOutside;
  std::function<QString(QWidget*)> shown;
  QString shownAfterOutsideChange;
  std::function<void(QWidget*)> userChange;
  std::function<QString(SettingsStore&)> stored;
  QString storedAfterUserChange;
};

QString text(bool b) {
  return b ? QStringLiteral("on") : QStringLiteral("off");
}

std::vector<Case> cases() {
  return {
      {"toggle", SettingKey::verticalInvert,
       [](SettingsStore& s) -> QWidget* {
         return bindSetting(new ElasticToggle(QStringLiteral("Invert"), false), s, s.verticalInvert);
       },
       [](SettingsStore& s) { s.verticalInvert.set(true); },
       [](QWidget* w) { return text(static_cast<ElasticToggle*>(w)->isOn()); }, QStringLiteral("on"),
       [](QWidget* w) { test::click(w); }, [](SettingsStore& s) { return text(s.verticalInvert()); },
       QStringLiteral("off")},
      {"checkbox", SettingKey::panMomentum,
       [](SettingsStore& s) -> QWidget* {
         return bindSetting(new SettingsCheckbox(QStringLiteral("Pan momentum")), s, s.panMomentum);
       },
       [](SettingsStore& s) { s.panMomentum.set(false); },
       [](QWidget* w) { return text(static_cast<SettingsCheckbox*>(w)->isOn()); }, QStringLiteral("off"),
       [](QWidget* w) { test::click(w); }, [](SettingsStore& s) { return text(s.panMomentum()); },
       QStringLiteral("on")},
      {"slider", SettingKey::scrollSpeed,
       [](SettingsStore& s) -> QWidget* {
         // The slider counts in steps from its minimum: position 5 is 0.5 + 5 * 0.1 = 1, stored as
         // "1", while an outside 2.5 is shown through the format as "2.5x".
         return bindSetting(new SettingsSlider(QStringLiteral("Speed"), 0, 0.5, 3, 0.1, QStringLiteral("%.1fx")),
                            s, s.scrollSpeed);
       },
       [](SettingsStore& s) { s.scrollSpeed.set(2.5); },
       [](QWidget* w) { return static_cast<SettingsSlider*>(w)->valueText(); }, QStringLiteral("2.5x"),
       [](QWidget* w) { static_cast<SettingsSlider*>(w)->slider()->setValue(5); },
       [](SettingsStore& s) { return QString::number(s.scrollSpeed()); }, QStringLiteral("1")},
      {"text picker", SettingKey::dropShelfPosition,
       [](SettingsStore& s) -> QWidget* {
         return bindSetting(new SettingsPicker(shelfPositions()), s, s.dropShelfPosition);
       },
       [](SettingsStore& s) { s.dropShelfPosition.set(QStringLiteral("topRight")); },
       [](QWidget* w) { return static_cast<SettingsPicker*>(w)->text(); }, QStringLiteral("Top-Right Corner"),
       [](QWidget* w) { choose(static_cast<SettingsPicker*>(w), QStringLiteral("followCursor")); },
       [](SettingsStore& s) { return s.dropShelfPosition(); }, QStringLiteral("followCursor")},
      {"enumeration picker", SettingKey::gestureTriggerButton,
       [](SettingsStore& s) -> QWidget* {
         return bindSetting(new SettingsPicker(triggerButtons()), s, s.gestureTriggerButton);
       },
       [](SettingsStore& s) { s.gestureTriggerButton.set(GestureTriggerButton::button4); },
       [](QWidget* w) { return static_cast<SettingsPicker*>(w)->text(); }, QStringLiteral("Back Button (Button 4)"),
       [](QWidget* w) { choose(static_cast<SettingsPicker*>(w), QStringLiteral("button5")); },
       [](SettingsStore& s) { return toString(s.gestureTriggerButton()); }, QStringLiteral("button5")},
  };
}

class SettingBindingTest : public ::testing::Test {
 protected:
  SettingBindingTest() {
    // The tests read a control right after changing it and never advance the platform's time, so
    // no animation may be in between. The switch is static and is not restored afterwards.
    SmoothTheme::setAnimationsEnabled(false);
    // A key is appended once per write, so repeated writes of one setting show up as a higher
    // count.
    defaults.setWriteObserver([this](const QString& key) { writes << key; });
  }

  int writesOf(SettingKey key) const { return writes.count(settingName(key)); }

  SimPlatform platform;
  UserDefaults defaults;
  // Built from defaults and platform, so it has to be declared after both.
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  QStringList writes;
};

TEST_F(SettingBindingTest, StoreChangesRefreshTheControlWithoutWritingBack) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> control(c.bind(store));
    // Cleared after binding, so the count below covers the outside assignment alone.
    writes.clear();
    c.setFromOutside(store);
    EXPECT_EQ(c.shown(control.get()), c.shownAfterOutsideChange);
    // Only the outside assignment itself reached the defaults.
    EXPECT_EQ(writesOf(c.key), 1);
    // A control bound later starts from the stored value.
    std::unique_ptr<QWidget> later(c.bind(store));
    EXPECT_EQ(c.shown(later.get()), c.shownAfterOutsideChange);
    EXPECT_EQ(writesOf(c.key), 1);
  }
}

TEST_F(SettingBindingTest, OneUserChangeWritesOnceAndEveryOtherControlFollows) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Starting from the outside value gives the user's step a known origin: the toggle is on, so
    // one click has to leave it off.
    c.setFromOutside(store);
    std::unique_ptr<QWidget> control(c.bind(store));
    std::unique_ptr<QWidget> twin(c.bind(store));
    // The control is never shown or laid out, so it is given a size of at least 200 x 24 by hand
    // before it is clicked.
    control->resize(control->sizeHint().expandedTo(QSize(200, 24)));
    int changes = 0;
    store.observe(c.key, control.get(), [&] { ++changes; });
    writes.clear();
    c.userChange(control.get());
    EXPECT_EQ(c.stored(store), c.storedAfterUserChange);
    EXPECT_EQ(writesOf(c.key), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(c.shown(twin.get()), c.shown(control.get()));
    // Counts all keys, so a stray write to some other setting fails here even though the count for
    // this key is right.
    EXPECT_EQ(writes.size(), 1) << writes.join(u',').toStdString();
  }
}

TEST_F(SettingBindingTest, ADestroyedControlNoLongerFollows) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Nothing is asserted in this test: a binding that outlived its control would show as a crash
    // or a memory checker's report, not as a failed expectation.
    delete c.bind(store);
    c.setFromOutside(store);  // must not reach the deleted controls
  }
}

TEST_F(SettingBindingTest, SliderDragWritesEachStepOnce) {
  std::unique_ptr<SettingsSlider> slider(bindSetting(
      new SettingsSlider(QStringLiteral("Duration"), 0, 5, 60, 1, QStringLiteral("%.0f ms")), store,
      store.scrollDuration));
  EXPECT_EQ(slider->valueText(), QStringLiteral("16 ms"));
  writes.clear();
  // The slider starts at 16, which is position 11 (5 + 11 * 1). Positions 12, 13 and 14 each write
  // once, the repeated 14 writes nothing, and the value ends at 5 + 14 = 19.
  for (int position : {12, 13, 14, 14}) slider->slider()->setValue(position);
  EXPECT_EQ(writesOf(SettingKey::scrollDuration), 3);
  EXPECT_DOUBLE_EQ(store.scrollDuration(), 19);
}

TEST_F(SettingBindingTest, PickerLeavesAnUnknownStoredValueAlone) {
  store.dropShelfPosition.set(QStringLiteral("bottomLeft"));
  std::unique_ptr<SettingsPicker> picker(bindSetting(new SettingsPicker(shelfPositions()), store,
                                                     store.dropShelfPosition));
  // No entry has the tag "bottomLeft", so the picker shows no selection instead of falling back to
  // its first entry. Opening and closing the menu must not replace the stored text either; only an
  // actual choice does.
  EXPECT_EQ(picker->currentIndex(), -1);
  EXPECT_TRUE(picker->text().isEmpty());
  picker->showMenu();
  for (QAction* action : picker->menu()->actions()) EXPECT_FALSE(action->isChecked());
  picker->menu()->hide();
  EXPECT_EQ(store.dropShelfPosition(), QStringLiteral("bottomLeft"));
  choose(picker.get(), QStringLiteral("topRight"));
  EXPECT_EQ(store.dropShelfPosition(), QStringLiteral("topRight"));
  EXPECT_EQ(picker->text(), QStringLiteral("Top-Right Corner"));
}

}  // namespace
}  // namespace corvane
