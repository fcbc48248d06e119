#pragma once

#include "model/EventModifiers.h"

#include <QAbstractButton>
#include <QColor>

#include <array>

namespace corvane {

// One modifier-key toggle of a mapping row: the glyph in a 17 × 17 pt rounded square, accent
// while on. It only reports clicks; the host decides and sets whether it is on.
class ModifierChip : public QAbstractButton {
  Q_OBJECT
 public:
  struct Colors {
    QColor glyph, fill, outline;
  };

  ModifierChip(const QString& glyph, bool isOn, QWidget* parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);
  static Colors colors(bool on, bool dark);

  QSize sizeHint() const override { return {17, 17}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_;
};

// The four chips of a mapping row, ⇧ ⌃ ⌥ ⌘ (bits 1, 2, 4, 8), each asking to toggle its bit.
class ModifierChips : public QWidget {
  Q_OBJECT
 public:
  explicit ModifierChips(int width, QWidget* parent = nullptr);
  void setModifiers(EventModifiers modifiers);
  ModifierChip* chip(int index) const { return chips_[size_t(index)]; }

 signals:
  void toggleRequested(corvane::EventModifiers bit);

 private:
  std::array<ModifierChip*, 4> chips_{};
};

// A fixed-width cell holding one control at the given alignment, for rows that line up with
// column headings.
QWidget* makeFixedCell(QWidget* content, int width, Qt::Alignment alignment, QWidget* parent);

}  // namespace corvane
