#pragma once

#include "model/SmartSubTab.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace corvane {

class Clock;
class DropShelfStore;
class SettingsStore;
class SmartSubTabBar;

// The Smart tab: a place for notices at the top, the bar of its five sub-tabs, and below it the
// selected sub-tab's body in a scroll area. The selection is the store's and the body follows it,
// built afresh each time so it shows what the store holds now.
class SmartFeaturesSettingsView : public QWidget {
  Q_OBJECT
 public:
  SmartFeaturesSettingsView(SettingsStore& settings, DropShelfStore& shelf, const Clock& clock,
                            QWidget* parent = nullptr);

  // Shows a one-line notice above the sub-tabs (for example which windows are out of reach).
  void addNotice(QWidget* notice);

  SmartSubTabBar* subTabBar() const { return bar_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The body of the selected sub-tab.
  QWidget* body() const { return body_; }
  SmartSubTab shownSubTab() const { return shown_; }

  // The section titles of the bodies that sit in a card.
  static QString sectionTitle(SmartSubTab subTab);

 private:
  void showSubTab();
  QWidget* makeBody(SmartSubTab subTab, QWidget* parent);

  SettingsStore& settings_;
  DropShelfStore& shelf_;
  const Clock& clock_;
  QVBoxLayout* notices_;
  SmartSubTabBar* bar_;
  QScrollArea* scroll_;
  QVBoxLayout* column_;
  QWidget* body_ = nullptr;
  SmartSubTab shown_ = SmartSubTab::windows;
};

}  // namespace corvane
