#pragma once

#include "model/AppException.h"
#include "ui/panes/PaneBinding.h"
#include "ui/panes/SettingsPanes.h"
#include "ui/panes/exceptions/InspectorTab.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace corvane {

class PlainSymbolButton;
class ThemedLabel;

// The editor of one per-app exception, shown by the exceptions pane below its list: the
// application's icon and names, Export Plugin, Reset to Global (while anything is overridden) and
// close, then one tab per override category. Every edit goes through `exception`, which writes the
// whole exception back; global settings are only read. Opening it, or switching its tabs, writes
// nothing.
class ExceptionInspector : public QWidget {
  Q_OBJECT
 public:
  ExceptionInspector(const SettingsPaneServices& services, const Workspace& workspace,
                     PaneBinding<AppException> exception, std::function<void()> onClose,
                     QWidget* parent = nullptr);

  InspectorTab selectedTab() const { return selected_; }
  void selectTab(InspectorTab tab);
  QAbstractButton* tabButton(InspectorTab tab) const { return tabButtons_[size_t(tab)]; }
  // The body of the selected tab (built when the tab is first shown).
  QWidget* currentBody() const { return bodies_[size_t(selected_)]; }

  QAbstractButton* exportButton() const;
  QAbstractButton* resetButton() const;
  QAbstractButton* closeButton() const;
  QString appNameText() const;
  QString bundleIdentifierText() const;
  // Whether the header shows the application's own icon (else the "app.fill" symbol).
  bool showsApplicationIcon() const;

  // Sets every override of the exception to inherit, in one write; id and names stay.
  void resetToGlobal();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class TabButton;

  QWidget* makeBody(InspectorTab tab);
  // Runs change (which may swap or rewrite the shown body) and cross-fades from the body as it
  // looked before to the body after, with the snappy spring.
  void crossFadeBody(const std::function<void()>& change);
  void showTab(InspectorTab tab);
  void refresh();

  SettingsPaneServices services_;
  PaneBinding<AppException> exception_;
  std::function<void()> onClose_;
  InspectorTab selected_ = InspectorTab::scroll;
  QLabel* icon_;
  QWidget* placeholderIcon_;
  ThemedLabel* name_;
  ThemedLabel* bundle_;
  PlainSymbolButton* export_;
  QAbstractButton* reset_;
  PlainSymbolButton* close_;
  std::array<QAbstractButton*, 5> tabButtons_{};
  std::array<QWidget*, 5> bodies_{};
  QVBoxLayout* bodyHost_;
  // The picture of the previous body while it fades out.
  QPointer<QWidget> fadingBody_;
};

}  // namespace corvane
