#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace corvane {

// Calls its frame function once per refresh of the display it follows, on a
// thread of its own, while it runs.
class DisplayLink {
 public:
  // Shuts the link down. Never destroy it from its own frame function (shut it
  // down there instead).
  virtual ~DisplayLink() = default;

  // These may be called from any thread, the frame function included.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool isRunning() const = 0;
  // Stops the link for good (start() does nothing after it) and returns once no
  // frame runs any more; called from a frame, it returns at once and no further
  // frame follows. An owner calls it first when it goes away. Idempotent.
  virtual void shutdown() = 0;

  // Follows another display (its refresh rate). Main thread.
  virtual void setDisplay(uint32_t displayId) = 0;
  virtual uint32_t display() const = 0;
};

class DisplayLinkFactory {
 public:
  virtual ~DisplayLinkFactory() = default;
  // A stopped link following the primary display; null when none can be made.
  // Main thread.
  virtual std::unique_ptr<DisplayLink> create(std::function<void()> onFrame) = 0;
};

}  // namespace corvane
