#pragma once

#include <QWidget>

namespace corvane {

class SymbolLabel;

// Where the cursor speed lies in the speed slider's range (0.1 … 10), as a short bar between a
// tortoise and a hare. A display only.
class CursorSpeedBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kMinimumSpeed = 0.1;
  static constexpr double kMaximumSpeed = 10.0;
  static constexpr double kMinimumFill = 6;
  static constexpr int kBarHeight = 5;

  explicit CursorSpeedBar(double speed, QWidget* parent = nullptr);

  void setSpeed(double speed);
  double speed() const { return speed_; }
  // The bar between the two symbols.
  QWidget* bar() const;

  // (speed − 0.1) ÷ 9.9, kept within 0 … 1 (a speed that is not a number gives 0).
  static double fraction(double speed);
  // The fill of a bar `width` wide: never narrower than 6, never wider than the bar.
  static double fillWidth(double speed, double width);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  class Bar;
  void applySymbolColor();

  double speed_;
  SymbolLabel* slow_;
  SymbolLabel* fast_;
  Bar* bar_;
};

}  // namespace corvane
