/*
 * Keeps the latest samples and draws them as one line; ScrollTelemetryFormat::sparkline() turns
 * them into points for the widget's size at each paint.
 */
#include "ui/panes/scroll/WaveformSparkline.h"

#include "ui/SmoothTheme.h"
#include "ui/panes/scroll/ScrollTelemetryFormat.h"

#include <QPainter>

namespace corvane {

WaveformSparkline::WaveformSparkline(QWidget* parent) : QWidget(parent) {
  setFixedSize(80, 16);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WaveformSparkline::setSamples(const QList<double>& samples, bool isCoasting) {
  // Unchanged input costs no repaint.
  if (samples == samples_ && isCoasting == isCoasting_) return;
  samples_ = samples;
  isCoasting_ = isCoasting;
  update();
}

QColor WaveformSparkline::lineColor() const {
  if (isCoasting_) return SmoothTheme::accent();
  QColor color = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  // Scales the alpha the text colour already has: 0.6 would become 0.18.
  color.setAlphaF(color.alphaF() * 0.3);
  return color;
}

void WaveformSparkline::paintEvent(QPaintEvent*) {
  const QPolygonF line = ScrollTelemetryFormat::sparkline(
      int(samples_.size()), [this](int i) { return samples_[i]; }, QSizeF(size()));
  // Without points the widget stays blank.
  if (line.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(lineColor(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(line);
}

}  // namespace corvane
