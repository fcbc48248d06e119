#pragma once

#include "model/SettingsTab.h"

#include <QList>
#include <QRectF>
#include <QWidget>

namespace corvane {

class SettingsStore;

// The segmented bar of the eight top tabs with a gradient indicator that slides to the
// selected one. The plugin hub has no button; while it shows, Settings is highlighted.
class SettingsTabBar : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsTabBar(SettingsStore& settings, QWidget* parent = nullptr);

  // The tab whose button is highlighted for a selection.
  static SettingsTab highlightedTab(SettingsTab selected);
  // The title on a tab's button.
  static QString title(SettingsTab tab);

  QList<SettingsTab> tabs() const;
  QWidget* button(SettingsTab tab) const;
  bool isHighlighted(SettingsTab tab) const;
  QRectF indicatorRect() const { return indicator_; }

  // Re-reads the selection and slides the indicator.
  void refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRectF targetRect() const;

  SettingsStore& settings_;
  QList<QWidget*> buttons_;
  QRectF indicator_;
  bool placed_ = false;
};

}  // namespace corvane
