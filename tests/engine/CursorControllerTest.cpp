/*
 * Checks how a mouse-move event's deltas are rescaled from the cursor settings, and what
 * acceleration value reaches the simulated HID system. Tests write to the settings store, then
 * call the controller, which picks up the new values on its next call without being rebuilt. Moves
 * are edited in place, so results are read from the event that was passed in. The last test adds
 * per-application exceptions, chosen by the frontmost process and laid over the global settings.
 */
#include "engine/CursorController.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvane;

namespace {

class CursorControllerTest : public ::testing::Test {
 protected:
  // Cursor control is switched on for each test, so a test of the disabled state has to turn it
  // off itself.
  void SetUp() override { settings.cursorControlEnabled.set(true); }

  static InputEvent move(double dx, double dy) {
    InputEvent event(EventType::mouseMoved, QPointF(10, 20));
    event.setDoubleField(EventField::mouseEventDeltaX, dx);
    event.setDoubleField(EventField::mouseEventDeltaY, dy);
    return event;
  }

  SimPlatform platform;
  UserDefaults defaults;
  // Declaration order matters: the store is built from the two members above it, and the
  // controller from the store and platform, so destruction runs in the reverse order.
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  CursorController controller{settings, platform};
};

}  // namespace

TEST_F(CursorControllerTest, SpeedAndCurveScaleTheDeltas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double speed, acceleration;
    bool off;
    double dx, dy, wantX, wantY;
  };
  // With the curve on, the wanted factor is speed * length^(acceleration - 1). The move (3, 4) has
  // length 5, so speed 1 and acceleration 2 give a factor of 5 and (15, 20). With it off, length
  // plays no part, yet acceleration still counts: 1 halves the move and 0 keeps it.
  const Case cases[] = {
      {2, 1, false, 3, 4, 6, 8},
      {1, 2, false, 3, 4, 15, 20},
      {1, 1, true, 3, 4, 1.5, 2},
      {1, 0, true, 3, 4, 3, 4},
      {1, 0.5, false, 3, 4, 3 / std::sqrt(5.0), 4 / std::sqrt(5.0)},
      {1, 2, false, 0.3, 0.4, 0.15, 0.2},  // shorter than one unit: slower
      {3, 2, false, 0, 0, 0, 0},
      {3, 2, true, 0, 0, 0, 0},
      {1, 1, false, 0, 0, 0, 0},
      {1, nan, false, 3, 4, 3, 4},
      {nan, 1, false, 3, 4, 3, 4},  // unusable: left alone
      {std::numeric_limits<double>::infinity(), 1, false, 3, 4, 3, 4},
      {1, 1e6, false, 3, 4, 3, 4},  // the curve overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " " << c.acceleration << " " << c.off << " " << c.dx);
    // All three settings are written for every row, since values left by the previous row would
    // otherwise carry over.
    settings.cursorSpeed.set(c.speed);
    settings.cursorAcceleration.set(c.acceleration);
    settings.disableAcceleration.set(c.off);
    InputEvent event = move(c.dx, c.dy);
    InputEvent& back = controller.handleMouseMoved(event);
    // The handler must return the very event it was given, not a copy.
    EXPECT_EQ(&back, &event);
    EXPECT_NEAR(back.doubleField(EventField::mouseEventDeltaX), c.wantX, 1e-12);
    EXPECT_NEAR(back.doubleField(EventField::mouseEventDeltaY), c.wantY, 1e-12);
    EXPECT_EQ(back.location(), QPointF(10, 20));
  }
}

TEST_F(CursorControllerTest, SwitchedOffLeavesEventsUntouched) {
  settings.cursorControlEnabled.set(false);
  settings.cursorSpeed.set(3);
  InputEvent event = move(3, 4);
  // The copy is taken first because the handler works on the event in place.
  const InputEvent before = event;
  EXPECT_EQ(controller.handleMouseMoved(event), before);
}

