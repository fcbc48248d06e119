#pragma once

#include "model/SmartSubTab.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace corvane {

class SettingsStore;

// The row of the five Smart sub-tabs at equal widths, with a gradient highlight that slides to
// the selected one. The selection is the store's (memory only, so other parts such as the
// tutorial may set it); a click selects, and the bar follows whoever sets it.
class SmartSubTabBar : public QWidget {
  Q_OBJECT
 public:
  explicit SmartSubTabBar(SettingsStore& settings, QWidget* parent = nullptr);

  QAbstractButton* button(SmartSubTab subTab) const;
  QList<QAbstractButton*> buttons() const { return buttons_; }
  bool isSelected(SmartSubTab subTab) const;
  QRectF highlightRect() const { return highlight_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  QRectF targetRect() const;

  SettingsStore& settings_;
  QList<QAbstractButton*> buttons_;
  QRectF highlight_;
  bool placed_ = false;
};

}  // namespace corvane
