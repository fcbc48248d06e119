// The input-access setup: the rules it writes, the arguments it takes, and
// how the program asks for it.
#include "platform/linux/InputAccessSetup.h"
#include "platform/linux/LinuxSystemTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace corvane;

// The rule texts are compared by substring, so only the match keys and the uaccess tag are pinned
// here and the wording around them may change. What the rules mean for particular devices is
// evaluated by grantsSeat() below.
TEST(InputAccessSetup, RulesGiveTheSeatMiceAndUinputAndKeyboardsOnlyWhenAsked) {
  const std::string rule = InputAccessSetup::ruleText();
  EXPECT_NE(rule.find("KERNEL==\"uinput\", SUBSYSTEM==\"misc\", OPTIONS+=\"static_node=uinput\", TAG+=\"uaccess\""),
            std::string::npos);
  EXPECT_NE(InputAccessSetup::keyboardRuleText().find("ENV{ID_INPUT_KEYBOARD}==\"1\", TAG+=\"uaccess\""),
            std::string::npos);
  // uaccess is applied by 73-seat-late.rules: the rule files must sort before it.
  EXPECT_LT(std::string("70-corvane-input.rules"), std::string("73-seat-late.rules"));
  // The ordering check above compares two literals. These two lines tie it to the real paths: a
  // rule file renamed to, say, 80- would sort after 73-seat-late.rules, and its tag would come too
  // late to be applied.
  EXPECT_NE(std::string(InputAccessSetup::kRulePath).find("/70-"), std::string::npos);
  EXPECT_NE(std::string(InputAccessSetup::kKeyboardRulePath).find("/70-"), std::string::npos);
  EXPECT_NE(InputAccessSetup::description(true).find("keyboard"), std::string::npos);
  EXPECT_NE(InputAccessSetup::description(false).find("Keyboards stay closed"), std::string::npos);
  // The emptiness check has to be fatal, because the next line indexes command[0].
  for (const auto& command : InputAccessSetup::commands()) {
    ASSERT_FALSE(command.empty());
    EXPECT_TRUE(command[0] == "modprobe" || command[0] == "udevadm") << command[0];
  }
}

namespace {

using Properties = std::map<std::string, std::string>;

// Whether udev, given a device's properties, tags it for the seat by one of `rules`: each line
// is a list of conditions (==, != with * patterns, ENV{...} for properties) and assignments.
bool grantsSeat(const std::string& rules, const Properties& device) {
  // Works as a small udev evaluator. Conditions on a line are ANDed, separate lines are
  // alternatives, and the first line that both matches and adds the uaccess tag decides the
  // result.
  const QStringList lines = QString::fromStdString(rules).split('\n');
  for (QString line : lines) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    bool matches = true;
    bool tags = false;
    // Splitting on a comma and a space means that a rule value must not contain that pair itself,
    // or it would be cut into two malformed terms.
    for (const QString& term : line.split(", ")) {
      // Captures key, operator and quoted value. ENV{ID_INPUT_KEYBOARD}=="1" gives
      // ENV{ID_INPUT_KEYBOARD}, == and 1.
      static const QRegularExpression shape(R"re(^([A-Z]+(?:\{[A-Z_]+\})?)(==|!=|\+=|=)"(.*)"$)re");
      const QRegularExpressionMatch parts = shape.match(term);
      // A term of another shape fails the test but does not stop it. Its captures are empty, so it
      // falls through to the condition branch, where the empty operator counts as "not equal" and
      // the line stops matching.
      EXPECT_TRUE(parts.hasMatch()) << term.toStdString();
      const QString key = parts.captured(1), op = parts.captured(2), value = parts.captured(3);
      // Assignments have no say in whether the line matches; the tag counts only if every
      // condition on the line holds as well.
      if (op == "+=" || op == "=") {
        tags = tags || (key == "TAG" && value == "uaccess");
        continue;
      }
      QString name = key;
      // ENV{ID_INPUT_MOUSE} becomes ID_INPUT_MOUSE, the form used for the keys in Properties.
      // SUBSYSTEM and KERNEL are looked up unchanged.
      if (name.startsWith("ENV{")) name = name.mid(4).chopped(1);
      const auto found = device.find(name.toStdString());
      // A property the device lacks reads as an empty string, so a != "1" condition holds for it.
      const QString actual = found == device.end() ? QString() : QString::fromStdString(found->second);
      // The wildcard expression is anchored at both ends: event* accepts event5 but not myevent5.
      const bool equal = QRegularExpression(QRegularExpression::wildcardToRegularExpression(value)).match(actual).hasMatch();
      matches = matches && (op == "==" ? equal : !equal);
    }
    if (matches && tags) return true;
  }
  return false;
}

}  // namespace

