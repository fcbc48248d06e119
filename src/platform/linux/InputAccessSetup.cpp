/*
 * Supplies the pieces of the input-access setup as plain data: checked arguments, rule texts, a
 * description for the user and the commands to run. Nothing here writes a file or starts a
 * process; the caller does both.
 */
#include "platform/linux/InputAccessSetup.h"

#include "CorvaneUdevRule.h"

namespace corvane {

InputAccessSetup::Parsed InputAccessSetup::parseArguments(const std::vector<std::string>& arguments) {
  Options options;
  for (const std::string& argument : arguments) {
    // A repeated flag fails this test and falls through to the refusal, which quotes at most 64
    // characters of the argument.
    if (argument == kKeyboardsArgument && !options.keyboards) {
      options.keyboards = true;
      continue;
    }
    return {std::nullopt, "unexpected argument: " + argument.substr(0, 64)};
  }
  return {options, {}};
}

std::string InputAccessSetup::ruleText() {
  return kCorvaneUdevRule;
}

std::string InputAccessSetup::keyboardRuleText() {
  return "# Corvane: the user at the seat may read keyboards, for its keyboard features.\n"
         "SUBSYSTEM==\"input\", KERNEL==\"event*\", ENV{ID_INPUT_KEYBOARD}==\"1\", TAG+=\"uaccess\"\n";
}

std::string InputAccessSetup::description(bool keyboards) {
  std::string text =
      "Lets the user at this computer read the mice and create the virtual pointer and keyboard that "
      "Corvane sends input through (a udev rule, and the uinput module loaded at start).";
  if (keyboards)
    text += " Also lets that user's programs read every keyboard, which the keyboard features need.";
  else
    text += " Keyboards stay closed to programs.";
  return text;
}

// The order matters: the module is loaded so the uinput node exists, the rules are reloaded before
// the triggers replay events against them, and settle waits up to 10 seconds for udev to finish.
std::vector<std::vector<std::string>> InputAccessSetup::commands() {
  return {
      {"modprobe", "uinput"},
      {"udevadm", "control", "--reload-rules"},
      {"udevadm", "trigger", "--action=change", "--subsystem-match=input"},
      {"udevadm", "trigger", "--action=change", "--subsystem-match=misc", "--sysname-match=uinput"},
      {"udevadm", "settle", "--timeout=10"},
  };
}

}  // namespace corvane
