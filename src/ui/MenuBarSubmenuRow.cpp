#include "ui/MenuBarSubmenuRow.h"

#include "ui/NativeMenuPresenter.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"

#include <QMenu>

namespace corvane {

MenuBarSubmenuRow::MenuBarSubmenuRow(const QString& title, const QString& systemImage,
                                     MenuBuilder menuBuilder, QWidget* parent)
    : MenuBarRow(title, systemImage, parent), builder_(std::move(menuBuilder)) {
  icon()->setColor(SmoothTheme::secondaryText(isDarkAppearance()));
  addTrailing(new SymbolLabel(QStringLiteral("chevron.right"), 8,
                              SmoothTheme::tertiaryText(isDarkAppearance()), this));
  connect(this, &QAbstractButton::clicked, this, [this] {
    QMenu* menu = buildMenu();
    // The open menu grabs the pointer, so this row never hears it leave: clear the highlight
    // when the menu closes.
    if (menu) connect(menu, &QMenu::aboutToHide, this, [this] { setHovered(false); });
    NativeMenuPresenter::shared().show(menu, this);
  });
}

}  // namespace corvane
