#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>

class QAction;
class QWidget;

namespace corvane {

// Turns closures into menu items and pops menus up beside the menu-bar rows. Each item's action
// is parented to its own menu, so it works for exactly as long as that menu exists, however many
// menus are built in between. Main thread only.
class NativeMenuPresenter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  static NativeMenuPresenter& shared();

  // A new item at the end of `menu`, titled `title` as given ("&" is no mnemonic), running
  // `action` when chosen. A non-empty key equivalent
  // becomes Command (Super) + that key; a symbol the icon set lacks leaves the item without image.
  QAction* createItem(QMenu* menu, const QString& title, const QString& systemImage,
                      const QString& keyEquivalent, std::function<void()> action);

  // Pops `menu` up with its top-left corner 4 px right of the anchor's right edge, level with its
  // middle; without an anchor, beside the active window. Returns at once; the menu deletes itself
  // once it has closed. Without anything to anchor to, the menu is deleted unshown and false returned.
  bool show(QMenu* menu, QWidget* anchor);

  // Where the menu's top-left corner goes, in the anchor's own coordinates.
  static QPoint popupPoint(const QRect& anchorBounds) {
    return {anchorBounds.right() + 1 + 4, anchorBounds.top() + anchorBounds.height() / 2};
  }

  // The menu shown last, while it exists (tests and the menu-bar window's dismissal).
  QMenu* lastShownMenu() const { return lastShown_; }

 private:
  QPointer<QMenu> lastShown_;
};

}  // namespace corvane
