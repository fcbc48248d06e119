#pragma once

#include "model/EventModifiers.h"

#include <QAbstractButton>
#include <QColor>

#include <array>

namespace corvane {

// One modifier-key toggle of a mapping row: the key's name ("Ctrl") in a 17 pt high rounded
// box, accent while on. It only reports clicks; the host decides and sets whether it is on.
class ModifierChip : public QAbstractButton {
  Q_OBJECT
 public:
  struct Colors {
    QColor glyph, fill, outline;
  };

  ModifierChip(const QString& name, bool isOn, QWidget* parent = nullptr);

  bool isOn() const { return on_; }
  void setOn(bool on);
  static Colors colors(bool on, bool dark);


 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_;
};

// The four chips of a mapping row, Ctrl Alt Shift Super (bits 2, 4, 1, 8), each asking to toggle
// its bit.
class ModifierChips : public QWidget {
  Q_OBJECT
 public:
  explicit ModifierChips(QWidget* parent = nullptr);
  // The width of the four chips side by side, for the column heading above them.
  static int naturalWidth();
  void setModifiers(EventModifiers modifiers);
  ModifierChip* chip(int index) const { return chips_[size_t(index)]; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void toggleRequested(corvane::EventModifiers bit);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::array<ModifierChip*, 4> chips_{};
};

// A fixed-width cell holding one control at the given alignment, for rows that line up with
// column headings.
QWidget* makeFixedCell(QWidget* content, int width, Qt::Alignment alignment, QWidget* parent);

}  // namespace corvane