TEST_F(CursorControllerTest, SystemSettingIsFixedPointOrOff) {
  settings.disableAcceleration.set(true);
  EXPECT_EQ(controller.applySystemSettings(), -1);
  settings.disableAcceleration.set(false);
  settings.cursorAcceleration.set(1.5);
  // The value is fixed point with 16 fractional bits: 1.5 * 65536 = 98304.
  EXPECT_EQ(controller.applySystemSettings(), 98304);
  settings.cursorAcceleration.set(1e300);
  controller.applySystemSettings();
  settings.cursorAcceleration.set(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(controller.applySystemSettings(), std::nullopt);  // nothing pushed
  std::vector<int64_t> values;
  for (const auto& [time, value] : platform.simHidSystem().values()) values.push_back(value);
  // Three pushes are recorded: -1 for off, 98304, and the huge acceleration clamped to the int64_t
  // maximum. The NaN call left no entry.
  EXPECT_EQ(values, (std::vector<int64_t>{-1, 98304, std::numeric_limits<int64_t>::max()}));

  platform.simHidSystem().setSettable(false);
  settings.cursorAcceleration.set(2);
  EXPECT_EQ(controller.applySystemSettings(), std::nullopt);
  // A refused setting adds no record, so the count stays at three.
  EXPECT_EQ(platform.simHidSystem().values().size(), 3u);
}

TEST_F(CursorControllerTest, TheFrontmostApplicationsExceptionOverridesFieldByField) {
  auto app = [](int32_t pid, const char* bundle, const char* name) {
    RunningApplication a;
    a.pid = pid;
    a.bundleIdentifier = QString::fromUtf8(bundle);
    a.localizedName = QString::fromUtf8(name);
    return a;
  };
  platform.desktop().addApplication(app(10, "org.example.Editor", "Editor"));
  platform.desktop().addApplication(app(11, "org.example.Other", "Other"));
  platform.desktop().addApplication(app(12, "", "Nameless Tool"));

  AppException editor;
  editor.id = QUuid::createUuid();
  editor.bundleIdentifier = QStringLiteral("org.example.editor");  // matched ignoring case
  editor.cursorSpeed = 2;
  AppException tool;
  tool.id = QUuid::createUuid();
  // No bundle identifier is set here, so the match rests on the application name.
  tool.appName = QStringLiteral("Nameless Tool");
  tool.disableAcceleration = true;
  AppException other;
  other.id = QUuid::createUuid();
  other.bundleIdentifier = QStringLiteral("org.example.Other");
  // An explicit false differs from an unset field: it overrides a global switch-off, while unset
  // fields fall back to the global value.
  other.disableAcceleration = false;
  other.cursorAcceleration = 2;
  settings.exceptions.set({editor, tool, other});

  struct Case {
    const char* name;
    std::optional<int32_t> frontmost;
    bool globalOff;
    double wantX, wantY;
  };
  const Case cases[] = {
      {"speed only, global curve", 10, false, 6, 8},
      {"speed only, global switch-off", 10, true, 3, 4},
      {"found by name, switch-off", 12, false, 1.5, 2},
      {"switch-off overridden to on, curve", 11, true, 15, 20},
      {"no frontmost application", std::nullopt, false, 3, 4},
      {"no frontmost application, global switch-off", std::nullopt, true, 1.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.desktop().setFrontmostPid(c.frontmost);
    settings.disableAcceleration.set(c.globalOff);
    InputEvent event = move(3, 4);
    controller.handleMouseMoved(event);
    EXPECT_NEAR(event.doubleField(EventField::mouseEventDeltaX), c.wantX, 1e-12);
    EXPECT_NEAR(event.doubleField(EventField::mouseEventDeltaY), c.wantY, 1e-12);
  }

  // A new list is used from the next move on.
  platform.desktop().setFrontmostPid(10);
  // The last row left the global switch-off on, which would halve the move to 1.5.
  settings.disableAcceleration.set(false);
  settings.exceptions.set({});
  InputEvent event = move(3, 4);
  controller.handleMouseMoved(event);
  EXPECT_EQ(event.doubleField(EventField::mouseEventDeltaX), 3);
}
