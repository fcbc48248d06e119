#pragma once

#include "app/AppDelegate.h"
#include "app/CorvaneApp.h"
#include "app/LiveStartupServices.h"
#include "platform/sim/SimTimeline.h"
#include "plugins/CorvPlugin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace corvane::test {

// The application's process-wide objects are made once per process, on the platform current at
// their first use. A test of the real start-up therefore runs again in a process of its own: the
// test body asks inOwnProcess() to know which side it is on.
inline constexpr char kOwnProcessVariable[] = "CORVANE_TEST_OWN_PROCESS";

inline QString currentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name());
}

// True in the process that runInOwnProcess started for the current test.
inline bool inOwnProcess() {
  return qEnvironmentVariable(kOwnProcessVariable) == currentTestName();
}

struct OwnProcessRun {
  bool finished = false;
  int exitCode = -1;
  QString output;
};

// Runs the current test in a new process of this test program with `environment`, its output
// (both streams) into `outputFile`.
inline OwnProcessRun runInOwnProcess(QProcessEnvironment environment, const QString& outputFile) {
  environment.insert(kOwnProcessVariable, currentTestName());
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // Into a file: a full pipe nobody reads would stop the child.
  child.setStandardOutputFile(outputFile);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + currentTestName()});
  OwnProcessRun run;
  run.finished = child.waitForFinished(180000);
  if (!run.finished) {
    child.kill();
    child.waitForFinished(5000);
  }
  run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
  QFile file(outputFile);
  if (file.open(QIODevice::ReadOnly)) run.output = QString::fromUtf8(file.readAll());
  return run;
}

// A private home with its own XDG folders, so that every file the application reads or writes is
// the test's.
class ScratchHome {
 public:
  ScratchHome() {
    QDir().mkpath(path("runtime"));
    QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(path("tmp"));
  }

  QString path(const QString& relative) const { return dir_.filePath(relative); }
  // Where the application keeps the user's settings and its plugins under this home.
  QString settingsFile() const { return path("config/Corvane/Corvane/defaults.json"); }
  QString pluginsFolder() const { return path("data/Corvane/Corvane/Plugins"); }

  void write(const QString& file, const QByteArray& bytes) const {
    QDir().mkpath(file.section(QLatin1Char('/'), 0, -2));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(bytes);
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env;
    env.insert("HOME", dir_.path());
    env.insert("XDG_CONFIG_HOME", path("config"));
    env.insert("XDG_DATA_HOME", path("data"));
    env.insert("XDG_CACHE_HOME", path("cache"));
    env.insert("XDG_STATE_HOME", path("state"));
    env.insert("XDG_RUNTIME_DIR", path("runtime"));
    env.insert("TMPDIR", path("tmp"));
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    return env;
  }

 private:
  QTemporaryDir dir_;
};

// A small valid plugin document, for a plugins folder the application reads at start-up.
inline QByteArray scrollPluginDocument(const QString& id, const QString& name) {
  CorvPlugin plugin;
  plugin.id = id;
  plugin.name = name;
  plugin.author.name = QStringLiteral("Me");
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{1.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  return plugin.encoded();
}

// The application as CorvaneApp::run brings it up and ends it: the real start-up services and
// delegate on whatever platform is current.
class LiveApplication {
 public:
  LiveApplication() { QApplication::setQuitOnLastWindowClosed(false); }

  // Making the application value, then the launch handler of a normal start.
  void launch() {
    delegate_.initialiseApplication();
    EXPECT_FALSE(delegate_.applicationDidFinishLaunching({QStringLiteral("corvane")}));
  }
  // "Quit Corvane": the main loop ends, then the tray and the windows go.
  void quit() {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    delegate_.applicationWillTerminate();
    CorvaneApp::deleteWindows(QApplication::topLevelWidgets());
  }

 private:
  LiveStartupServices services_{qApp};
  AppDelegate delegate_{services_};
};

// Lets `seconds` of simulated time pass in small steps, with the main loop's own events (widgets,
// sockets, queued calls) handled between them.
inline void passTime(SimTimeline& timeline, double seconds) {
  constexpr double kStep = 0.1;
  for (double passed = 0; passed < seconds; passed += kStep) {
    QCoreApplication::processEvents();
    timeline.advance(kStep);
  }
  QCoreApplication::processEvents();
}

}  // namespace corvane::test
