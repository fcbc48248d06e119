#pragma once
// The one-step setup that gives the user at the seat access to the mice and
// the virtual input device (and, when asked, the keyboards): udev rules with
// the uaccess tag, the uinput module loaded now and at every start. The
// setup program runs it as root (through pkexec); this is its plain logic,
// free of Qt so the program stays small.

#include <optional>
#include <string>
#include <vector>

namespace corvane {

class InputAccessSetup {
 public:
  InputAccessSetup() = delete;

  static constexpr const char* kProgramName = "corvane-input-setup";
  static constexpr const char* kRulePath = "/etc/udev/rules.d/70-corvane-input.rules";
  static constexpr const char* kKeyboardRulePath = "/etc/udev/rules.d/70-corvane-keyboards.rules";
  static constexpr const char* kModulesPath = "/etc/modules-load.d/corvane-uinput.conf";
  static constexpr const char* kKeyboardsArgument = "--keyboards";

  struct Options {
    bool keyboards = false;
  };
  // The arguments after the program name: nothing, or --keyboards once.
  // Anything else is refused with the reason.
  struct Parsed {
    std::optional<Options> options;
    std::string error;
  };
  static Parsed parseArguments(const std::vector<std::string>& arguments);

  // The rule for mice and the virtual device (also what a system-wide install puts in place).
  static std::string ruleText();
  static std::string keyboardRuleText();

  // What granting does, for the screen that asks.
  static std::string description(bool keyboards);

  // The commands run after the files are written, as argument vectors (no shell).
  static std::vector<std::vector<std::string>> commands();
};

}  // namespace corvane
