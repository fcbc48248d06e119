/*
 * Rescales the deltas of pointer moves and, on request, writes the acceleration setting to the
 * system. A move goes through handleMouseMoved(), which picks the effective values and lets the
 * stateless scaleDeltas() compute the result. A write turns the global values into one integer
 * with systemAccelerationValue() and hands it to push(), so an application's exception changes
 * moves but not what the system is given. The background variant runs the same push() on a queue
 * and posts the result back.
 */
#include "engine/CursorController.h"

#include "engine/FrontmostApplication.h"

#include "model/SettingsStore.h"
#include "platform/HidSystem.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/WorkQueue.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <cmath>

namespace corvane {

CursorController::CursorController(SettingsStore& settings, Platform& platform)
    : settings_(settings), platform_(platform), hid_(platform.hidSystem()), workspace_(platform.workspace()) {}

// Jobs on the queue use this object's hid_, so the queue is shut down before the members are
// destroyed. It is null when no background push was made.
CursorController::~CursorController() {
  if (systemQueue_) systemQueue_->shutdown();
}

CursorController& CursorController::shared() {
  static CursorController instance(SettingsStore::shared(), Platform::current());
  return instance;
}

InputEvent& CursorController::handleMouseMoved(InputEvent& event) {
  if (!settings_.cursorControlEnabled()) return event;
  double dx = event.doubleField(EventField::mouseEventDeltaX);
  double dy = event.doubleField(EventField::mouseEventDeltaY);
  double speed = settings_.cursorSpeed();
  double acceleration = settings_.cursorAcceleration();
  bool disable = settings_.disableAcceleration();
  // The frontmost application's, not the one under the pointer; with no exceptions at all the
  // frontmost application is not asked for.
  const auto exceptions = settings_.exceptions.published();
  if (const AppException* exception =
          exceptions->empty() ? nullptr : exception_.find(exceptions, frontmostApplicationKey(workspace_))) {
    // Each field the exception leaves unset keeps the global value read above.
    speed = exception->cursorSpeed.value_or(speed);
    acceleration = exception->cursorAcceleration.value_or(acceleration);
    disable = exception->disableAcceleration.value_or(disable);
  }
  if (!scaleDeltas(dx, dy, speed, acceleration, disable)) return event;
  event.setDoubleField(EventField::mouseEventDeltaX, dx);
  event.setDoubleField(EventField::mouseEventDeltaY, dy);
  return event;
}

// With speed 2, deltas (3, 4) become (6, 8), of length 10. With acceleration off and the value
// 1.0, the length is 10 / 2 = 5, giving (3, 4); with it on and the value 2.0, the factor is 10,
// giving (60, 80).
bool CursorController::scaleDeltas(double& dx, double& dy, double speed, double acceleration,
                                   bool disableAcceleration) {
  double x = dx * speed;
  double y = dy * speed;
  const double m = std::sqrt(x * x + y * y);
  if (disableAcceleration) {
    if (m > 0) {
      const double angle = std::atan2(y, x);
      // The cap at m stops a value between -1 and 0 from lengthening the move.
      const double length = std::min(m / (acceleration + 1.0), m);
      x = std::cos(angle) * length;
      y = std::sin(angle) * length;
    }
  } else if (acceleration != 1.0 && m > 0) {
    // Above 1.0, moves longer than one unit grow and shorter ones shrink. The m > 0 test matters
    // below 1.0, where a zero length would give an infinite factor.
    const double factor = std::pow(m, acceleration - 1.0);
    x *= factor;
    y *= factor;
  }
  // Unusable (NaN or infinite, from a broken setting or an overflowing curve): left alone.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  dx = x;
  dy = y;
  return true;
}

std::optional<int64_t> CursorController::systemAccelerationValue(double acceleration,
                                                                 bool disableAcceleration) {
  // Tested first, so "off" yields -1 even when the acceleration is NaN.
  if (disableAcceleration) return -1;
  if (std::isnan(acceleration)) return std::nullopt;
  return InputEvent::saturatingInt(acceleration * 65536.0);
}

std::optional<int64_t> CursorController::applySystemSettings() {
  return push(systemAccelerationValue(settings_.cursorAcceleration(), settings_.disableAcceleration()));
}

std::optional<int64_t> CursorController::push(std::optional<int64_t> value) {
  if (!hid_.isAccelerationSettable()) return std::nullopt;
  if (!value || !hid_.setPointerAcceleration(*value)) return std::nullopt;
  return value;
}

void CursorController::applySystemSettingsInBackground(const QObject* context,
                                                       std::function<void(std::optional<int64_t>)> done) {
  if (!systemQueue_) systemQueue_ = platform_.makeWorkQueue(QStringLiteral("com.corvane.cursor-system-settings"));
  // Read before the job is queued, so the job does not touch the settings; a later change needs
  // another call.
  const std::optional<int64_t> value =
      systemAccelerationValue(settings_.cursorAcceleration(), settings_.disableAcceleration());
  MainScheduler& main = platform_.mainScheduler();
  // The guard is made and read on the main thread only; the queue just carries it.
  QPointer<const QObject> guard(context);
  systemQueue_->async([this, value, &main, guard, done = std::move(done)]() mutable {
    const std::optional<int64_t> written = push(value);
    main.post([guard, written, done = std::move(done)] {
      // A failed push still calls done, with no value. A null context counts as gone, so done is
      // then not called.
      if (guard) done(written);
    });
  });
}

}  // namespace corvane
