#pragma once

namespace corvane {

// Whether this process may watch and change the user's input. On Linux that
// means it may read the input devices and write the virtual input device.
// Never asks the user. Callable from any thread.
class AccessibilityTrust {
 public:
  virtual ~AccessibilityTrust() = default;
  virtual bool isProcessTrusted() const = 0;
};

}  // namespace corvane
