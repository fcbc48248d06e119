#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

namespace corvane {
namespace {

// The desktop entry claims only what Corvane really opens: a generic type such as JSON would let
// it become the default handler of every file of that type.
TEST(DesktopEntryTest, ClaimsOnlyItsLinkSchemeAndPluginType) {
  QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/resources/com.corvane.Corvane.desktop"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString mimeLine;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("MimeType=")) mimeLine = QString::fromUtf8(line.mid(9));
  QStringList types = mimeLine.split(u';', Qt::SkipEmptyParts);
  types.sort();
  EXPECT_EQ(types, QStringList({"application/x-corvane-plugin", "x-scheme-handler/corvane"}));
}

}  // namespace
}  // namespace corvane
