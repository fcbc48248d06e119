/*
 * Fills menus with items that run closures, then pops a filled menu up beside a widget. Items are
 * added first with createItem(); show() then takes over the menu's deletion and returns before
 * anything is chosen.
 */
#include "ui/NativeMenuPresenter.h"

#include "ui/ActionText.h"
#include "ui/SymbolIcons.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>

namespace corvane {

NativeMenuPresenter& NativeMenuPresenter::shared() {
  static NativeMenuPresenter presenter;
  return presenter;
}

QAction* NativeMenuPresenter::createItem(QMenu* menu, const QString& title, const QString& systemImage,
                                         const QString& keyEquivalent, std::function<void()> action) {
  auto* item = new QAction(ActionText::literal(title), menu);
  if (!keyEquivalent.isEmpty()) {
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + keyEquivalent));
    // Shown in the menu only: it must not become a shortcut of the whole application.
    item->setShortcutContext(Qt::WidgetShortcut);
  }
  if (!systemImage.isEmpty() && SymbolIcons::resolves(systemImage))
    item->setIcon(SymbolIcons::icon(systemImage, menu->palette().color(QPalette::WindowText)));
  // The item is also the connection's context, so the closure goes away with it; an empty action
  // is allowed and does nothing.
  connect(item, &QAction::triggered, item, [action = std::move(action)] {
    if (action) action();
  });
  menu->addAction(item);
  return item;
}

bool NativeMenuPresenter::show(QMenu* menu, QWidget* anchor) {
  if (!menu) return false;
  if (!anchor) anchor = QApplication::activeWindow();
  // The menu is gone after this failure, so the caller must not use it again.
  if (!anchor) {
    delete menu;
    return false;
  }
  // Deleted on a later turn, after a chosen item has run.
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  // A QPointer, so it turns null by itself once the menu is deleted.
  lastShown_ = menu;
  menu->popup(anchor->mapToGlobal(popupPoint(anchor->rect())));
  return true;
}

}  // namespace corvane
