#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace corvane {

class ScrollChip;
class ScrollPhysicsSimulator;
class WaveformSparkline;

// The live read-out under the scroll studio's canvas: velocity and peak, the last coast, the
// distance and notches, a badge naming the motion, a sparkline of recent velocities, the
// modifier steering the wheel, and the switch between smooth and stepped simulation. It follows
// the simulator and writes only its stepped switch.
class ScrollTelemetryHUD : public QWidget {
  Q_OBJECT
 public:
  explicit ScrollTelemetryHUD(ScrollPhysicsSimulator& simulator, QWidget* parent = nullptr);

  // What the three boxes show: title, value, unit, unit colour and subtext.
  struct Metric {
    QString title;
    QString value;
    QString unit;
    QColor unitColor;
    QString subtext;
  };
  Metric metric(int index) const;
  QString stateLabel() const;
  QString stateCaption() const;
  QColor statusColor() const;
  // The badge dot's scale (1.25 while coasting).
  double dotScale() const;
  ScrollChip* modifierChip() const { return modifierChip_; }
  ScrollChip* steppedButton() const { return steppedButton_; }
  WaveformSparkline* sparkline() const { return sparkline_; }

 private:
  class MetricBox;
  class StateBadge;
  class WaveformStrip;
  void refresh();

  ScrollPhysicsSimulator& simulator_;
  QList<MetricBox*> boxes_;
  StateBadge* badge_;
  WaveformStrip* strip_;
  WaveformSparkline* sparkline_;
  ScrollChip* modifierChip_;
  ScrollChip* steppedButton_;
  std::optional<bool> shownStepped_;
};

}  // namespace corvane
