#pragma once

#include "model/SettingsSubsection.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace corvane {

class SettingsStore;

// The row of the four sub-tabs of the Settings tab at equal widths, with a gradient highlight that slides to
// the selected one. The selection is the store's (memory only, so other parts such as the
// tutorial may set it); a click selects, and the bar follows whoever sets it.
class GeneralSubsectionBar : public QWidget {
  Q_OBJECT
 public:
  explicit GeneralSubsectionBar(SettingsStore& settings, QWidget* parent = nullptr);

  QAbstractButton* button(SettingsSubsection subTab) const;
  QList<QAbstractButton*> buttons() const { return buttons_; }
  bool isSelected(SettingsSubsection subTab) const;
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
