/*
 * Answers whether the program may read the input devices and carries out the steps that restore
 * this access. Trust is the system's recorded answer, while a probe shows whether a tap is really
 * accepted, and canCreateProbeTap asks for trust before it tries one. The first trusted answer
 * leaves a lasting flag in the defaults, from which callers can later tell a lost permission from
 * one never given. The remaining methods pass their work to the system tools.
 */
#include "engine/AccessibilityHelper.h"

#include "engine/EngineConsole.h"
#include "engine/EventTapControl.h"
#include "model/UserDefaults.h"
#include "platform/AccessibilityTrust.h"
#include "platform/EventTapService.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/SystemTools.h"

#include <QCoreApplication>

#include <memory>

namespace corvane {

AccessibilityHelper::AccessibilityHelper(AccessibilityTrust& trust, EventTapService& taps, SystemTools& tools,
                                         MainScheduler& main, UserDefaults& defaults,
                                         QString ownBundleIdentifier, std::function<void()> terminate,
                                         QObject* parent)
    : QObject(parent),
      trust_(trust),
      taps_(taps),
      tools_(tools),
      main_(main),
      defaults_(defaults),
      ownBundleIdentifier_(std::move(ownBundleIdentifier)),
      terminate_(std::move(terminate)) {
  // Calling an empty std::function throws, so relaunchApp needs a default here.
  if (!terminate_) terminate_ = [] { QCoreApplication::quit(); };
}

AccessibilityHelper::AccessibilityHelper(Platform& platform, UserDefaults& defaults, QObject* parent)
    : AccessibilityHelper(platform.accessibilityTrust(), platform.eventTaps(), platform.systemTools(),
                          platform.mainScheduler(), defaults, QString::fromLatin1(kCanonicalBundleIdentifier),
                          {}, parent) {}

AccessibilityHelper& AccessibilityHelper::shared() {
  static AccessibilityHelper helper(Platform::current(), UserDefaults::standard());
  // Set after construction and again on each call; until then tap_ is null and canCreateProbeTap
  // goes straight to the probe.
  helper.setEventTapControl(&EventTapControl::shared());
  return helper;
}

bool AccessibilityHelper::isAccessibilityEnabled() const {
  const bool trusted = trust_.isProcessTrusted();
  // The flag is written once and not taken back here when trust is lost, which is what makes an
  // earlier grant recognisable.
  if (trusted && !hasHadPermissionBefore())
    defaults_.setBool(QString::fromLatin1(kHasHadPermissionKey), true);
  return trusted;
}

bool AccessibilityHelper::hasHadPermissionBefore() const {
  // A missing value, or one stored as another type, counts as never granted.
  const auto value = defaults_.object(QString::fromLatin1(kHasHadPermissionKey));
  return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
}

bool AccessibilityHelper::canCreateProbeTap(bool forceProbe) const {
  if (!isAccessibilityEnabled()) return false;
  // The shortcut spares a probe while the engine's tap works; a tap that is invalid or disabled
  // proves nothing and falls through to the probe.
  if (!forceProbe && tap_ && tap_->isRunning()) {
    const std::shared_ptr<EventTap> tap = tap_->eventTap();
    if (tap && tap->isValid() && tap->isEnabled()) return true;
  }
  return taps_.probe();
}

void AccessibilityHelper::pollForPermission(double interval, std::function<void()> completion) {
  // The task must cancel itself, but its id is known only after repeatEvery returns, so both share
  // the id through this pointer.
  auto id = std::make_shared<MainScheduler::TaskId>(0);
  *id = main_.repeatEvery(
      interval,
      [this, id, completion = std::move(completion)] {
        if (!isAccessibilityEnabled()) return;
        main_.cancel(*id);
        if (completion) completion();
      },
      this);
}

bool AccessibilityHelper::resetTCCEntry(const std::optional<QString>& bundleID) {
  const QString canonical = QString::fromLatin1(kCanonicalBundleIdentifier);
  // The given identifier comes first, then the program's own, then the canonical one. With no
  // argument and an empty own identifier the result is com.corvane.Corvane, and the second reset
  // below is skipped as a repeat.
  QString identifier = bundleID.value_or(ownBundleIdentifier_);
  if (identifier.isEmpty()) identifier = canonical;
  engineConsoleLine(QStringLiteral("[Corvane] Resetting the input-access entry for ") + identifier +
                    QStringLiteral("..."));
  const ToolOutcome outcome = tools_.resetAccessibilityPermission(identifier);
  // A tool that could not be started ends the method here, so the canonical entry is not tried
  // either.
  if (!outcome.launched) {
    engineConsoleLine(QStringLiteral("[Corvane] Failed to reset input access: ") + outcome.error);
    return false;
  }
  // The program may run under another identifier than the one it was first
  // granted under; both entries go.
  if (identifier != canonical) tools_.resetAccessibilityPermission(canonical);
  // A tool that started but exited with 3, for example, gives false without a console line; the
  // canonical reset's outcome is not looked at.
  return outcome.exitCode == 0;
}

bool AccessibilityHelper::openAccessibilitySettings() {
  return tools_.openAccessibilitySettings();
}

QString AccessibilityHelper::accessGrantDescription() const {
  // The grant the settings open never includes the keyboards.
  return tools_.inputAccessGrantDescription(false);
}

void AccessibilityHelper::relaunchApp() {
  // The system tools start the new instance from an argument vector; no script
  // file is written anywhere.
  tools_.relaunch();
  // Must follow relaunch: once the program is quitting, nothing would arrange the new instance.
  terminate_();
}

void AccessibilityHelper::revealInFinder() {
  tools_.revealApplication();
}

}  // namespace corvane
