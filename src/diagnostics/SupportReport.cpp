/*
 * Turns the gathered fields into one text: a header, six numbered sections and a closing line.
 * text() appends them from top to bottom, collecting a section's lines first and letting section()
 * frame them. The spacing rests on one convention: section() starts with two line breaks and adds
 * none at its end, so a body must arrive without a trailing one. The small helpers keep columns
 * aligned and numbers in a fixed form.
 */
#include "diagnostics/SupportReport.h"

#include "model/KeyLabels.h"

#include "model/MouseHardwareProfile.h"
#include "model/PointingDeviceType.h"

#include <cmath>

namespace corvane {

namespace {
const QString kBullet = QStringLiteral("\u2022");

// Pads with spaces up to the width and, because of the last argument, cuts a longer label down to
// it. A label must therefore stay shorter than its column to keep a space before the value.
QString padded(const QString& label, int width) {
  return label.leftJustified(width, QLatin1Char(' '), true);
}
// The longest header label, "Report Generated:", has 17 characters, which leaves one space.
QString head(const char* label) {
  return padded(QString::fromUtf8(label), 18);
}
// Decoding as UTF-8 makes the bullet one character instead of three bytes, so the padding counts
// correctly: "• OS Version:" is 13 characters and gets 10 spaces.
QString os(const char* label) {
  return padded(QString::fromUtf8(label), 23);
}
QString engine(const char* label) {
  return padded(QString::fromUtf8(label), 28);
}
// "  - Animation Duration:" takes 23 of the 24 columns, so a longer label needs a wider column
// here.
QString config(const char* label) {
  return padded(QString::fromUtf8(label), 24);
}
QString enabled(bool on) {
  return on ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
}
QString trueFalse(bool on) {
  return on ? QStringLiteral("true") : QStringLiteral("false");
}
// Four digits are a minimum: 26 gives 0x001A and 74565 gives 0x12345. The cast keeps the low 32
// bits.
QString hex4(int64_t value) {
  return QString::asprintf("0x%04X", unsigned(value));
}
// Drops the fraction instead of rounding, so 119.9 prints as 119. The range test is written as a
// negation so that NaN, for which every comparison is false, also takes the early return and never
// reaches the integer cast.
QString whole(double value) {
  // Beyond what an integer holds (or not a number at all), the number is shown as it is.
  if (!(std::abs(value) < 9.0e18)) return QString::number(value, 'g', 6);
  return QString::number(qint64(std::trunc(value)));
}
QString fixed2(double value) {
  return QString::asprintf("%.2f", value);
}

// Strips line breaks at both ends but leaves spaces alone, so the indentation of a first line such
// as "  • ..." survives. Text made only of line breaks becomes empty.
QString trimLineBreaks(QString text) {
  while (text.startsWith(QLatin1Char('\n')) || text.startsWith(QLatin1Char('\r'))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return text;
}

// The trailing "t" in the format prints the zone's abbreviation, so the reader can tell which
// local time is meant.
QString localTime(const QDateTime& time, const QTimeZone& zone) {
  return time.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"));
}

QString section(int number, const char* title, const QString& body) {
  const QString rule(80, QLatin1Char('-'));
  return QStringLiteral("\n\n") + rule + QLatin1Char('\n') + QString::number(number) + QStringLiteral(". ") +
         QString::fromUtf8(title) + QLatin1Char('\n') + rule + QLatin1Char('\n') + body;
}
}  // namespace

// Matching is exact and case-sensitive. An unknown name gets the same text as "checking" instead
// of showing the raw name.
QString SupportReport::accessibilityStatusText(const QString& raw) {
  if (raw == QLatin1String("desyncedGhostEntry")) return QStringLiteral("Input Access Desynced");
  if (raw == QLatin1String("trippedSafetyBreaker")) return QStringLiteral("Engine Paused for Input Safety");
  if (raw == QLatin1String("checking")) return QStringLiteral("Checking Input Access...");
  if (raw == QLatin1String("healthy")) return QStringLiteral("Input Access Active");
  if (raw == QLatin1String("notGranted")) return QStringLiteral("Input Access Required");
  if (raw == QLatin1String("repairing")) return QStringLiteral("Repairing Permission Cache...");
  return QStringLiteral("Checking Input Access...");
}

QString SupportReport::modifierText(EventModifiers modifiers) {
  const QString names = KeyLabels::modifiers(modifiers.eventFlags());
  return names.isEmpty() ? QStringLiteral("None") : names;
}

QString SupportReport::scaleText(double scale) {
  // At least one digit after the point: 2.0, 1.5, 1.25.
  const QString shortest = QString::number(scale, 'g', 15);
  // The test for "e" keeps exponent forms whole: 1e+20 stays as it is, where a suffix would make
  // it unreadable as a number.
  return shortest.contains(QLatin1Char('.')) || shortest.contains(QLatin1Char('e'))
             ? shortest
             : shortest + QStringLiteral(".0");
}

QString SupportReport::text() const {
  const QString equals(80, QLatin1Char('='));
  QString t;
  t += equals + QLatin1Char('\n');
  t += QStringLiteral("CORVANE DIAGNOSTIC & CUSTOMER SUPPORT REPORT\n");
  t += equals + QLatin1Char('\n');
  t += head("Report Generated:") + reportTime.toUTC().toString(Qt::ISODate) + QLatin1Char('\n');
  t += head("Local Time:") + localTime(reportTime, localZone) + QLatin1Char('\n');
  t += head("App Version:") + appVersion + QStringLiteral(" (Build ") + buildNumber + QStringLiteral(")\n");
  t += head("Bundle ID:") + bundleId + QLatin1Char('\n');
  t += head("Installation ID:") + installationId + QLatin1Char('\n');
  // No line break here, since the first section brings its own two.
  t += head("Support ID:") + supportId;

  QStringList screenTexts;
  // The first arg() takes %1, then the three-value arg() fills the markers left, %2 to %4. A 1920
  // by 1080 screen at scale 2 reads "Screen 1: 1920x1080 @ 2.0x scale".
  for (size_t i = 0; i < screens.size(); ++i) {
    screenTexts << QStringLiteral("Screen %1: %2x%3 @ %4x scale")
                       .arg(i + 1)
                       .arg(whole(screens[i].width), whole(screens[i].height), scaleText(screens[i].scale));
  }
  QStringList osLines;
  osLines << os("• OS Version:") + osVersion;
  osLines << os("• Architecture:") + architecture;
  // Shifting by 30 divides by 1073741824 and rounds down: 17179869184 bytes print as 16 GB, and
  // anything under one such unit prints as 0 GB.
  osLines << os("• Physical RAM:") + QString::number(physicalMemoryBytes >> 30) + QStringLiteral(" GB");
  osLines << os("• Active Displays:") + (screenTexts.isEmpty() ? QStringLiteral("None detected")
                                                               : screenTexts.join(QStringLiteral(", ")));
  osLines << os("• Low Power Mode:") + (lowPowerMode ? QStringLiteral("Active") : QStringLiteral("Inactive"));
  t += section(1, "OPERATING SYSTEM & HARDWARE", osLines.join(QLatin1Char('\n')));

  QStringList engineLines;
  engineLines << engine("• Input Access Granted:") + (accessibilityGranted
                                                          ? QStringLiteral("YES")
                                                          : QStringLiteral("NO (Blocked by the system)"));
  engineLines << engine("• Permission Status:") + accessibilityStatusText(accessibilityStatus);
  engineLines << engine("• Core Event Engine:") +
                     (engineRunning ? QStringLiteral("RUNNING") : QStringLiteral("STOPPED"));
  engineLines << engine("• Master Engine Switch:") +
                     (masterSwitch ? QStringLiteral("Enabled") : QStringLiteral("Paused by User"));
  // The reason is printed only while the breaker is tripped, with "Timeout" standing in when none
  // was recorded.
  engineLines << engine("• Safety Circuit Breaker:") +
                     (circuitBreakerTripped
                          ? QStringLiteral("TRIPPED (") +
                                circuitBreakerReason.value_or(QStringLiteral("Timeout")) + QLatin1Char(')')
                          : QStringLiteral("Normal (Not Tripped)"));
  engineLines << engine("• Last Event Tap Timeout:") + (lastTimeoutDate
                                                            ? localTime(*lastTimeoutDate, localZone)
                                                            : QStringLiteral("None recorded"));
  t += section(2, "ENGINE & PERMISSIONS STATUS", engineLines.join(QLatin1Char('\n')));

  QString deviceBlock = QStringLiteral("Detected %1 pointing device(s):\n").arg(devices.size());
  if (devices.empty()) deviceBlock += QStringLiteral("  • No HID pointing devices detected.\n");
  for (size_t i = 0; i < devices.size(); ++i) {
    const PointingDevice& d = devices[i];
    const auto found = deviceOverrides.find(d.id);
    // Null means that the device has no override, which the lines below must tell apart from an
    // override whose flags are false. The pointer refers into the map, which stays unchanged here.
    const DeviceOverride* override = found == deviceOverrides.end() ? nullptr : &found->second;
    const QString hardwareId = d.hardwareIdentifier();
    // Name and manufacturer go in with one arg() call, which does not scan inserted text again.
    // With chained calls, a device name containing "%3" would have the manufacturer put inside it.
    deviceBlock += QStringLiteral("  [%1] %2 (%3)\n").arg(i + 1).arg(d.name, d.manufacturer);
    deviceBlock += QStringLiteral("      • Hardware ID: %1 (VID: %2, PID: %3)\n")
                       .arg(hardwareId, hex4(d.vendorID), hex4(d.productID));
    deviceBlock +=
        QStringLiteral("      • Transport: %1 | Type: %2\n").arg(d.transport, toString(d.deviceType));
    // An assigned profile wins and is shown by its id. Without an override, or with one that
    // assigns no profile, the suggested profile's name is shown instead.
    const QString profile = override && override->assignedProfileId
                                ? *override->assignedProfileId
                                : MouseHardwareProfile::suggestedProfile(d).name;
    deviceBlock += QStringLiteral("      • Active Profile: ") + profile + QLatin1Char('\n');
    // Three outcomes: "true" or "false" from an override, and the inherit text when the device has
    // none.
    deviceBlock +=
        QStringLiteral("      • Smooth Scroll Override: ") +
        (override ? trueFalse(override->smoothScrollEnabled) : QStringLiteral("Inherit (Default)")) +
        QLatin1Char('\n');
    // A device without an override reads "Disabled" here, while an override that turns the keypad
    // off reads "false".
    deviceBlock += QStringLiteral("      • MMO Keypad Active: ") +
                   (override ? trueFalse(override->mmoKeypadEnabled) : QStringLiteral("Disabled")) +
                   QLatin1Char('\n');
  }
  // The block ends in a line break after its last device or the empty notice; trimming it keeps
  // the gap before the next section even.
  t += section(3, "CONNECTED POINTING DEVICES (HID)", trimLineBreaks(deviceBlock));

  QStringList configLines;
  // The indented scroll settings below are printed even when smooth scrolling is off, so the
  // stored values stay visible.
  configLines << config("• Smooth Scrolling:") + enabled(smoothScrollEnabled);
  configLines << config("  - Speed Multiplier:") + fixed2(scrollSpeed) + QLatin1Char('x');
  configLines << config("  - Animation Duration:") + fixed2(scrollDuration) + QStringLiteral(" frames");
  configLines << config("  - Acceleration:") + fixed2(scrollAcceleration) + QLatin1Char('x');
  configLines << config("  - Brake Point:") + fixed2(scrollBrakePoint);
  configLines << config("  - Smoothness:") + fixed2(scrollMoreSmooth);
  configLines << config("  - Invert Vertical:") +
                     (verticalInvert ? QStringLiteral("Yes (Natural)") : QStringLiteral("No (Standard)"));
  configLines << config("  - Invert Horizontal:") +
                     (horizontalInvert ? QStringLiteral("Yes") : QStringLiteral("No"));
  // Item count and radius appear only when the menu is enabled; 8 items and a radius of 120.5 give
  // "Enabled (8 items, radius: 120pt)".
  configLines << config("• Radial Menu:") + (radialMenuEnabled
                                                 ? QStringLiteral("Enabled (%1 items, radius: %2pt)")
                                                       .arg(radialMenuItemCount)
                                                       .arg(whole(radialMenuRadius))
                                                 : QStringLiteral("Disabled"));
  configLines << config("• Magnetic Drop Shelf:") + enabled(dropShelfEnabled);
  configLines << config("• App Exceptions:") +
                     QStringLiteral("%1 configured app override(s)").arg(exceptionCount);
  configLines << config("• Launch at Login:") + enabled(launchAtLogin);
  configLines << config("• Show in System Tray:") + enabled(showInMenuBar);
  configLines << config("• Regular Application:") +
                     (showInDock ? QStringLiteral("Enabled") : QStringLiteral("Disabled (Tray Only)"));
  configLines << config("• Anonymous Analytics:") + enabled(enableAnalytics);
  t += section(4, "CONFIGURATION & PREFERENCES", configLines.join(QLatin1Char('\n')));

  QString mappingBlock = QStringLiteral("Configured Button Mappings (%1):\n").arg(buttonMappings.size());
  if (buttonMappings.empty())
    mappingBlock += QStringLiteral("  • Using native system mouse buttons (no overrides).\n");
  for (const ButtonMapping& m : buttonMappings) {
    // The number takes %1 first; the four texts then fill %2 to %5 in a single pass, so a percent
    // sign in an action's name cannot shift the others.
    mappingBlock +=
        QStringLiteral("  • Button %1 [%2] (Mods: %3) -> %4 [%5]\n")
            .arg(m.event.buttonNumber)
            .arg(toString(m.event.trigger), modifierText(m.event.modifiers), m.action.displayName(),
                 m.isEnabled ? QStringLiteral("Active") : QStringLiteral("Disabled"));
  }
  // The built-in count is fixed text, so it has to be edited by hand if the set of shapes changes.
  // The custom count is given even when gestures are disabled.
  QString gestureBlock = QStringLiteral("Mouse Gestures: %1 (13 built-in shapes, %2 custom user gestures)\n")
                             .arg(enabled(gesturesEnabled))
                             .arg(customGestures.size());
  for (const CustomGesture& g : customGestures) {
    // Concatenated, not arg(): a gesture name may itself contain "%1".
    gestureBlock +=
        QStringLiteral("  • '") + g.name + QStringLiteral("' (") + QString::number(g.rawPoints.size()) +
        QStringLiteral(" stroke points) -> ") + g.action.displayName() + QStringLiteral(" [") +
        (g.isEnabled ? QStringLiteral("Active") : QStringLiteral("Disabled")) + QStringLiteral("]\n");
  }
  // Each block is trimmed before joining, which leaves exactly one blank line between mappings and
  // gestures.
  t += section(5, "INPUT MAPPINGS & GESTURES",
               trimLineBreaks(mappingBlock) + QStringLiteral("\n\n") + trimLineBreaks(gestureBlock));
  t += section(6, "RECENT ERROR & SAFETY EVENT LOGS", trimLineBreaks(errorLogBlock));

  // The report ends on the rule itself, without a final line break.
  t += QStringLiteral("\n\n") + equals + QStringLiteral("\nEND OF DIAGNOSTIC REPORT • CORVANE\n") + equals;
  return t;
}

}  // namespace corvane
