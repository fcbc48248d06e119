/*
 * Checks how the program fits into a desktop: the source desktop entry, the tree that an install
 * produces, and the bundled window icon. A single install into a temporary folder serves every
 * InstallTest case; its folder and result sit in static members, and each case first requires that
 * the install succeeded. The cases then run the installed program or the validators as child
 * processes through runTool, or read and draw the installed files themselves. The icon checks
 * share coverage(), which turns a picture into two pixel shares that can be held against
 * thresholds.
 */
#include "CorvaneBuildInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QMap>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace corvane {
namespace {

// The installed desktop entry, metainfo and icons are found under this name, and the same text is
// expected inside the entry and the metainfo.
constexpr char kAppId[] = "com.corvane.Corvane";

// The desktop entry claims only what Corvane really opens: a generic type such as JSON would let
// it become the default handler of every file of that type.
TEST(DesktopEntryTest, ClaimsOnlyItsLinkSchemeAndPluginType) {
  QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/resources/com.corvane.Corvane.desktop"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString mimeLine;
  // The 9 is the length of "MimeType=". Without such a line the list stays empty and the
  // comparison below fails.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("MimeType=")) mimeLine = QString::fromUtf8(line.mid(9));
  // The entry's list may end in a semicolon, which would give an empty last part. Sorting makes
  // the order in the file irrelevant.
  QStringList types = mimeLine.split(u';', Qt::SkipEmptyParts);
  types.sort();
  EXPECT_EQ(types, QStringList({"application/x-corvane-plugin", "x-scheme-handler/corvane"}));
}

struct ToolRun {
  // The value -1 means there is no normal exit code: the tool did not start or it crashed.
  int exitCode = -1;
  QString output;
};

// Runs a tool to its end and returns its exit code with stdout and stderr merged in one text. An
// empty environment means that the child inherits this process's own; a non-empty one replaces it
// completely.
ToolRun runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {}) {
  QProcess process;
  if (!environment.isEmpty()) process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return {-1, program + QStringLiteral(" did not start")};
  process.waitForFinished(120000);
  // An exit code means something only after a normal exit, so a crash is turned into -1 and cannot
  // pass for a tool's own answer.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAll())};
}

// What `cmake --install` puts into a scratch prefix, checked with the tools distributions check it
// with.
class InstallTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first case of the suite, so the install is paid for
  // once. The folder has to exist before its path goes into the arguments.
  static void SetUpTestSuite() {
    prefix_ = new QTemporaryDir;
    installed_ = new ToolRun(runTool(QStringLiteral(CORVANE_CMAKE_COMMAND),
                             {"--install", CORVANE_BUILD_DIR, "--prefix", prefix_->path()}));
  }
  // Deleting the QTemporaryDir also removes the installed tree from the disk.
  static void TearDownTestSuite() {
    delete installed_;
    delete prefix_;
  }
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so no case inspects a
  // half-installed tree.
  void SetUp() override { ASSERT_EQ(installed_->exitCode, 0) << installed_->output.toStdString(); }
  static QString share(const QString& path) { return prefix_->filePath(QStringLiteral("share/") + path); }

  // GoogleTest makes a new fixture object for each case; only static members carry the install
  // from one to the next.
  static inline QTemporaryDir* prefix_ = nullptr;
  static inline ToolRun* installed_ = nullptr;
};

// The installed program finds its application library in the install's own library folder: the
// update helper's usage answer comes from the library.
TEST_F(InstallTest, TheInstalledProgramRunsTheInstalledApplicationLibrary) {
  // The search covers the whole prefix because the library folder's name differs between systems:
  // lib64/corvane/corvane-application.so passes just as lib/corvane/corvane-application.so does.
  QDirIterator libraries(prefix_->path(), {"corvane-application.so"}, QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(libraries.hasNext());
  const QString library = QDir(prefix_->path()).relativeFilePath(libraries.next());
  EXPECT_TRUE(library.startsWith("lib") && library.endsWith("/corvane/corvane-application.so")) << library.toStdString();
  // The first match was taken above, so another one here would mean a second copy in the install.
  EXPECT_FALSE(libraries.hasNext());
  EXPECT_FALSE(QFile::exists(prefix_->filePath("bin/corvane-application.so")));

  const ToolRun usage = runTool(prefix_->filePath("bin/corvane"), {"--install-update"});
  EXPECT_EQ(usage.exitCode, 64) << usage.output.toStdString();
  EXPECT_TRUE(usage.output.contains("Usage: corvane --install-update")) << usage.output.toStdString();
}

TEST_F(InstallTest, TheDesktopEntryValidatesWithoutAHint) {
  const QString entry = share(QStringLiteral("applications/%1.desktop").arg(kAppId));
  const ToolRun validated = runTool(QStringLiteral("desktop-file-validate"), {entry});
  EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
  // The validator can print hints and still exit with 0, so its output has to be empty too.
  EXPECT_EQ(validated.output.trimmed(), QString()) << "errors, warnings or hints";
  QSettings desktop(entry, QSettings::IniFormat);
  desktop.beginGroup(QStringLiteral("Desktop Entry"));
  EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), kAppId) << "the icon installed beside it";
}

