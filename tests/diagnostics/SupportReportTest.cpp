/*
 * Checks the plain-text support report that SupportReport::text() builds from a filled-in struct.
 * fixture() supplies one complete report. The Golden test compares its whole text with kGolden,
 * and the Variants test changes a few fields of a fresh copy and looks for the pieces of text that
 * must follow. A last test covers the static helpers that turn a status name and a display scale
 * into words. When the layout changes on purpose, kGolden and the affected pieces in Variants have
 * to change together.
 */
#include "diagnostics/SupportReport.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvane;

namespace {
// Fills in the fields whose values the tests depend on and leaves the rest at the defaults of
// SupportReport. The golden text prints those defaults too, for example the scroll speed of 1.00x,
// the enabled drop shelf and the inactive low power mode, so a changed default breaks the Golden
// test even though nothing here mentions it.
SupportReport fixture() {
  SupportReport r;
  // The report prints this moment twice, as ISO text ending in Z and as local time followed by the
  // zone name. Fixing the local zone to UTC as well makes both read 13:05:09 and keeps the result
  // independent of the zone of the machine that runs the test.
  r.reportTime = QDateTime(QDate(2026, 3, 1), QTime(13, 5, 9), QTimeZone::utc());
  r.localZone = QTimeZone::utc();
  r.appVersion = "1.4.0";
  r.buildNumber = "140";
  r.bundleId = "com.corvane.Corvane";
  r.installationId = "1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D";
  r.supportId = "CORV-1A2B-3C4D";
  r.osVersion = "Debian GNU/Linux 12 (bookworm), kernel 6.1.0";
  r.architecture = "x86_64";
  // The cast comes before the shift because 16 << 30 does not fit a 32-bit int. The value is
  // 17179869184 bytes, printed as 16 GB. One of the variants takes a single byte away and expects
  // 15 GB, so the division rounds down.
  r.physicalMemoryBytes = uint64_t(16) << 30;
  // The fraction in 2560.7 is deliberate: the golden text shows 2560x1440, which proves that sizes
  // are cut off and not rounded to 2561.
  r.screens = {{1920, 1080, 1.0}, {2560.7, 1440, 2.0}};
  r.accessibilityGranted = true;
  r.accessibilityStatus = "healthy";
  r.engineRunning = true;
  // The vendor number 0x46D has three hex digits and must come out as 0x046D, padded to four with
  // capital letters. No override exists for "dev-1" here, so the golden text shows the profile
  // found for the device itself and "Inherit (Default)" for smooth scrolling.
  r.devices = {{"dev-1", "MX Master 3", "Logitech", 0x46D, 0x4082, "USB", PointingDeviceType::externalMouse,
                true, std::nullopt}};
  r.radialMenuItemCount = 8;
  // Printed as 120pt, so the radius is cut off like the screen sizes; rounding would give 121.
  r.radialMenuRadius = 120.7;
  // The two mappings differ in trigger, modifiers, action and the first flag, which decides
  // between [Active] and [Disabled] in the report. Both carry a null id, which is harmless here
  // because the text does not print ids.
  r.buttonMappings = {
      ButtonMapping{QUuid(), ButtonEvent{3, ButtonTrigger::click, EventModifiers()},
                    ButtonAction::systemAction(SystemAction::swipeBack), true, false},
      ButtonMapping{QUuid(),
                    ButtonEvent{4, ButtonTrigger::hold, EventModifiers::control | EventModifiers::command},
                    ButtonAction::doNothing(), false, false}};
  CustomGesture triangle;
  triangle.name = "Triangle";
  // The report prints just the number of points, so 42 default points are enough and their
  // coordinates do not matter.
  triangle.rawPoints.resize(42);
  triangle.action = ButtonAction::systemAction(SystemAction::missionControl);
  r.customGestures = {triangle};
  r.errorLogBlock = "• No error or warning events recorded in current session (System Healthy).\n";
  return r;
}

// Builds the override that a variant stores for a device. Passing std::nullopt as the profile
// means the user chose none, and the report then falls back to the profile it finds for the
// device, while the two switches still count.
DeviceOverride overrideWith(std::optional<QString> profile, bool smooth, bool keypad) {
  DeviceOverride o;
  o.assignedProfileId = std::move(profile);
  o.smoothScrollEnabled = smooth;
  o.mmoKeypadEnabled = keypad;
  return o;
}

// The expected text down to the last space, including the padding that lines up the columns. It
// contains bullets outside ASCII, so it must be read as UTF-8. The closing rule has no line break
// after it, and adding one would fail the comparison.
const char* const kGolden =
    "================================================================================\n"
    "CORVANE DIAGNOSTIC & CUSTOMER SUPPORT REPORT\n"
    "================================================================================\n"
    "Report Generated: 2026-03-01T13:05:09Z\n"
    "Local Time:       2026-03-01 13:05:09 UTC\n"
    "App Version:      1.4.0 (Build 140)\n"
    "Bundle ID:        com.corvane.Corvane\n"
    "Installation ID:  1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D\n"
    "Support ID:       CORV-1A2B-3C4D\n"
    "\n"
    "--------------------------------------------------------------------------------\n"
    "1. OPERATING SYSTEM & HARDWARE\n"
    "--------------------------------------------------------------------------------\n"
    "• OS Version:          Debian GNU/Linux 12 (bookworm), kernel 6.1.0\n"
    "• Architecture:        x86_64\n"
    "• Physical RAM:        16 GB\n"
    "• Active Displays:     Screen 1: 1920x1080 @ 1.0x scale, Screen 2: 2560x1440 @ 2.0x scale\n"
    "• Low Power Mode:      Inactive\n"
    "\n"
    "--------------------------------------------------------------------------------\n"
    "2. ENGINE & PERMISSIONS STATUS\n"
    "--------------------------------------------------------------------------------\n"
    "• Input Access Granted:     YES\n"
    "• Permission Status:        Input Access Active\n"
    "• Core Event Engine:        RUNNING\n"
    "• Master Engine Switch:     Enabled\n"
    "• Safety Circuit Breaker:   Normal (Not Tripped)\n"
    "• Last Event Tap Timeout:   None recorded\n"
    "\n"
    "--------------------------------------------------------------------------------\n"
    "3. CONNECTED POINTING DEVICES (HID)\n"
    "--------------------------------------------------------------------------------\n"
    "Detected 1 pointing device(s):\n"
    "  [1] MX Master 3 (Logitech)\n"
    "      • Hardware ID: 0x046D:0x4082 (VID: 0x046D, PID: 0x4082)\n"
    "      • Transport: USB | Type: External Mouse\n"
    "      • Active Profile: Logitech MX Master Series\n"
    "      • Smooth Scroll Override: Inherit (Default)\n"
    "      • MMO Keypad Active: Disabled\n"
    "\n"
    "--------------------------------------------------------------------------------\n"
    "4. CONFIGURATION & PREFERENCES\n"
    "--------------------------------------------------------------------------------\n"
    "• Smooth Scrolling:     Enabled\n"
    "  - Speed Multiplier:   1.00x\n"
    "  - Animation Duration: 16.00 frames\n"
    "  - Acceleration:       40.00x\n"
    "  - Brake Point:        1.00\n"
    "  - Smoothness:         0.00\n"
    "  - Invert Vertical:    No (Standard)\n"
    "  - Invert Horizontal:  No\n"
    "• Radial Menu:          Enabled (8 items, radius: 120pt)\n"
    "• Magnetic Drop Shelf:  Enabled\n"
    "• App Exceptions:       0 configured app override(s)\n"
    "• Launch at Login:      Disabled\n"
    "• Show in System Tray:  Enabled\n"
    "• Regular Application:  Disabled (Tray Only)\n"
    "• Anonymous Analytics:  Enabled\n"
    "\n"
    "--------------------------------------------------------------------------------\n"
    "5. INPUT MAPPINGS & GESTURES\n"
    "--------------------------------------------------------------------------------\n"
    "Configured Button Mappings (2):\n"
    "  • Button 3 [click] (Mods: None) -> Back [Active]\n"
    "  • Button 4 [hold] (Mods: Ctrl+Super) -> Do Nothing [Disabled]\n"
    "\n"
    "Mouse Gestures: Enabled (13 built-in shapes, 1 custom user gestures)\n"
    "  • 'Triangle' (42 stroke points) -> Overview [Active]\n"
    "\n"
    "--------------------------------------------------------------------------------\n"
    "6. RECENT ERROR & SAFETY EVENT LOGS\n"
    "--------------------------------------------------------------------------------\n"
    "• No error or warning events recorded in current session (System Healthy).\n"
    "\n"
    "================================================================================\n"
    "END OF DIAGNOSTIC REPORT • CORVANE\n"
    "================================================================================";
}  // namespace

