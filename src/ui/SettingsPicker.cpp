/*
 * Fits the pop-up button to a fixed list of entries: the value picks the face's label, and the
 * menu is rebuilt from the same list at each opening, so its check mark follows the value.
 */
#include "ui/SettingsPicker.h"

#include "ui/ActionText.h"

#include "ui/SmoothTheme.h"

#include <QMenu>

namespace corvane {
namespace {

// Menus read "&" as a mnemonic marker.
QString menuText(const QString& label) {
  QString text = label;
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

SettingsPicker::SettingsPicker(QList<Entry> entries, const QString& value, QWidget* parent)
    : PopupMenuButton(parent), entries_(std::move(entries)) {
  setPadding(7, 5);
  setTextFont(SmoothTheme::font(11));
  setMenuBuilder([this](QMenu& menu) { buildMenu(menu); });
  setValue(value);
}

void SettingsPicker::setValue(const QString& value) {
  value_ = value;
  // Looks up value_, so the assignment has to come first.
  const int index = currentIndex();
  setText(index >= 0 ? ActionText::literal(entries_[index].label) : QString());
  setAccessibleName(label());
  updateGeometry();
  update();
}

int SettingsPicker::currentIndex() const {
  for (int i = 0; i < entries_.size(); ++i)
    if (entries_[i].tag == value_) return i;
  return -1;
}

void SettingsPicker::buildMenu(QMenu& menu) {
  for (const Entry& entry : entries_) {
    QAction* action = menu.addAction(menuText(entry.label));
    action->setCheckable(true);
    action->setChecked(entry.tag == value_);
    action->setData(entry.tag);
    connect(action, &QAction::triggered, this, [this, tag = entry.tag] {
      // The click has already flipped this action's check mark, but the rebuild before the next
      // opening restores it.
      if (tag == value_ && !choosingShownEmits_) return;
      // Set before the signal, so a slot that reads value() gets the new tag.
      setValue(tag);
      emit valueChangedByUser(tag);
    });
  }
}

}  // namespace corvane
