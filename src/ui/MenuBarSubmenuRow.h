#pragma once

#include "ui/MenuBarRow.h"

#include <functional>

class QMenu;

namespace corvane {

// A menu-bar row that builds a fresh menu on every click, so it reflects the present state, and
// pops it up beside itself.
class MenuBarSubmenuRow : public MenuBarRow {
  Q_OBJECT
 public:
  using MenuBuilder = std::function<QMenu*()>;
  MenuBarSubmenuRow(const QString& title, const QString& systemImage, MenuBuilder menuBuilder,
                    QWidget* parent = nullptr);

  // What a click pops up (the menu is new each time; the caller shows it).
  QMenu* buildMenu() const { return builder_ ? builder_() : nullptr; }

 private:
  MenuBuilder builder_;
};

}  // namespace corvane