TEST_F(InstallTest, TheMetainfoValidatesAndDescribesThisBuild) {
  const QString metainfo = share(QStringLiteral("metainfo/%1.metainfo.xml").arg(kAppId));
  // The variable is added to a full copy of the system environment, since runTool would otherwise
  // start the tool without PATH and the rest.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Colour codes at the start of a line would hide the "E:" and "W:" that are looked for below.
  environment.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
  const ToolRun validated = runTool(QStringLiteral("appstreamcli"), {"validate", "--no-net", metainfo}, environment);
  EXPECT_EQ(validated.exitCode, 0) << validated.output.toStdString();
  for (const QString& line : validated.output.split(u'\n'))
    EXPECT_FALSE(line.startsWith(QLatin1String("E:")) || line.startsWith(QLatin1String("W:")))
        << line.toStdString() << "\n" << validated.output.toStdString();

  QFile file(metainfo);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Element name -> texts, in document order; attributes of <release>.
  QMap<QString, QStringList> texts;
  // Each <release> overwrites this, so the value compared below is that of the last one in the
  // document.
  QString releaseVersion;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    if (name == QLatin1String("release")) releaseVersion = xml.attributes().value("version").toString();
    static const QStringList leaves{"id", "launchable", "metadata_license", "project_license",
                                    "mediatype", "category", "image"};
    // readElementText() reads up to the closing tag and raises an error on a child element, so the
    // list may name only elements that hold plain text. Nesting is not looked at: a second "id" at
    // any depth would lengthen the list and fail the comparison.
    if (leaves.contains(name)) texts[name] << xml.readElementText().trimmed();
  }
  // atEnd() is also true after a parse error, so the end of the loop alone does not show that the
  // whole file was read.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(texts.value("id"), QStringList{kAppId});
  EXPECT_EQ(texts.value("launchable"), QStringList{QString(kAppId) + ".desktop"});
  EXPECT_EQ(texts.value("metadata_license"), QStringList{"CC0-1.0"});
  EXPECT_FALSE(texts.contains("project_license")) << "the project has no license yet";
  EXPECT_EQ(releaseVersion, CORVANE_VERSION);
  EXPECT_EQ(texts.value("mediatype"), (QStringList{"application/x-corvane-plugin", "x-scheme-handler/corvane"}));
  EXPECT_EQ(texts.value("category"), (QStringList{"Settings", "HardwareSettings"}));
  const QStringList images = texts.value("image");
  EXPECT_EQ(images.size(), 6);
  for (const QString& image : images) EXPECT_TRUE(image.startsWith("https://")) << image.toStdString();
}

// Share of pixels that are drawn, and of those that are near white (the mouse on the tile).
std::pair<double, double> coverage(const QImage& image) {
  int drawn = 0, white = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Only nearly opaque pixels count, which leaves out soft edges and faint shadows.
      if (c.alpha() > 200) ++drawn;
      if (c.alpha() > 200 && c.red() > 230 && c.green() > 230 && c.blue() > 230) ++white;
    }
  // Both shares are of the whole picture, not of its drawn part. At 48 by 48 there are 2304
  // pixels, so a share above 0.6 takes at least 1383 drawn ones.
  const double all = double(image.width()) * image.height();
  return {drawn / all, white / all};
}

TEST_F(InstallTest, TheIconIsInstalledAsSvgAndEveryPngSize) {
  const QString svg = share(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(kAppId));
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid()) << svg.toStdString();
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without the fill they could count as drawn.
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished before the image is read.
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 48, 48));
  }
  const auto [drawn, white] = coverage(image.convertToFormat(QImage::Format_ARGB32));
  EXPECT_GT(drawn, 0.6) << "the tile fills most of the icon";
  EXPECT_GT(white, 0.05) << "the mouse stands on it";
  EXPECT_LT(white, 0.4);

  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    // Both "%1" take the size, so 16 gives icons/hicolor/16x16/apps/com.corvane.Corvane.png.
    const QString png = share(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
    const QImage rendered(png);
    ASSERT_FALSE(rendered.isNull()) << png.toStdString();
    EXPECT_EQ(rendered.size(), QSize(size, size)) << png.toStdString();
    EXPECT_GT(coverage(rendered).first, 0.5) << png.toStdString();
  }
}

// The windows' icon (QGuiApplication::setWindowIcon) is the installed SVG, bundled: it draws
// through Qt's SVG icon engine at the sizes window managers ask for.
TEST(WindowIconTest, TheBundledIconIsTheInstalledSvgAndDraws) {
  QFile bundled(QStringLiteral(":/corvane/com.corvane.Corvane.svg"));
  QFile source(QStringLiteral(CORVANE_SOURCE_DIR "/resources/icons/com.corvane.Corvane.svg"));
  ASSERT_TRUE(bundled.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
  EXPECT_EQ(bundled.readAll(), source.readAll());
  const QIcon icon(QStringLiteral(":/corvane/com.corvane.Corvane.svg"));
  for (const int size : {16, 32, 64}) {
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // QIcon may return a smaller pixmap than asked for, or none. Stopping here also keeps an empty
    // image from coverage(), which would divide zero by zero.
    ASSERT_EQ(image.size(), QSize(size, size));
    EXPECT_GT(coverage(image).first, 0.5) << size;
  }
}

}  // namespace
}  // namespace corvane
