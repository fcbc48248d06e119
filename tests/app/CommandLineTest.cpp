/*
 * Checks the parser for the program's arguments: what action it chooses, which launch mode and
 * files it extracts, and what text it prints. Parsing yields one CommandLine value, and the tests
 * read its fields without starting the application. The last test covers the way back, where the
 * parsed result is turned into a plain argument list for the launch handler.
 */
#include "launcher/CommandLine.h"
#include "model/AppVersion.h"
#include "ui/panes/general/AboutCard.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Action = CommandLine::Action;
using Kind = LaunchMode::Kind;

// The rows also fix precedence: misuse beats help, and help beats opening links, so "-h" beside a
// link leaves the open list empty. Two modes together are misuse here, whereas LaunchModeDispatch
// would simply pick one of them.
TEST(CommandLineTest, ArgumentTable) {
  struct Case {
    QStringList arguments;
    Action action;
    std::optional<LaunchMode> mode;
    // Links and files in the order given, without the program name, the options or the values that
    // belong to options.
    QStringList open;
  } cases[] = {
      {{"corvane"}, Action::run, std::nullopt, {}},
      {{"corvane", "corvane://plugin?id=a", "x.corvplugin"}, Action::run, std::nullopt,
       {"corvane://plugin?id=a", "x.corvplugin"}},
      {{"corvane", "--help"}, Action::help, std::nullopt, {}},
      {{"corvane", "-h", "corvane://plugin?id=a"}, Action::help, std::nullopt, {}},
      {{"corvane", "--help-all"}, Action::help, std::nullopt, {}},
      {{"corvane", "--version"}, Action::version, std::nullopt, {}},
      {{"corvane", "-v"}, Action::version, std::nullopt, {}},
      // An unknown option is refused even beside --help.
      {{"corvane", "--bogus", "--help"}, Action::misuse, std::nullopt, {}},
      {{"corvane", "--bogus"}, Action::misuse, std::nullopt, {}},
      {{"corvane", "-x"}, Action::misuse, std::nullopt, {}},
      {{"corvane", "--Export-Screenshots", "out"}, Action::misuse, std::nullopt, {}},
      {{"corvane", "--export-screenshots"}, Action::misuse, std::nullopt, {}},
      {{"corvane", "--export-screenshots="}, Action::misuse, std::nullopt, {}},
      {{"corvane", "--export-screenshots", "a", "--record-demo", "b"}, Action::misuse, std::nullopt, {}},
      {{"corvane", "--export-screenshots", "out"}, Action::run, LaunchMode{Kind::exportScreenshots, "out"}, {}},
      {{"corvane", "--export-screenshots=dir with spaces/ü"}, Action::run,
       LaunchMode{Kind::exportScreenshots, "dir with spaces/ü"}, {}},
      {{"corvane", "--record-demo", "videos"}, Action::run, LaunchMode{Kind::recordDemo, "videos"}, {}},
      // Qt's own window-system options are left to the application object.
      {{"corvane", "-platform", "xcb", "-style", "fusion", "-reverse", "corvane://x"}, Action::run, std::nullopt,
       {"corvane://x"}},
      // After "--" everything is a file, even a name that starts with a dash.
      {{"corvane", "--", "--help"}, Action::run, std::nullopt, {"--help"}},
  };
  for (const Case& c : cases) {
    const CommandLine line = CommandLine::parse(c.arguments);
    // The joined arguments name the failing row, since all rows share the same three checks.
    const std::string label = c.arguments.join(' ').toStdString();
    EXPECT_EQ(line.action, c.action) << label;
    EXPECT_EQ(line.mode, c.mode) << label;
    EXPECT_EQ(line.openArguments, c.open) << label;
  }
}

TEST(CommandLineTest, HelpNamesEveryModeAndTheArgumentsOnALineEach) {
  const QString help = CommandLine::parse({"corvane", "--help"}).text;
  const QStringList lines = help.split(u'\n');
  for (const char* expected : {"--help", "--version", "--export-screenshots <folder>", "--record-demo <folder>",
                               "links or files"}) {
    // An entry may begin with the option or list it after a short form, so both "--help" at the
    // start and "-h, --help" are found.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.trimmed().startsWith(expected) ||
                                                                  l.contains(QLatin1String(", ") + expected); });
    // Stops the test when the entry is missing, because line is dereferenced right after this.
    ASSERT_NE(line, lines.end()) << expected << "\n" << help.toStdString();
    // The description stands on the same line, and the next line starts another entry.
    const QString rest = line->mid(line->indexOf(QLatin1String(expected)) + qstrlen(expected)).trimmed();
    // Whatever follows the option's name counts as its description; for "--help  Show this" that
    // is "Show this".
    EXPECT_FALSE(rest.isEmpty()) << line->toStdString();
    const auto next = line + 1;
    // The end of the text or a blank line may follow an entry. Any other line has to open with a
    // dash or with "links", otherwise it is taken for a wrapped description.
    if (next != lines.end() && !next->trimmed().isEmpty()) {
      EXPECT_TRUE(next->trimmed().startsWith(u'-') || next->trimmed().startsWith(QLatin1String("links")))
          << "a description runs onto a second line:\n" << help.toStdString();
    }
  }
  EXPECT_TRUE(help.contains("corvane://")) << help.toStdString();
  EXPECT_FALSE(help.contains("-platform")) << "Qt's own options stay out of the short help";
  EXPECT_FALSE(help.contains("install-update")) << "the updater's internal helper stays out of the help";
}

TEST(CommandLineTest, VersionIsTheAboutCardsAndMisuseExplainsItself) {
  const QString version = CommandLine::parse({"corvane", "--version"}).text;
  // Cuts the eight characters of "Version " from the card's text and puts the program's name in
  // front, so a card reading "Version 1.2" calls for "Corvane 1.2" and a line break.
  EXPECT_EQ(version, "Corvane " + AboutCard::versionText().mid(QStringLiteral("Version ").size()) + "\n");
  EXPECT_TRUE(version.contains(AppVersion::shortString()));

  const QString unknown = CommandLine::parse({"corvane", "--bogus"}).text;
  // The option is quoted without its leading dashes.
  EXPECT_TRUE(unknown.startsWith("Unknown option 'bogus'.")) << unknown.toStdString();
  EXPECT_TRUE(unknown.contains("Usage: ")) << unknown.toStdString();
  // Each flag has its folder here, so the message can only be about the combination.
  const QString both = CommandLine::parse({"corvane", "--export-screenshots", "a", "--record-demo", "b"}).text;
  EXPECT_TRUE(both.startsWith("--export-screenshots and --record-demo cannot be used together.")) << both.toStdString();
}

TEST(CommandLineTest, TheLaunchHandlerSeesOnlyTheModeAsParsed) {
  // The "=" form comes back as two separate arguments, the shape LaunchModeDispatch is tested
  // with, and Qt's style option is dropped.
  EXPECT_EQ(CommandLine::parse({"corvane", "--export-screenshots=out", "-style", "fusion"}).launchArguments("corvane"),
            (QStringList{"corvane", "--export-screenshots", "out"}));
  EXPECT_EQ(CommandLine::parse({"corvane", "--record-demo", "v"}).launchArguments("corvane"),
            (QStringList{"corvane", "--record-demo", "v"}));
  // Without a mode only the program name is left; the link is not passed on through this list.
  EXPECT_EQ(CommandLine::parse({"corvane", "corvane://x"}).launchArguments("corvane"), QStringList{"corvane"});
}

}  // namespace
}  // namespace corvane
