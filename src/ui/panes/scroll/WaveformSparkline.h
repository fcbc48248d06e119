#pragma once

#include <QList>
#include <QWidget>

namespace corvane {

// A line through the recent velocity samples, scaled to the largest, with no fill or axis.
class WaveformSparkline : public QWidget {
  Q_OBJECT
 public:
  explicit WaveformSparkline(QWidget* parent = nullptr);

  void setSamples(const QList<double>& samples, bool isCoasting);
  const QList<double>& samples() const { return samples_; }
  bool isCoasting() const { return isCoasting_; }
  QColor lineColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<double> samples_;
  bool isCoasting_ = false;
};

}  // namespace corvane
