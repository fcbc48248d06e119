#pragma once

#include "ui/SettingsFixture.h"
#include "ui/panes/smart/SmartFeaturesSettingsView.h"

#include <QApplication>
#include <QStringList>

#include <memory>
#include <vector>

namespace corvane::test {

// Radial slices with distinct ids, labels "Slice 1" …, a copy action and a colour.
inline std::vector<RadialMenuItem> slices(int count) {
  std::vector<RadialMenuItem> list;
  for (int i = 0; i < count; ++i) {
    RadialMenuItem item;
    item.id = QUuid::createUuid();
    item.label = QStringLiteral("Slice %1").arg(i + 1);
    item.systemImage = QStringLiteral("star");
    item.action = ButtonAction::systemAction(SystemAction::copy);
    item.colorHex = QStringLiteral("#FF8800");
    list.push_back(item);
  }
  return list;
}

// The Smart tab on the simulated desktop with in-memory settings and a recorded shelf window.
class SmartFixture : public SettingsFixture {
 protected:
  std::unique_ptr<SmartFeaturesSettingsView> makePane(QSize size = {700, 900}) {
    auto pane = std::make_unique<SmartFeaturesSettingsView>(store, shelf, platform.clock());
    pane->resize(size);
    pane->show();
    QApplication::processEvents();
    return pane;
  }
  // Shows a sub-tab and lets removed bodies go.
  void select(SmartSubTab subTab) {
    store.selectedSmartSubTab.set(subTab);
    settle();
  }
  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <typename T>
  T* find(QWidget* pane, const QString& name) {
    return pane->findChild<T*>(name);
  }
  // Every key written to the defaults from now on.
  void recordWrites() {
    written.clear();
    defaults.setWriteObserver([this](const QString& key) { written << key; });
  }
  QStringList written;
};

}  // namespace corvane::test
