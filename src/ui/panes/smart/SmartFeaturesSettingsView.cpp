/*
 * Builds the Smart pane once as a fixed frame of notices, sub-tab bar and scroll area, then swaps
 * a single body widget in and out of the scroll column. The selection lives in the settings store:
 * a change to it leads to showSubTab, which drops the old body, has makeBody create the new one
 * and scrolls back to the top. A body lasts only until another sub-tab is chosen, so whatever must
 * survive a switch has to be kept in the stores.
 */
#include "ui/panes/smart/SmartFeaturesSettingsView.h"

#include "model/SettingsStore.h"
#include "ui/MenuBarDivider.h"
#include "ui/PremiumSection.h"
#include "ui/SettingBinding.h"
#include "ui/panes/smart/DropShelfSubTab.h"
#include "ui/panes/smart/GestureSettingsView.h"
#include "ui/panes/smart/RadialMenuSubTab.h"
#include "ui/panes/smart/ScrubbingSubTab.h"
#include "ui/panes/smart/SmartSubTabBar.h"
#include "ui/panes/smart/WindowSnappingSubTab.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

// Gestures needs no title here, because makeBody returns its view before a section is built.
QString SmartFeaturesSettingsView::sectionTitle(SmartSubTab subTab) {
  switch (subTab) {
    case SmartSubTab::windows:
      return QStringLiteral("Radial Window Manager & Smart Snapping");
    case SmartSubTab::radialMenu:
      return QStringLiteral("Radial Quick Action Menu");
    case SmartSubTab::gestures:
      return {};
    case SmartSubTab::dropShelf:
      return QStringLiteral("Magnetic Drop Shelf (Cursor Drag & Drop Stash)");
    case SmartSubTab::scrubbing:
      return QStringLiteral("Semantic Element Scrubbing (Context-Aware Wheel Actions)");
  }
  return {};
}

SmartFeaturesSettingsView::SmartFeaturesSettingsView(SettingsStore& settings, DropShelfStore& shelf,
                                                     const Clock& clock, QWidget* parent)
    : QWidget(parent), settings_(settings), shelf_(shelf), clock_(clock) {
  setObjectName(QStringLiteral("smartFeaturesSettingsView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  notices_ = new QVBoxLayout;
  notices_->setContentsMargins(0, 0, 0, 0);
  notices_->setSpacing(6);
  outer->addLayout(notices_);

  auto* barRow = new QVBoxLayout;
  barRow->setContentsMargins(18, 12, 18, 8);
  bar_ = new SmartSubTabBar(settings_, this);
  barRow->addWidget(bar_);
  outer->addLayout(barRow);
  outer->addWidget(new MenuBarDivider(0.2, this));

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("smartFeaturesScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  // A bar shows only when the body is taller than the window, so every control stays reachable.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(scroll_);
  content->setObjectName(QStringLiteral("smartFeaturesContent"));
  content->setAutoFillBackground(false);
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(18, 14, 18, 28);
  column_->setSpacing(16);
  // The stretch stays last, since showSubTab inserts bodies at index 0, and it takes the spare
  // height so that a short body sits at the top.
  column_->addStretch(1);
  scroll_->setWidget(content);
  outer->addWidget(scroll_, 1);

  // Connected last because showSubTab uses column_ and scroll_, which have to be set by then.
  followSetting(settings_, SettingKey::selectedSmartSubTab, this, [this] { showSubTab(); });
}

void SmartFeaturesSettingsView::addNotice(QWidget* notice) {
  // The margins stay at zero until the first notice arrives, so an empty notice area takes no
  // height. Later calls set the same values again.
  notices_->setContentsMargins(18, 12, 18, 0);
  notice->setParent(this);
  notices_->addWidget(notice);
}

void SmartFeaturesSettingsView::showSubTab() {
  const SmartSubTab selected = settings_.selectedSmartSubTab();
  // The body_ test lets the first call through: shown_ starts as windows, so comparing the
  // selection alone would build nothing when windows is the stored choice.
  if (body_ && selected == shown_) return;
  if (body_) {
    column_->removeWidget(body_);
    body_->hide();
    // Removal and hiding act at once, while deletion waits for the event loop, so code still
    // running inside one of the old body's widgets can finish.
    body_->deleteLater();
  }
  shown_ = selected;
  body_ = makeBody(selected, column_->parentWidget());
  column_->insertWidget(0, body_);
  // Laid out now, rows and scroll area together, so the new body is never drawn or measured
  // squeezed into the old one's height while the layout requests wait in the queue.
  if (isVisible()) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  scroll_->verticalScrollBar()->setValue(0);
}

QWidget* SmartFeaturesSettingsView::makeBody(SmartSubTab subTab, QWidget* parent) {
  // Stays null until a case fills it; a new sub-tab needs a case here, or the section below would
  // be given a null widget.
  QWidget* content = nullptr;
  switch (subTab) {
    case SmartSubTab::windows:
      content = new WindowSnappingSubTab(settings_);
      break;
    case SmartSubTab::radialMenu:
      content = new RadialMenuSubTab(settings_);
      break;
    case SmartSubTab::gestures:
      // The gestures body brings its own card.
      return new GestureSettingsView(settings_, clock_, parent);
    case SmartSubTab::dropShelf:
      content = new DropShelfSubTab(settings_, shelf_);
      break;
    case SmartSubTab::scrubbing:
      content = new ScrubbingSubTab(settings_);
      break;
  }
  auto* section = new PremiumSection(sectionTitle(subTab), systemImage(subTab), parent);
  section->addWidget(content);
  return section;
}

}  // namespace corvane
