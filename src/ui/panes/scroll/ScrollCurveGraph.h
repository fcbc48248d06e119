#pragma once

#include "platform/MainScheduler.h"

#include <QWidget>

namespace corvane {

class ScrollChip;
class ThemedLabel;

// The card at the top of the Scroll tab: the deceleration curve that the current duration and
// brake point give a wheel burst, a particle riding along it once whenever the card appears or the
// curve changes, three metric badges and axis captions. It only draws the values it is given.
class ScrollCurveGraph : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kParticleInterval = 0.02;
  static constexpr double kParticleStep = 0.015;
  static constexpr int kPlotHeight = 85;

  ScrollCurveGraph(MainScheduler& scheduler, double duration, double brakePoint, double speed,
                   double acceleration, QWidget* parent = nullptr);
  ~ScrollCurveGraph() override;

  // New values redraw the card; a new duration, brake point or speed (not acceleration) draws
  // the stroke again from the left.
  void setValues(double duration, double brakePoint, double speed, double acceleration);

  double duration() const { return duration_; }
  double brakePoint() const { return brakePoint_; }
  double speed() const { return speed_; }
  double acceleration() const { return acceleration_; }
  // How much of the curve's stroke is drawn (0 … 1) and where the particle rides (0 … 1).
  double animationProgress() const { return animationProgress_; }
  double particleProgress() const { return particleProgress_; }
  bool isParticleRunning() const { return particleTask_ != 0; }
  // Times the stroke was drawn again from the left.
  int strokeRestarts() const { return strokeRestarts_; }

  QStringList badgeTexts() const;
  QStringList captionTexts() const;
  QWidget* plot() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class Plot;
  void refreshTexts();
  void animateReset();
  void startParticleAnimation();
  void stopParticleAnimation();

  MainScheduler& scheduler_;
  double duration_;
  double brakePoint_;
  double speed_;
  double acceleration_;
  double animationProgress_ = 0;
  double particleProgress_ = 0;
  MainScheduler::TaskId particleTask_ = 0;
  int strokeRestarts_ = 0;
  ScrollChip* brakeBadge_;
  ScrollChip* coastBadge_;
  ScrollChip* gainBadge_;
  ThemedLabel* completeCaption_;
  QList<ThemedLabel*> captions_;
  Plot* plot_;
};

}  // namespace corvane
