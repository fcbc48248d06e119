#include "engine/EngineTimers.h"

#include "engine/EngineStrand.h"

namespace corvane {

EngineTimers::EngineTimers(std::unique_ptr<TimerSource> source) : source_(std::move(source)) {
  slots_.resize(TimerSource::kSlots);
}

EngineTimers::~EngineTimers() {
  shutdown();
}

EngineTimers::TimerId EngineTimers::after(double seconds, std::function<void()> fn) {
  size_t index = 0;
  while (index < slots_.size() && slots_[index].id != 0) ++index;
  if (index >= (size_t(1) << kIndexBits)) return 0;
  if (index == slots_.size()) slots_.emplace_back();  // more than kSlots at once: rare, may allocate
  Slot& slot = slots_[index];
  const TimerId id = (nextSerial_++ << kIndexBits) | index;
  const TimerSource::TimerId sourceId = source_->after(seconds, [this, id] { fire(id); });
  if (sourceId == 0) return 0;
  slot.id = id;
  slot.sourceId = sourceId;
  slot.fn = std::move(fn);
  return id;
}

void EngineTimers::cancel(TimerId id) {
  const size_t index = id & ((TimerId(1) << kIndexBits) - 1);
  if (id == 0 || index >= slots_.size() || slots_[index].id != id) return;
  Slot& slot = slots_[index];
  // The slot is what decides: a task already on its way finds it empty.
  source_->cancel(slot.sourceId);
  slot = Slot{};
}

void EngineTimers::fire(TimerId id) {
  EngineStrand::run([&] {
    const size_t index = id & ((TimerId(1) << kIndexBits) - 1);
    if (index >= slots_.size() || slots_[index].id != id) return;  // cancelled while it was due
    std::function<void()> fn = std::move(slots_[index].fn);
    slots_[index] = Slot{};
    fn();
  });
}

void EngineTimers::shutdown() {
  source_->shutdown();
  // No task runs any more; what the slots capture goes now.
  EngineStrand::run([this] {
    for (Slot& slot : slots_) slot = Slot{};
  });
}

}  // namespace corvane
