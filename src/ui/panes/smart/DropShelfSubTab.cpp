/*
 * Builds the settings page of the drop shelf and keeps its buttons and item count in step with the
 * shelf. The constructor lays out the controls bound to the settings store, then the row that acts
 * on the shelf directly. Clicks go to the shelf store and change no label themselves; the store's
 * signals lead to refresh, which rewrites both buttons and the count from the store's present
 * state.
 */
#include "ui/panes/smart/DropShelfSubTab.h"

#include "model/SettingsStore.h"
#include "shelf/DropShelfStore.h"
#include "ui/CountText.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/SmartControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

DropShelfSubTab::DropShelfSubTab(SettingsStore& s, DropShelfStore& shelf, QWidget* parent)
    : QWidget(parent), shelf_(shelf) {
  using namespace SmartControls;
  setObjectName(QStringLiteral("dropShelfSubTab"));
  QVBoxLayout* column = SmartControls::column(this);
  // Turning it off also hides an open shelf; the store's handler does that.
  column->addWidget(toggle(s, s.dropShelfEnabled, "Enable Magnetic Drop Shelf",
                           "A floating magnetic stash pocket attached to your cursor for holding files, links, "
                           "images, and text across apps.",
                           this));

  // shownWhile hands back the group's layout through body, so body may be used only after that
  // call. What is added to it appears and disappears with the enable switch.
  QBoxLayout* body = nullptr;
  QWidget* group = shownWhile(s, s.dropShelfEnabled, this, &body);
  body->addWidget(divider(group));
  body->addWidget(toggle(s, s.dropShelfShakeToSummon, "Shake mouse during drag to summon",
                         "Quickly wiggle your mouse left and right while dragging any file or text to pop up the "
                         "shelf under your cursor.",
                         group));
  body->addWidget(captionRow(QStringLiteral("Shelf Spawn Location"),
                             picker(s, s.dropShelfPosition,
                                    {{QStringLiteral("followCursor"), QStringLiteral("Follow Cursor")},
                                     {QStringLiteral("topRight"), QStringLiteral("Top-Right Corner")}},
                                    140, group),
                             group));
  body->addWidget(divider(group));

  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  PlainSymbolButton::Look look;
  look.symbolSize = 11;
  look.symbolColor = SmoothTheme::accent();
  look.textSize = 11;
  look.spacing = 5;
  look.background = PlainSymbolButton::Background::subtlePill;
  look.padX = 10;
  look.padY = 6;
  // Created without symbol or text, because both depend on whether the shelf is open; refresh
  // fills them in.
  showHide_ = new PlainSymbolButton(QString(), QString(), look, group);
  showHide_->setObjectName(QStringLiteral("showHideShelf"));
  // Shown at its last place (or the top-right corner), whatever the spawn location says: that
  // applies to a shelf summoned by a shake.
  connect(showHide_, &QAbstractButton::clicked, this, [this] {
    // The shelf is asked at the time of the click, so one that was opened or closed by other means
    // is still toggled from its real state.
    if (shelf_.isVisible())
      shelf_.hideShelf();
    else
      shelf_.showShelf(std::nullopt);
  });
  actions->addWidget(showHide_);
  // The clear button starts from the same look, so sizes, padding and pill carry over; just the
  // colour and the spacing differ.
  look.symbolColor = SmoothTheme::red();
  look.symbolColor.setAlphaF(0.8f);
  look.spacing = 4;
  clear_ = new PlainSymbolButton(QStringLiteral("trash"), QString(), look, group);
  clear_->setObjectName(QStringLiteral("clearShelf"));
  connect(clear_, &QAbstractButton::clicked, this, [this] { shelf_.clearAll(); });
  actions->addWidget(clear_);
  actions->addStretch(1);
  count_ = text(QString(), 10, QFont::Bold, ThemedLabel::Style::secondary, group);
  count_->setObjectName(QStringLiteral("shelfItemCount"));
  actions->addWidget(count_);
  body->addLayout(actions);
  column->addWidget(group);

  // With this as the context object, Qt drops both connections when the tab is destroyed, so a
  // shelf that outlives it does not call into a dead widget.
  connect(&shelf_, &DropShelfStore::isVisibleChanged, this, [this] { refresh(); });
  connect(&shelf_, &DropShelfStore::itemsChanged, this, [this] { refresh(); });
  // The signals report later changes only; this call gives the buttons and the count their first
  // content.
  refresh();
}

// Reads the label itself, so the result is the text on display as of the last refresh.
QString DropShelfSubTab::countText() const {
  return count_->text();
}

void DropShelfSubTab::refresh() {
  if (shelf_.isVisible())
    showHide_->setContent(QStringLiteral("eye.slash.fill"), QStringLiteral("Hide Shelf"));
  else
    showHide_->setContent(QStringLiteral("eye.fill"), QStringLiteral("Show Drop Shelf Now"));
  const qsizetype count = shelf_.items().size();
  clear_->setContent(
      QStringLiteral("trash"),
      QStringLiteral("Clear (%1)").arg(counted(count, QStringLiteral("item"), QStringLiteral("items"))));
  // An empty shelf has nothing to clear, so the button is hidden, while the count stays visible at
  // zero.
  clear_->setVisible(count > 0);
  count_->setText(counted(count, QStringLiteral("Item"), QStringLiteral("Items")) +
                  QStringLiteral(" Stashed"));
}

}  // namespace corvane
