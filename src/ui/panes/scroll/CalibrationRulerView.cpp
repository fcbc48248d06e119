/*
 * Paints the ruler straight onto the caller's painter: tick rows with distance labels down the
 * left, then a title and a wrapped hint to their right. Both methods work from the same padding
 * and row height, so the reported height matches the painted rows whatever the width. Nothing is
 * kept between calls.
 */
#include "ui/panes/scroll/CalibrationRulerView.h"

#include "ui/SmoothTheme.h"
#include "ui/panes/scroll/ScrollText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace corvane {
namespace {

constexpr double kPadX = 12, kPadY = 6, kColumnWidth = 80, kSpacing = 14;

}  // namespace

double CalibrationRulerView::height() {
  // 6 × 2 + 15 × 50 = 762. The title and hint are not counted, so they have to fit beside the
  // rows.
  return kPadY * 2 + kRows * kRowHeight;
}

void CalibrationRulerView::paint(QPainter& p, double width, bool dark) {
  p.save();
  const QColor accent = SmoothTheme::accent();
  QColor faint = SmoothTheme::secondaryText(dark);
  faint.setAlphaF(faint.alphaF() * 0.4);
  for (int i = 0; i < kRows; ++i) {
    const bool major = i % 2 == 0;
    const QFont font = SmoothTheme::font(8.5, major ? QFont::Bold : QFont::Medium, 0, true);
    const QFontMetricsF fm(font);
    const double top = kPadY + i * kRowHeight;
    // The tick is centred on its label's text line, not on the 50 pt row; since each row has the
    // same offset, neighbouring ticks stay about 50 apart.
    const double mid = top + fm.height() / 2;
    const double tick = major ? 18 : 10;
    p.fillRect(QRectF(kPadX, mid - 0.5, tick, 1), major ? accent : faint);
    p.setFont(font);
    p.setPen(major ? accent : SmoothTheme::secondaryText(dark));
    // The box ends at 92 for both tick lengths: 12 + 18 + 6 + 56 for a major row, 12 + 10 + 6 + 64
    // for a minor one.
    p.drawText(QRectF(kPadX + tick + 6, top, kColumnWidth - tick - 6, fm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, wholeNumberText(50.0 * i) + QStringLiteral(" px"));
  }
  const double x = kPadX + kColumnWidth + kSpacing;
  // The text starts at 106, so a canvas narrower than 118 would give a negative width; it becomes
  // zero instead.
  const double textWidth = std::max(0.0, width - kPadX - x);
  const QFont title = SmoothTheme::font(9.5, QFont::Bold);
  const QFont note = SmoothTheme::font(8.5);
  double y = kPadY + 12;
  p.setFont(title);
  p.setPen(SmoothTheme::primaryText(dark));
  const double titleHeight = QFontMetricsF(title).height();
  p.drawText(QRectF(x, y, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Sub-Pixel Tick Needle"));
  y += titleHeight + 4;
  p.setFont(note);
  p.setPen(SmoothTheme::secondaryText(dark));
  p.drawText(QRectF(x, y, textWidth, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Roll 1 notch to verify single-tick displacement. Test brake point resistance."));
  p.restore();
}

}  // namespace corvane
