#include "app/CorvaneApp.h"
#include "app/DeveloperModeSupport.h"
#include "app/SnapshotExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(CorvaneAppTest, OpenRequestTakesUrlsAsGivenAndResolvesFiles) {
  const QList<QUrl> urls = CorvaneApp::openRequest(
      {"corvane", "corvane://plugin?id=A", "plugins/x.corvplugin", "/abs/y.json", "--flag", "file:///z.json"},
      "/home/me");
  EXPECT_EQ(urls,
            (QList<QUrl>{QUrl("corvane://plugin?id=A"), QUrl::fromLocalFile("/home/me/plugins/x.corvplugin"),
                         QUrl::fromLocalFile("/abs/y.json"), QUrl("file:///z.json")}));
}

TEST(CorvaneAppTest, DisplayDetection) {
  EXPECT_FALSE(CorvaneApp::hasDisplay({"HOME=/home/me", "DISPLAY="}));
  EXPECT_TRUE(CorvaneApp::hasDisplay({"DISPLAY=:0"}));
  EXPECT_TRUE(CorvaneApp::hasDisplay({"WAYLAND_DISPLAY=wayland-0"}));
  EXPECT_TRUE(CorvaneApp::hasDisplay({"QT_QPA_PLATFORM=offscreen"}));
}

// The real program, in a private home so that nothing of the user's is read or written.
class CorvaneProgramTest : public ::testing::Test {
 protected:
  QProcessEnvironment environment(bool withDisplay) const {
    QProcessEnvironment env;
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("PATH", qEnvironmentVariable("PATH"));
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    if (withDisplay) env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }
  QTemporaryDir home;
};

TEST_F(CorvaneProgramTest, WithoutADisplayItSaysSoAndShowsTheScreenshotMode) {
  QProcess program;
  program.setProcessEnvironment(environment(false));
  program.start(CORVANE_BINARY, {});
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_NE(program.exitCode(), 0);
  const QString err = QString::fromUtf8(program.readAllStandardError());
  EXPECT_TRUE(err.contains("no", Qt::CaseInsensitive) && err.contains("display")) << err.toStdString();
  EXPECT_TRUE(err.contains("corvane --export-screenshots DIR")) << err.toStdString();
}

TEST_F(CorvaneProgramTest, ScreenshotExportWritesEveryCaptureEndToEnd) {
  const QString out = home.filePath("project/screenshots");
  ASSERT_TRUE(
      QDir().mkpath(home.filePath("project/" + QString(DeveloperModeSupport::kWebsiteScreenshotPath))));
  // The user's saved settings, which the run must leave alone.
  const QString settingsFile = home.filePath("config/Corvane/Corvane/defaults.json");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).path()));
  const QByteArray saved = R"({"isEnabled":{"bool":false},"smoothScrollEnabled":{"bool":false}})";
  {
    QFile file(settingsFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(saved);
  }
  QProcess program;
  program.setProcessEnvironment(environment(true));
  program.start(CORVANE_BINARY, {"--export-screenshots", out});
  ASSERT_TRUE(program.waitForFinished(120000));
  const QString output = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << output.toStdString() << program.readAllStandardError().toStdString();
  EXPECT_TRUE(output.contains("All screenshots captured and updated successfully!")) << output.toStdString();

  QStringList expected{SnapshotExporter::kMenuBarFile, SnapshotExporter::kDropShelfFile};
  for (const auto& row : SnapshotExporter::kTabCaptures) expected << row.file;
  for (const auto& row : SnapshotExporter::kKeyScreenshots) expected << row.readmeCopy;
  for (const QString& name : expected) {
    const QImage image(QDir(out).filePath(name));
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_GT(image.width(), 200) << name.toStdString();
  }
  for (const auto& row : SnapshotExporter::kKeyScreenshots)
    EXPECT_TRUE(QFileInfo::exists(home.filePath("project/website/public/screenshots/") + row.websiteCopy));
  QFile file(settingsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved) << "the run switched settings on in a scratch copy only";
}

}  // namespace
}  // namespace corvane
