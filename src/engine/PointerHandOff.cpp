#include "engine/PointerHandOff.h"

#include "platform/MainScheduler.h"

#include <bit>

namespace corvane {

namespace {

// No position: a quiet NaN in both halves, which no pointer position is.
constexpr uint64_t kNone = 0x7FC000007FC00000ull;

uint64_t pack(QPointF at) {
  return uint64_t(std::bit_cast<uint32_t>(float(at.x()))) << 32 | std::bit_cast<uint32_t>(float(at.y()));
}

QPointF unpack(uint64_t word) {
  return QPointF(std::bit_cast<float>(uint32_t(word >> 32)), std::bit_cast<float>(uint32_t(word)));
}

}  // namespace

PointerHandOff::PointerHandOff(MainScheduler& main, const QObject* context, std::function<void(QPointF)> deliver)
    : main_(main), context_(context), deliver_(std::move(deliver)), latest_(kNone) {}

void PointerHandOff::post(QPointF at) {
  latest_.store(pack(at), std::memory_order_release);
  if (queued_.exchange(true, std::memory_order_acq_rel)) return;
  // Captures one pointer: held inline by std::function.
  main_.post([this] { flush(); }, context_);
}

void PointerHandOff::flush() {
  // Cleared first: a position posted from here on queues a turn of its own.
  queued_.store(false, std::memory_order_release);
  const uint64_t word = latest_.exchange(kNone, std::memory_order_acq_rel);
  if (word != kNone) deliver_(unpack(word));
}

void PointerHandOff::discard() {
  latest_.store(kNone, std::memory_order_release);
}

}  // namespace corvane
