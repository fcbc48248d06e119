#pragma once

#include "ui/PopupMenuButton.h"

#include <QList>
#include <QString>

namespace corvane {

// A pop-up picker of fixed entries, each a stored value (its tag) and the label shown for it. The
// face shows the label of the entry whose tag equals the value; a value that matches no entry
// shows an empty face and is never rewritten by the picker. The menu marks the current entry.
// The value belongs to the caller: setValue() mirrors it (no signal); choosing another entry emits
// valueChangedByUser with its tag.
class SettingsPicker : public PopupMenuButton {
  Q_OBJECT
 public:
  struct Entry {
    QString tag;
    QString label;
  };

  explicit SettingsPicker(QList<Entry> entries, const QString& value = {}, QWidget* parent = nullptr);

  const QList<Entry>& entries() const { return entries_; }
  QString value() const { return value_; }
  void setValue(const QString& value);
  // The index of the entry the value selects, or -1.
  int currentIndex() const;
  // Choosing the entry already shown emits too: for a face that shows a suggestion until the
  // user confirms it.
  void setChoosingShownEntryEmits(bool emits) { choosingShownEmits_ = emits; }

 signals:
  void valueChangedByUser(const QString& tag);

 private:
  void buildMenu(QMenu& menu);

  QList<Entry> entries_;
  QString value_;
  bool choosingShownEmits_ = false;
};

}  // namespace corvane
