#pragma once

#include "platform/sim/SimWorkspace.h"
#include "ui/MenuBarView.h"
#include "ui/SettingsFixture.h"
#include "ui/UiTestSupport.h"

#include <QAction>
#include <QMenu>

#include <memory>

namespace corvane::test {

// A menu-bar view on the settings fixture, with a scripted updater and a recorded quit.
class MenuBarFixture : public SettingsFixture {
 protected:
  MenuBarView::Services services() {
    return MenuBarView::Services{store,
                                 engine,
                                 updates,
                                 controller,
                                 notifications,
                                 platform.workspace(),
                                 [] { return QStringLiteral("REPORT TEXT"); },
                                 [this] { ++quits; },
                                 QUrl(QStringLiteral("https://corvane.example"))};
  }
  MenuBarView& view() {
    if (!view_) view_ = std::make_unique<MenuBarView>(services());
    return *view_;
  }
  // The items as the menu shows them.
  static QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
      out << (action->isSeparator() ? QStringLiteral("-") : shownText(action->text()));
    return out;
  }
  // Returns the first item with that title, or null when there is none; a caller that triggers the
  // result unchecked relies on the exact text.
  static QAction* item(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
      if (shownText(action->text()) == title) return action;
    return nullptr;
  }
  std::vector<WorkspaceCall> openedUrls() {
    std::vector<WorkspaceCall> out;
    for (const WorkspaceCall& call : platform.simWorkspace().calls())
      if (call.kind == WorkspaceCall::Kind::openUrl) out.push_back(call);
    return out;
  }

  int quits = 0;
  // Being a member of the derived class, the view is destroyed before the inherited services it
  // refers to.
  std::unique_ptr<MenuBarView> view_;
};

}  // namespace corvane::test