// Compares the complete text, so that a section added, dropped or moved is noticed. The variants
// below could miss this, since they look for fragments.
TEST(SupportReportTest, Golden) {
  EXPECT_EQ(fixture().text(), QString::fromUtf8(kGolden));
}

// Each row describes one departure from the fixture and the fragments that must then appear. Text
// outside these fragments is not checked here, so a fragment includes neighbouring lines or line
// breaks where their position matters, as in the row without devices.
TEST(SupportReportTest, Variants) {
  // Lets a row give its expectation either as one string or as a braced list of strings. Both
  // constructors must stay implicit, because the rows of the table are initialized without naming
  // this type.
  struct Pieces {
    Pieces(const char* one) : list{QString::fromUtf8(one)} {}
    Pieces(std::initializer_list<const char*> many) {
      for (const char* piece : many) list << QString::fromUtf8(piece);
    }
    QStringList list;
  };
  struct Case {
    const char* name;
    // Changes the report in place. It receives a copy made for its own row, so it need not undo
    // anything.
    std::function<void(SupportReport&)> change;
    Pieces expected;  // pieces of the text
  };
  // Some rows guard against formatting traps. Converting NaN or 1e300 to an integer is undefined
  // in C++, so the radius has to be printed as "nan" and "1e+300" without such a cast. The gesture
  // named "%1 %2" must survive unchanged, which fails if the name is inserted with QString::arg
  // and further arg calls then replace the markers inside it.
  const Case cases[] = {
      {"no devices", [](SupportReport& r) { r.devices.clear(); },
       "--\nDetected 0 pointing device(s):\n  • No HID pointing devices detected.\n\n---"},
      {"no screens", [](SupportReport& r) { r.screens.clear(); }, "• Active Displays:     None detected\n"},
      {"broken radius from the settings file",
       [](SupportReport& r) { r.radialMenuRadius = std::numeric_limits<double>::quiet_NaN(); },
       "(8 items, radius: nanpt)"},
      {"huge radius", [](SupportReport& r) { r.radialMenuRadius = 1e300; }, "(8 items, radius: 1e+300pt)"},
      {"override names a profile",
       [](SupportReport& r) {
         // The key has to equal the id of the fixture's device for the override to reach it. Once
         // an override exists, the two switches print as "false" and "true" in place of "Inherit
         // (Default)" and "Disabled".
         r.deviceOverrides["dev-1"] = overrideWith(QString("custom-profile"), false, true);
       },
       "      • Active Profile: custom-profile\n      • Smooth Scroll Override: false\n"
       "      • MMO Keypad Active: true\n"},
      {"override without profile",
       [](SupportReport& r) { r.deviceOverrides["dev-1"] = overrideWith(std::nullopt, true, false); },
       "      • Active Profile: Logitech MX Master Series\n      • Smooth Scroll Override: true\n"
       "      • MMO Keypad Active: false\n"},
      {"no mappings", [](SupportReport& r) { r.buttonMappings.clear(); },
       "Configured Button Mappings (0):\n  • Using native system mouse buttons (no overrides).\n\nMouse "
       "Gestures"},
      {"all modifiers",
       [](SupportReport& r) {
         // Keeps the mapping of button 3 and drops the other, whose modifiers would print a second
         // list.
         r.buttonMappings.resize(1);
         // 15 is 8 + 4 + 2 + 1, so all four modifier bits are set. The expected order is Ctrl,
         // Alt, Shift, Super.
         r.buttonMappings[0].event.modifiers = EventModifiers(15);
       },
       "(Mods: Ctrl+Alt+Shift+Super)"},
      {"breaker without reason", [](SupportReport& r) { r.circuitBreakerTripped = true; },
       "• Safety Circuit Breaker:   TRIPPED (Timeout)\n"},
      {"breaker with reason",
       [](SupportReport& r) {
         r.circuitBreakerTripped = true;
         // A given reason takes the place of the word "Timeout", which the previous row expects
         // when the breaker trips without one.
         r.circuitBreakerReason = "3 time-outs in 5 s";
       },
       "TRIPPED (3 time-outs in 5 s)\n"},
      {"last time-out",
       [](SupportReport& r) {
         // The date is printed in the local zone of the report, with seconds and zone name, even
         // though the time given here has no seconds.
         r.lastTimeoutDate = QDateTime(QDate(2026, 2, 28), QTime(8, 0), QTimeZone::utc());
       },
       "• Last Event Tap Timeout:   2026-02-28 08:00:00 UTC\n"},
      {"engine off",
       [](SupportReport& r) {
         // Four independent fields change together, and the four pieces expected below show that
         // each has its own line. The status name does not follow from accessibilityGranted, so it
         // has to be set as well.
         r.engineRunning = false;
         r.masterSwitch = false;
         r.accessibilityGranted = false;
         r.accessibilityStatus = "desyncedGhostEntry";
       },
       {"• Input Access Granted:     NO (Blocked by the system)\n",
        "• Permission Status:        Input Access Desynced\n", "• Core Event Engine:        STOPPED\n",
        "• Master Engine Switch:     Paused by User\n"}},
      {"radial menu off", [](SupportReport& r) { r.radialMenuEnabled = false; },
       "• Radial Menu:          Disabled\n"},
      {"inverted",
       [](SupportReport& r) {
         r.verticalInvert = true;
         r.horizontalInvert = true;
         // The speed is printed with two decimals, and 2.345 must appear as 2.35x.
         r.scrollSpeed = 2.345;
       },
       {"  - Speed Multiplier:   2.35x\n", "  - Invert Vertical:    Yes (Natural)\n",
        "  - Invert Horizontal:  Yes\n"}},
      {"low power", [](SupportReport& r) { r.lowPowerMode = true; }, "• Low Power Mode:      Active"},
      {"gesture name with placeholder", [](SupportReport& r) { r.customGestures[0].name = "%1 %2"; },
       "  • '%1 %2' (42 stroke points)"},
      {"ram just below 16 GiB", [](SupportReport& r) { r.physicalMemoryBytes = (uint64_t(16) << 30) - 1; },
       "• Physical RAM:        15 GB\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh report for each row keeps one change from leaking into the next.
    SupportReport r = fixture();
    c.change(r);
    const QString text = r.text();
    // EXPECT is used so that the missing pieces of a row are all reported, not just the first.
    for (const QString& piece : c.expected.list) EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
  }
}

// The table ties the internal status names to the words shown to the user, so a renamed status
// must be changed here too. The scale keeps at least one decimal, giving "2.0" and not "2", but
// does not cut 1.25 down to one.
TEST(SupportReportTest, StatusTextsAndScale) {
  const std::pair<const char*, const char*> statuses[] = {
      {"desyncedGhostEntry", "Input Access Desynced"},
      {"trippedSafetyBreaker", "Engine Paused for Input Safety"},
      {"checking", "Checking Input Access..."},
      {"healthy", "Input Access Active"},
      {"notGranted", "Input Access Required"},
      {"repairing", "Repairing Permission Cache..."},
  };
  for (const auto& [raw, text] : statuses) EXPECT_EQ(SupportReport::accessibilityStatusText(raw), text);
  EXPECT_EQ(SupportReport::scaleText(2.0), "2.0");
  EXPECT_EQ(SupportReport::scaleText(1.25), "1.25");
}
