/*
 * Checks the texts, sliders, switches and checkboxes with which one application's exception
 * overrides the global scroll and cursor settings. A row reads an optional field of the stored
 * exception: a set field shows its own value, an unset one shows the global setting. User input
 * goes from the widget through the context's binding into store.exceptions, where the tests read
 * it back with stored(). Global changes travel the other way, from the store to the row. The
 * exception has to be in the store before the tabs are built on it.
 */
#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/ElasticToggle.h"
#include "ui/SettingsCheckbox.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/exceptions/CursorOverridesTab.h"
#include "ui/panes/exceptions/ExceptionListEdits.h"
#include "ui/panes/exceptions/OverrideCheckboxRow.h"
#include "ui/panes/exceptions/OverrideResetButton.h"
#include "ui/panes/exceptions/OverrideSliderRow.h"
#include "ui/panes/exceptions/OverrideSwitchRow.h"
#include "ui/panes/exceptions/OverrideTexts.h"
#include "ui/panes/exceptions/ScrollOverridesTab.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QSlider>

#include <cmath>
#include <limits>

namespace corvane::test {
namespace {

// whole() rounds, so 12.6 gives "13", while integerPart() cuts towards zero, so 40.9 gives "40"
// and -3.7 gives "-3". NaN, infinity and 1e300 fit no integer type, and converting them to one is
// undefined in C++, so integerPart() has to give them as floating-point text.
TEST(OverrideTexts, FormatValuesAndGuardTheIntegerTexts) {
  using namespace OverrideTexts;
  const std::vector<std::pair<QString, QString>> cases = {
      {multiplier(1.0), "1.00x"},
      {multiplier(8.0), "8.00x"},
      {multiplier(0.123), "0.12x"},
      {whole(12.6), "13"},
      {whole(0.2), "0"},
      {integerPart(40.0), "40"},
      {integerPart(40.9), "40"},
      {integerPart(-3.7), "-3"},
      {integerPart(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {integerPart(std::numeric_limits<double>::infinity()), "inf"},
      {integerPart(1e300), "1e+300"},
      {frames(24), "24 frames"},
      {inheritedFrames(16.9), "Inheriting (16 frames)"},
      {inheriting(multiplier(1.25)), "Inheriting (1.25x)"},
  };
  for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);
}

// The scroll and cursor tabs on one stored exception, written the way the pane writes it.
class OverrideRowsTest : public ExceptionsFixture {
 protected:
  // Returns a value only so that it can initialise the member seeded. The other application comes
  // first in the list, so a row that took the first entry instead of matching the id would be
  // noticed.
  bool seed() {
    store.exceptions.set({appException("org.example.Other", "Other"), edited});
    return true;
  }
  // The binding captures the id and not the exception, so each read finds the current entry. If
  // the entry is gone, a read gives a default AppException, and a write is dropped when replaced()
  // returns no list.
  OverrideRowContext context() {
    const QUuid id = edited.id;
    return {store, PaneBinding<AppException>(
                       [this, id] {
                         const AppException* found = ExceptionListEdits::find(*store.exceptions.shared(), id);
                         return found ? *found : AppException{};
                       },
                       [this](const AppException& e) {
                         if (auto list = ExceptionListEdits::replaced(store.exceptions(), e))
                           store.exceptions.set(*list);
                       })};
  }
  // Changes the exception from outside the rows: it edits a copy of the stored entry and hands
  // that to the store, so a row can show the new value only by following the store. The member
  // edited stays as seeded.
  void set(const std::function<void(AppException&)>& change) {
    AppException e = stored(edited.id);
    change(e);
    store.updateException(e);
  }
  // Members are initialised in declaration order, and the order matters here: edited supplies the
  // id, seeded stores the exception, and only then are the tabs built on a context that can find
  // it.
  AppException edited = appException("org.example.Edited", "Edited");
  bool seeded = seed();
  ScrollOverridesTab scroll{context()};
  CursorOverridesTab cursor{context()};
};

TEST_F(OverrideRowsTest, SliderRowsShowTheirValueOrTheInheritedGlobal) {
  struct Case {
    const char* name;
    OverrideSliderRow* row;
    std::function<void()> arrange;
    QString status;
    int position;  // of the slider
  };
  // Positions follow from the slider scales. The speed sliders start at 0.1 with steps of 0.05, so
  // 1.0 sits at (1.0 - 0.1) / 0.05 = 18, and 8.0 is held at the last position, 98. Duration starts
  // at 10 with steps of 1, so 16.9 lands on 7 although its text is cut to 16. The curve starts at
  // 0 with steps of 0.05, so 7.3 stops at 60, while the text still shows the stored value.
  const std::vector<Case> cases = {
      {"speed inherits", scroll.speed(), [] {}, "Inheriting (1.00x)", 18},
      {"speed inherits above range", scroll.speed(), [&] { store.scrollSpeed.set(8.0); },
       "Inheriting (8.00x)", 98},
      {"speed set", scroll.speed(), [&] { set([](AppException& e) { e.scrollSpeed = 1.5; }); }, "1.50x", 28},
      {"duration inherits", scroll.duration(), [&] { store.scrollDuration.set(16.9); },
       "Inheriting (16 frames)", 7},
      {"duration of a plugin", scroll.duration(),
       [&] { set([](AppException& e) { e.scrollDuration = 0.2; }); }, "0 frames", 0},
      {"acceleration inherits", scroll.acceleration(), [] {}, "Inheriting (40)", 40},
      {"acceleration set", scroll.acceleration(),
       [&] { set([](AppException& e) { e.scrollAcceleration = 12.6; }); }, "13", 13},
      {"cursor speed inherits", cursor.speed(), [&] { store.cursorSpeed.set(1.25); }, "Inheriting (1.25x)",
       23},
      {"curve set above range", cursor.accelerationCurve(),
       [&] { set([](AppException& e) { e.cursorAcceleration = 7.3; }); }, "7.30x", 60},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(c.row->statusText(), c.status) << c.name;
    EXPECT_EQ(c.row->slider()->value(), c.position) << c.name;
    // isVisibleTo() asks whether the button would show if the row did, so the tabs need not be on
    // screen.
    EXPECT_EQ(c.row->resetButton()->isVisibleTo(c.row), c.row->isOverridden()) << c.name;
  }
  const std::vector<QString> titles = {scroll.speed()->title(), scroll.duration()->title(),
                                       scroll.acceleration()->title(), cursor.speed()->title(),
                                       cursor.accelerationCurve()->title()};
  EXPECT_EQ(titles, (std::vector<QString>{"Scroll Speed Multiplier", "Scroll Animation Duration",
                                          "Scroll Acceleration", "Cursor Speed Multiplier",
                                          "Cursor Acceleration Curve"}));
}

// The duration slider has to start away from 0, because QSlider reports a value only when it
// changes. Storing the global 150 or the position before the move would fail the checks.
TEST_F(OverrideRowsTest, TheFirstSliderMoveStoresTheMovedToValueInsideTheRange) {
  store.scrollDuration.set(150);  // beyond the slider: it sits at its upper end
  // Recording starts after the global change, so the three keys counted below are one write for
  // each slider move.
  recordDefaultsWrites();
  scroll.duration()->slider()->setValue(0);
  scroll.speed()->slider()->setValue(20);
  cursor.accelerationCurve()->slider()->setValue(3);
  const AppException e = stored(edited.id);
  // These comparisons are exact. Position 20 of the speed slider is 0.1 + 20 * 0.05 = 1.1.
  // Position 3 of the curve is 3 * 0.05, which as a bare product of doubles is 0.15000000000000002
  // and would not equal 0.15.
  EXPECT_EQ(e.scrollDuration, 10.0);
  EXPECT_EQ(e.scrollSpeed, 1.1);
  EXPECT_EQ(e.cursorAcceleration, 0.15);
  EXPECT_EQ(writtenKeys.size(), 3);
  EXPECT_EQ(scroll.duration()->statusText(), "10 frames");

  // Reset clears only its own field; the slider shows the global value again.
  scroll.duration()->resetButton()->click();
  const AppException after = stored(edited.id);
  EXPECT_EQ(after.scrollDuration, std::nullopt);
  EXPECT_EQ(after.scrollSpeed, 1.1);
  EXPECT_EQ(after.cursorAcceleration, 0.15);
  EXPECT_EQ(scroll.duration()->slider()->value(), scroll.duration()->slider()->maximum());
}

// Following a global change moves the slider from code, and QSlider emits valueChanged for that as
// it does for a drag. A row that took this for user input would store an override and stop
// inheriting.
TEST_F(OverrideRowsTest, InheritingRowsFollowGlobalChangesWithoutWriting) {
  recordDefaultsWrites();
  store.scrollSpeed.set(2.0);
  store.scrollAcceleration.set(22.8);
  store.smoothScrollEnabled.set(false);
  store.verticalInvert.set(true);
  store.disableAcceleration.set(true);
  EXPECT_EQ(scroll.speed()->statusText(), "Inheriting (2.00x)");
  EXPECT_EQ(scroll.speed()->slider()->value(), 38);
  // An inherited acceleration is cut to 22, whereas an own value is rounded and 22.8 would show as
  // 23.
  EXPECT_EQ(scroll.acceleration()->statusText(), "Inheriting (22)");
  EXPECT_EQ(scroll.smoothScrolling()->statusText(), "Inheriting Global (OFF)");
  EXPECT_TRUE(scroll.verticalInvert()->checkbox()->isOn());
  EXPECT_EQ(cursor.rawAcceleration()->statusText(), "Inheriting Global (Disabled)");
  EXPECT_FALSE(writtenKeys.contains(QStringLiteral("exceptionsData"))) << writtenKeys.join(",").toStdString();
  EXPECT_EQ(stored(edited.id), edited);
}

TEST_F(OverrideRowsTest, TheOverridePillStoresTheOppositeOfTheGlobalValue) {
  struct Case {
    const char* name;
    OverrideSwitchRow* row;
    BoolSetting& global;
    bool globalValue;
    QString inheriting;
    // A pointer to member, so that one loop can read either field from a stored exception.
    std::optional<bool> AppException::*field;
    QString overridden;
  };
  // For disableAcceleration, true means raw motion. Overriding a global true thus stores false,
  // and the row then reads "Normal Acceleration".
  const std::vector<Case> cases = {
      {"smooth on", scroll.smoothScrolling(), store.smoothScrollEnabled, true, "Inheriting Global (ON)",
       &AppException::smoothScrollEnabled, "Custom: Discrete/Disabled"},
      {"smooth off", scroll.smoothScrolling(), store.smoothScrollEnabled, false, "Inheriting Global (OFF)",
       &AppException::smoothScrollEnabled, "Custom: Enabled"},
      {"raw off", cursor.rawAcceleration(), store.disableAcceleration, false,
       "Inheriting Global (Desktop Native)", &AppException::disableAcceleration,
       "Custom: 1:1 Raw (Acceleration Off)"},
      {"raw on", cursor.rawAcceleration(), store.disableAcceleration, true, "Inheriting Global (Disabled)",
       &AppException::disableAcceleration, "Custom: Normal Acceleration"},
  };
  for (const Case& c : cases) {
    c.global.set(c.globalValue);
    EXPECT_EQ(c.row->statusText(), c.inheriting) << c.name;
    EXPECT_TRUE(c.row->overrideButton()->isVisibleTo(c.row)) << c.name;
    EXPECT_FALSE(c.row->toggle()->isVisibleTo(c.row)) << c.name;
    c.row->overrideButton()->click();
    // The field is optional, and an unset one equals neither true nor false, so this also proves
    // that a value was stored.
    EXPECT_EQ(stored(edited.id).*c.field, !c.globalValue) << c.name;
    EXPECT_EQ(c.row->statusText(), c.overridden) << c.name;
    EXPECT_EQ(c.row->toggle()->isOn(), !c.globalValue) << c.name;
    EXPECT_FALSE(c.row->overrideButton()->isVisibleTo(c.row)) << c.name;
    // The switch then edits the field; Reset makes it inherit again.
    click(c.row->toggle());
    EXPECT_EQ(stored(edited.id).*c.field, c.globalValue) << c.name;
    c.row->resetButton()->click();
    EXPECT_EQ(stored(edited.id).*c.field, std::nullopt) << c.name;
    EXPECT_EQ(c.row->statusText(), c.inheriting) << c.name;
  }
  EXPECT_EQ(scroll.smoothScrolling()->title(), "Smooth Scrolling");
  EXPECT_EQ(cursor.rawAcceleration()->title(), "1:1 Raw Mouse Acceleration (Gaming Mode)");
}

// The box shows the inherited true, so the first click has to store false. A stored false is still
// an override: only an unset field inherits.
TEST_F(OverrideRowsTest, ACheckboxsFirstClickStoresTheOppositeOfTheGlobalValue) {
  store.verticalInvert.set(true);
  set([](AppException& e) { e.scrollSpeed = 2.5; });
  OverrideCheckboxRow* vertical = scroll.verticalInvert();
  EXPECT_TRUE(vertical->checkbox()->isOn());
  EXPECT_FALSE(vertical->isOverridden());
  click(vertical->checkbox());
  EXPECT_EQ(stored(edited.id).verticalInvert, false);
  EXPECT_TRUE(vertical->isOverridden());
  EXPECT_FALSE(scroll.horizontalInvert()->isOverridden());
  vertical->resetButton()->click();
  EXPECT_EQ(stored(edited.id).verticalInvert, std::nullopt);
  EXPECT_EQ(stored(edited.id).scrollSpeed, 2.5);
  EXPECT_TRUE(vertical->checkbox()->isOn());
}

TEST_F(OverrideRowsTest, TheCurveSliderIsDisabledWhileRawMotionIsInEffect) {
  struct Case {
    bool global;
    std::optional<bool> own;
    bool enabled;
  };
  set([](AppException& e) { e.cursorAcceleration = 2.0; });
  // The exception's own value decides when it is set, otherwise the global one does. {true, false,
  // true} keeps the slider enabled although raw motion is on globally.
  for (const Case& c : {Case{false, std::nullopt, true}, Case{true, std::nullopt, false},
                        Case{false, true, false}, Case{true, false, true}}) {
    store.disableAcceleration.set(c.global);
    set([&](AppException& e) { e.disableAcceleration = c.own; });
    QSlider* slider = cursor.accelerationCurve()->slider();
    EXPECT_EQ(slider->isEnabled(), c.enabled) << c.global << " " << c.own.value_or(-1);
    // The effect has to come off again too: the last case enables the slider after two disabled
    // ones.
    EXPECT_EQ(slider->graphicsEffect() != nullptr, !c.enabled);
    // The stored curve stays shown, and its Reset stays usable.
    EXPECT_EQ(cursor.accelerationCurve()->statusText(), "2.00x");
    EXPECT_TRUE(cursor.accelerationCurve()->resetButton()->isEnabled());
  }
  cursor.accelerationCurve()->resetButton()->click();
  EXPECT_EQ(stored(edited.id).cursorAcceleration, std::nullopt);
}

}  // namespace
}  // namespace corvane::test
