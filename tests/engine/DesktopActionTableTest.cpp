#include "engine/DesktopActionTable.h"
#include "model/KeyLabels.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A built-in action whose name shows keys ("App Switcher (Alt+Tab)") posts exactly those keys on
// every desktop, so the name never promises a chord the table does not send.
TEST(DesktopActionTable, KeysNamedInAnActionsNameAreTheKeysItPosts) {
  static const QRegularExpression namedKeys(QStringLiteral("\\((\\w[^()]*\\+[^()]+)\\)$"));
  int named = 0;
  for (SystemAction action : kAllSystemActions) {
    const QRegularExpressionMatch match = namedKeys.match(displayName(action));
    if (!match.hasMatch()) continue;
    ++named;
    for (LinuxDesktop desktop : {LinuxDesktop::gnome, LinuxDesktop::kde, LinuxDesktop::generic}) {
      SCOPED_TRACE(toString(action).toStdString() + " on " + toString(desktop).toStdString());
      const DesktopActionStep step = desktopActionStep(action, desktop);
      ASSERT_EQ(step.kind, DesktopActionStep::Kind::keyChord);
      EXPECT_EQ(KeyLabels::shortcut(step.modifiers, KeyLabels::key(step.keyCode)), match.captured(1));
    }
  }
  EXPECT_EQ(named, 5);  // the window switchers and the tab cyclers
}

}  // namespace
}  // namespace corvane