TEST(InputAccessSetup, TheRulesMatchPointersAndLeaveKeyboardsClosedUnlessAsked) {
  const Properties node{{"SUBSYSTEM", "input"}, {"KERNEL", "event5"}, {"ID_INPUT", "1"}};
  // Adds the common event node properties to a case. Since insert() keeps existing keys, a value
  // given by the case would win over the one in node.
  auto with = [&node](Properties extra) {
    extra.insert(node.begin(), node.end());
    return extra;
  };
  struct Case {
    const char* name;
    Properties device;
    bool withoutKeyboards, withKeyboards;
  };
  // The last two columns are the expected grant without and with the keyboard rules. A device
  // marked ID_INPUT_KEYBOARD stays closed without them even if it is also a mouse, since opening
  // its node would expose the typing too.
  const Case cases[] = {
      {"mouse", with({{"ID_INPUT_MOUSE", "1"}}), true, true},
      {"gaming mouse with a few keys", with({{"ID_INPUT_MOUSE", "1"}, {"ID_INPUT_KEY", "1"}}), true, true},
      {"gaming mouse whose node is also a keyboard",
       with({{"ID_INPUT_MOUSE", "1"}, {"ID_INPUT_KEY", "1"}, {"ID_INPUT_KEYBOARD", "1"}}), false, true},
      {"keyboard", with({{"ID_INPUT_KEY", "1"}, {"ID_INPUT_KEYBOARD", "1"}}), false, true},
      {"keyboard with a touchpad",
       with({{"ID_INPUT_KEY", "1"}, {"ID_INPUT_KEYBOARD", "1"}, {"ID_INPUT_TOUCHPAD", "1"}, {"ID_INPUT_MOUSE", "1"}}),
       false, true},
      {"keyboard with a pointing stick",
       with({{"ID_INPUT_KEYBOARD", "1"}, {"ID_INPUT_POINTINGSTICK", "1"}, {"ID_INPUT_MOUSE", "1"}}), false, true},
      {"mouse's legacy node", {{"SUBSYSTEM", "input"}, {"KERNEL", "mouse0"}, {"ID_INPUT_MOUSE", "1"}}, false, false},
      {"joystick", with({{"ID_INPUT_JOYSTICK", "1"}}), false, false},
      {"uinput", {{"SUBSYSTEM", "misc"}, {"KERNEL", "uinput"}}, true, true},
  };
  const std::string mice = InputAccessSetup::ruleText();
  // The keyboard rules are an addition to the mouse rules, not a replacement. Nothing is put
  // between the two texts, so the line break there has to come from the texts themselves.
  const std::string keyboards = mice + InputAccessSetup::keyboardRuleText();
  for (const Case& c : cases) {
    EXPECT_EQ(grantsSeat(mice, c.device), c.withoutKeyboards) << c.name;
    EXPECT_EQ(grantsSeat(keyboards, c.device), c.withKeyboards) << c.name << " (with --keyboards)";
  }
}

// Anything but an empty list or exactly one --keyboards is refused. A repeated flag, an empty
// string and a valid flag followed by something else all count as errors.
TEST(InputAccessSetup, TakesNothingButOneKeyboardsFlag) {
  struct Case {
    std::vector<std::string> arguments;
    bool accepted, keyboards;
  } cases[] = {
      {{}, true, false},
      {{"--keyboards"}, true, true},
      {{"--keyboards", "--keyboards"}, false, false},
      {{"--user=root"}, false, false},
      {{"/etc/shadow"}, false, false},
      {{"--keyboards", "; rm -rf /"}, false, false},
      {{""}, false, false},
  };
  for (const Case& c : cases) {
    const auto parsed = InputAccessSetup::parseArguments(c.arguments);
    EXPECT_EQ(parsed.options.has_value(), c.accepted) << ::testing::PrintToString(c.arguments);
    // The result carries either options or an error message, so options may be read only after
    // this check.
    if (parsed.options) {
      EXPECT_EQ(parsed.options->keyboards, c.keyboards);
    } else {
      EXPECT_FALSE(parsed.error.empty());
    }
  }
}

TEST(InputAccessSetup, TheProgramRefusesUnexpectedArgumentsBeforeAnythingElse) {
  QProcess helper;
  helper.start(QStringLiteral(CORVANE_INPUT_SETUP), {QStringLiteral("--prefix=/tmp/x")});
  // Also returns false if the program could not be started. The assertion is fatal because the
  // exit code below means something only for a process that has finished.
  ASSERT_TRUE(helper.waitForFinished(10000));
  EXPECT_EQ(helper.exitCode(), 2);
  EXPECT_TRUE(helper.readAllStandardError().contains("unexpected argument"));
}

TEST(InputAccessSetup, TheGrantRunsTheProgramBesideTheExecutableThroughPkexec) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // This file is never created; only its directory matters, as the place where the setup program
  // is looked for.
  const QString executable = dir.filePath("corvane");
  EXPECT_TRUE(LinuxSystemTools::grantCommand(executable, false).isEmpty());  // no setup program there
  QFile helper(dir.filePath(InputAccessSetup::kProgramName));
  // An empty file is enough, since the test compares the command list and does not run it.
  ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
  helper.close();
  helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(LinuxSystemTools::grantCommand(executable, false),
            (QStringList{"pkexec", helper.fileName()}));
  // The flag is a separate list element after the full path of the program, which is the one
  // argument parseArguments() accepts.
  EXPECT_EQ(LinuxSystemTools::grantCommand(executable, true),
            (QStringList{"pkexec", helper.fileName(), "--keyboards"}));
}
