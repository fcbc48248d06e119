#pragma once

#include <QAbstractButton>
#include <QColor>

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

}  // namespace corvane
