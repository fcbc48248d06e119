#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace corvane {
namespace {

// Each layer includes only itself and the layers below it, so the engine can be built and
// tested without the overlays, the shelf, the settings window or diagnostics.
TEST(LayeringTest, LayersIncludeOnlyWhatIsBelowThem) {
  struct Layer {
    const char* folder;
    QStringList allowed;
  };
  const Layer layers[] = {
      {"platform", {"platform"}},
      {"model", {"platform", "model"}},
      {"engine", {"platform", "model", "engine"}},
  };
  const QRegularExpression include(QStringLiteral("^#include \"([a-z]+)/"),
                                   QRegularExpression::MultilineOption);
  for (const Layer& layer : layers) {
    QDirIterator files(QStringLiteral(CORVANE_SOURCE_DIR "/src/") + layer.folder, {"*.h", "*.cpp"}, QDir::Files,
                       QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
      QFile file(files.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(file.readAll());
      for (auto match = include.globalMatch(text); match.hasNext();) {
        const QString folder = match.next().captured(1);
        EXPECT_TRUE(layer.allowed.contains(folder)) << file.fileName().toStdString() << " includes " << folder.toStdString();
      }
      ++seen;
    }
    EXPECT_GT(seen, 0) << layer.folder;
  }
}

}  // namespace
}  // namespace corvane
