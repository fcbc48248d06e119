/*
 * Turns the argument vector into a CommandLine that says what to do, with the text to print or the
 * mode and files to use. The parser first learns this program's options and Qt's own, then reads
 * the arguments, and the checks run in a fixed order: parse errors, help, version, and last the
 * developer modes. Nothing is printed here and the process isn't ended; the caller acts on the
 * result. For a developer mode, launchArguments turns the parsed result back into words that
 * LaunchModeDispatch can read.
 */
#include "launcher/CommandLine.h"

#include "model/AppVersion.h"

#include <QCommandLineParser>

namespace corvane {
namespace {

// The window-system options every Qt application takes: QApplication reads them itself.
QList<QCommandLineOption> qtOptions() {
  QList<QCommandLineOption> options;
  // These options take a value, and the parser has to know it: in "-platform xcb" the "xcb" would
  // otherwise count as a file to open. The second list holds plain switches, which leave the next
  // word alone.
  for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                           "qwindowicon", "qwindowtitle", "display", "geometry", "name", "title", "style",
                           "stylesheet", "session"})
    options << QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
  for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount"})
    options << QCommandLineOption(QString::fromLatin1(name));
  for (QCommandLineOption& option : options) option.setFlags(QCommandLineOption::HiddenFromHelp);
  return options;
}

QString versionLine() {
  // The same figures as the About card.
  const QString shortVersion = AppVersion::shortString();
  const QString build = AppVersion::buildString();
  QString text = QStringLiteral("Corvane ") + shortVersion;
  // With the short version 2.1, a build of 345 gives "Corvane 2.1 (345)", while an empty build or
  // one that is also 2.1 gives "Corvane 2.1".
  if (!build.isEmpty() && build != shortVersion) text += QStringLiteral(" (") + build + QLatin1Char(')');
  return text + QLatin1Char('\n');
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-platform xcb" as Qt writes it, rather than "-p -l -a ...".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(
      QStringLiteral("Smooth scrolling, button remapping, gestures and window snapping for your mouse.\n"
                     "Started again while it runs, Corvane hands its links and files to the running one."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  // An option name may not begin with a dash, so mid(2) drops the "--" from the shared flag
  // constant.
  const QCommandLineOption screenshots(QString::fromLatin1(LaunchModeDispatch::kExportScreenshotsFlag).mid(2),
                                       QStringLiteral("Render every tab to PNG files, then quit."),
                                       QStringLiteral("folder"));
  const QCommandLineOption demo(QString::fromLatin1(LaunchModeDispatch::kRecordDemoFlag).mid(2),
                                QStringLiteral("Record demo videos with ffmpeg, then quit."),
                                QStringLiteral("folder"));
  parser.addOptions({screenshots, demo});
  parser.addOptions(qtOptions());
  parser.addPositionalArgument(QStringLiteral("links or files"),
                               QStringLiteral("corvane:// links and .corvplugin files."),
                               QStringLiteral("[links or files...]"));

  CommandLine line;
  // Fills in the outer line and returns a copy of it. The help text is built at the moment of the
  // call, so it covers the options added above.
  auto misuse = [&](const QString& problem) {
    line.action = Action::misuse;
    line.text = problem + QStringLiteral("\n\n") + parser.helpText();
    return line;
  };
  // parse reports an unknown option or a missing value through errorText, where process would
  // print the message and end the program itself.
  if (!parser.parse(arguments)) return misuse(parser.errorText());
  // addHelpOption also registers --help-all but returns only the plain help option, so the other
  // is tested by name.
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    line.action = Action::help;
    line.text = parser.helpText();
    return line;
  }
  if (parser.isSet(version)) {
    line.action = Action::version;
    line.text = versionLine();
    return line;
  }
  if (parser.isSet(screenshots) && parser.isSet(demo))
    return misuse(QStringLiteral("--export-screenshots and --record-demo cannot be used together."));
  // At most one of the two is set after the check above, so a mode stored here isn't overwritten
  // by the next round.
  for (const auto& [option, kind] : {std::pair{screenshots, LaunchMode::Kind::exportScreenshots},
                                     std::pair{demo, LaunchMode::Kind::recordDemo}}) {
    if (!parser.isSet(option)) continue;
    // A repeated option counts by its first value, as in LaunchModeDispatch: "--record-demo a
    // --record-demo b" gives a. An empty value, as from "--record-demo=", is refused.
    const QString folder = parser.values(option).constFirst();
    if (folder.isEmpty())
      return misuse(QStringLiteral("--") + option.names().constFirst() + QStringLiteral(" needs a folder."));
    line.mode = LaunchMode{kind, folder};
  }
  line.openArguments = parser.positionalArguments();
  return line;
}

// Writes flag and folder as two words, the only form LaunchModeDispatch::select finds, even if the
// user typed "--record-demo=out". The links and files are left out.
QStringList CommandLine::launchArguments(const QString& program) const {
  QStringList arguments{program};
  if (mode)
    arguments << QString::fromLatin1(mode->kind == LaunchMode::Kind::exportScreenshots
                                         ? LaunchModeDispatch::kExportScreenshotsFlag
                                         : LaunchModeDispatch::kRecordDemoFlag)
              << mode->folder;
  return arguments;
}

}  // namespace corvane
