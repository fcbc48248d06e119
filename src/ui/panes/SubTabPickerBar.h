#pragma once

#include "model/SettingKey.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace corvane {

class SettingsStore;

// A row of sub-tabs at equal widths, with a gradient highlight that slides to the selected one.
// The selection is a setting of the store (memory only, so other parts such as the tutorial may
// set it); a click selects, and the bar follows whoever sets it.
class SubTabPickerBar : public QWidget {
  Q_OBJECT
 public:
  struct Entry {
    QString title;
    QString symbol;
    QString objectName;
  };

  SubTabPickerBar(SettingsStore& settings, SettingKey key, QList<Entry> entries, std::function<int()> selected,
                  std::function<void(int)> select, QWidget* parent = nullptr);

  QAbstractButton* buttonAt(int index) const { return buttons_.value(index); }
  QList<QAbstractButton*> buttons() const { return buttons_; }
  bool isSelectedAt(int index) const { return selected_() == index; }
  QRectF highlightRect() const { return highlight_; }
  const QList<Entry>& entries() const { return entries_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  QRectF targetRect() const;

  QList<Entry> entries_;
  std::function<int()> selected_;
  QList<QAbstractButton*> buttons_;
  QRectF highlight_;
  bool placed_ = false;
};

}  // namespace corvane
