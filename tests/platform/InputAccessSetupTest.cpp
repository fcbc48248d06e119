// The input-access setup: the rules it writes, the arguments it takes, and
// how the program asks for it.
#include "platform/linux/InputAccessSetup.h"
#include "platform/linux/LinuxSystemTools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;

TEST(InputAccessSetup, RulesGiveTheSeatMiceAndUinputAndKeyboardsOnlyWhenAsked) {
  const std::string rule = InputAccessSetup::ruleText();
  EXPECT_NE(rule.find("KERNEL==\"uinput\", SUBSYSTEM==\"misc\", OPTIONS+=\"static_node=uinput\", TAG+=\"uaccess\""),
            std::string::npos);
  EXPECT_NE(rule.find("ENV{ID_INPUT_MOUSE}==\"1\", TAG+=\"uaccess\""), std::string::npos);
  EXPECT_EQ(rule.find("ID_INPUT_KEYBOARD"), std::string::npos);
  EXPECT_NE(InputAccessSetup::keyboardRuleText().find("ENV{ID_INPUT_KEYBOARD}==\"1\", TAG+=\"uaccess\""),
            std::string::npos);
  // uaccess is applied by 73-seat-late.rules: the rule files must sort before it.
  EXPECT_LT(std::string("70-corvane-input.rules"), std::string("73-seat-late.rules"));
  EXPECT_NE(std::string(InputAccessSetup::kRulePath).find("/70-"), std::string::npos);
  EXPECT_NE(std::string(InputAccessSetup::kKeyboardRulePath).find("/70-"), std::string::npos);
  EXPECT_NE(InputAccessSetup::description(true).find("keyboard"), std::string::npos);
  EXPECT_NE(InputAccessSetup::description(false).find("Keyboards stay closed"), std::string::npos);
  for (const auto& command : InputAccessSetup::commands()) {
    ASSERT_FALSE(command.empty());
    EXPECT_TRUE(command[0] == "modprobe" || command[0] == "udevadm") << command[0];
  }
}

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
  ASSERT_TRUE(helper.waitForFinished(10000));
  EXPECT_EQ(helper.exitCode(), 2);
  EXPECT_TRUE(helper.readAllStandardError().contains("unexpected argument"));
}

TEST(InputAccessSetup, TheGrantRunsTheProgramBesideTheExecutableThroughPkexec) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString executable = dir.filePath("corvane");
  EXPECT_TRUE(LinuxSystemTools::grantCommand(executable, false).isEmpty());  // no setup program there
  QFile helper(dir.filePath(InputAccessSetup::kProgramName));
  ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
  helper.close();
  helper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(LinuxSystemTools::grantCommand(executable, false),
            (QStringList{"pkexec", helper.fileName()}));
  EXPECT_EQ(LinuxSystemTools::grantCommand(executable, true),
            (QStringList{"pkexec", helper.fileName(), "--keyboards"}));
}
