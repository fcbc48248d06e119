#include "engine/PointerHandOff.h"

#include "platform/MainScheduler.h"

namespace corvane {

PointerHandOff::PointerHandOff(MainScheduler& main, const QObject* context, std::function<void(QPointF)> deliver)
    : main_(main), context_(context), deliver_(std::move(deliver)) {}

void PointerHandOff::post(QPointF at) {
  {
    std::lock_guard lock(mutex_);
    latest_ = at;
    pending_ = true;
    if (queued_) return;
    queued_ = true;
  }
  // Captures one pointer: held inline by std::function.
  main_.post([this] { flush(); }, context_);
}

void PointerHandOff::flush() {
  QPointF at;
  {
    std::lock_guard lock(mutex_);
    queued_ = false;
    if (!pending_) return;
    pending_ = false;
    at = latest_;
  }
  deliver_(at);
}

void PointerHandOff::discard() {
  std::lock_guard lock(mutex_);
  pending_ = false;
}

}  // namespace corvane
