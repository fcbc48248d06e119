#include "platform/linux/wayland/CompositorReport.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// The screens of a report and their work areas, as the KWin script and the GNOME Shell extension
// send them; what is no work area of its screen is left out rather than trusted.
TEST(CompositorReportTest, ReadsEachScreensWorkAreaAndLeavesOutWhatIsNone) {
  const struct {
    const char* screens;
    std::vector<ScreenWorkArea> expected;
  } cases[] = {
      {R"([{"x":0,"y":0,"w":1280,"h":800,"ax":0,"ay":32,"aw":1280,"ah":768}])",
       {{QRect(0, 0, 1280, 800), QRect(0, 32, 1280, 768)}}},
      // Two screens, the second to the right, with a panel along its bottom.
      {R"([{"x":0,"y":0,"w":1280,"h":800,"ax":0,"ay":0,"aw":1280,"ah":800},)"
       R"({"x":1280,"y":0,"w":1920,"h":1080,"ax":1280,"ay":0,"aw":1920,"ah":1036}])",
       {{QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)}, {QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1036)}}},
      // Reaching past its screen: only the part on it counts.
      {R"([{"x":0,"y":0,"w":1280,"h":800,"ax":-10,"ay":32,"aw":2000,"ah":900}])",
       {{QRect(0, 0, 1280, 800), QRect(0, 32, 1280, 768)}}},
      // Outside its screen, empty, or not a screen at all.
      {R"([{"x":0,"y":0,"w":1280,"h":800,"ax":2000,"ay":0,"aw":100,"ah":100},)"
       R"({"x":0,"y":0,"w":0,"h":0,"ax":0,"ay":0,"aw":10,"ah":10}, 7, "screen", {"x":"a"}])",
       {}},
      {R"("not a list")", {}},
  };
  for (const auto& c : cases) {
    CompositorReport report;
    const QString json = QStringLiteral(R"({"windows":[],"active":"","screens":%1})").arg(QString::fromUtf8(c.screens));
    EXPECT_EQ(report.read(json).workAreas, c.expected) << c.screens;
  }
  // An older adapter that reports no screens: none.
  CompositorReport report;
  EXPECT_TRUE(report.read(QStringLiteral(R"({"windows":[],"active":""})")).workAreas.empty());
}

}  // namespace
