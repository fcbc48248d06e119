#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

class AccessibilityTrust;
class EventTapControl;
class EventTapService;
class MainScheduler;
class Platform;
class SystemTools;
class UserDefaults;

// The input-access permission the event tap needs: whether the process is
// trusted, whether the system really accepts a tap now, resetting the recorded
// decision, opening the place where the user grants it, relaunching and
// revealing the program. Keeps no state apart from the defaults flag that the
// permission was ever granted. Main thread only.
class AccessibilityHelper : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kHasHadPermissionKey = "com.corvane.hasHadAccessibilityPermissionBefore";
  static constexpr const char* kCanonicalBundleIdentifier = "com.corvane.Corvane";

  // `tap` may be null until the engine is wired. `terminate` ends the program
  // after a relaunch was arranged (default: quit the application).
  AccessibilityHelper(AccessibilityTrust& trust, EventTapService& taps, SystemTools& tools,
                      MainScheduler& main, UserDefaults& defaults,
                      QString ownBundleIdentifier = QString::fromLatin1(kCanonicalBundleIdentifier),
                      std::function<void()> terminate = {}, QObject* parent = nullptr);
  AccessibilityHelper(Platform& platform, UserDefaults& defaults, QObject* parent = nullptr);

  // The process-wide helper on the current platform and the standard defaults.
  static AccessibilityHelper& shared();

  void setEventTapControl(const EventTapControl* tap) { tap_ = tap; }

  // Never prompts. A true answer also records that the permission was once granted.
  bool isAccessibilityEnabled() const;
  bool hasHadPermissionBefore() const;
  // Whether a tap can be made now. Without forceProbe, a running, valid and
  // enabled engine tap is proof enough; otherwise a listen-only probe is made
  // and removed at once. Never makes anything without trust.
  bool canCreateProbeTap(bool forceProbe) const;
  // Checks every `interval` seconds and calls `completion` once, on the first
  // trusted check; it runs until then.
  void pollForPermission(double interval, std::function<void()> completion);
  // Resets the recorded decision for `bundleID` (absent: this program) and, for
  // another identifier, this program's too. The first reset's outcome. Blocks.
  bool resetTCCEntry(const std::optional<QString>& bundleID = std::nullopt);
  // Opens the place where the user grants input access; false when there is none.
  bool openAccessibilitySettings();
  // What opening it grants, for the screen that offers it; empty when the system says nothing.
  QString accessGrantDescription() const;
  // Arranges a new instance shortly after this one has quit, then quits.
  void relaunchApp();
  // Shows the program's file in the file manager.
  void revealInFinder();

 private:
  AccessibilityTrust& trust_;
  EventTapService& taps_;
  SystemTools& tools_;
  MainScheduler& main_;
  UserDefaults& defaults_;
  QString ownBundleIdentifier_;
  std::function<void()> terminate_;
  const EventTapControl* tap_ = nullptr;
};

}  // namespace corvane
