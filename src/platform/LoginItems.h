#pragma once

#include <QString>

#include <optional>

namespace corvane {

// Starting the program when the user logs in. Main thread.
class LoginItems {
 public:
  virtual ~LoginItems() = default;
  virtual bool isEnabled() const = 0;
  // Registers or removes the program; the failure's description, or absent on success.
  virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

}  // namespace corvane
