/*
 * Holds a fixed sample of source code and paints it as numbered, coloured lines. The constructor
 * turns the literal table into numbered lines once; height() and paint() then walk that list with
 * the same line height and spacing, so the reported height fits what is drawn. Lines keep a colour
 * role instead of a colour, and the role is resolved at each paint for the light or dark
 * appearance.
 */
#include "ui/panes/scroll/CodeDocumentView.h"

#include "ui/SmoothTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace corvane {
namespace {

constexpr double kDocPadX = 10, kDocPadY = 8, kDocLineSpacing = 3, kDocNumberWidth = 22, kDocGap = 10;

QFont numberFont() {
  return SmoothTheme::font(9, QFont::Normal, 0, true);
}
QFont textFont() {
  return SmoothTheme::font(9.5, QFont::Normal, 0, true);
}
double lineHeight() {
  // The number and the text use different sizes, so the taller font sets the row and neither is
  // cut.
  return std::max(QFontMetricsF(numberFont()).height(), QFontMetricsF(textFont()).height());
}

QColor colorOf(CodeDocumentView::LineColor color, bool dark) {
  using C = CodeDocumentView::LineColor;
  switch (color) {
    // Leaves the switch for the return below, which also catches a value outside the enumeration.
    case C::primary:
      break;
    case C::secondary:
      return SmoothTheme::secondaryText(dark);
    case C::purple:
      return dark ? QColor(191, 90, 242) : QColor(175, 82, 222);
    case C::cyan:
      return dark ? QColor(100, 210, 255) : QColor(50, 173, 230);
    case C::orange:
      return SmoothTheme::orange();
  }
  return SmoothTheme::primaryText(dark);
}

}  // namespace

CodeDocumentView::CodeDocumentView() {
  using C = LineColor;
  const struct {
    const char* text;
    LineColor color;
  } rows[] = {
      {"// Corvane Core Momentum Engine v2.4", C::secondary},
      {"import CoreGraphics", C::purple},
      {"import QuartzCore", C::purple},
      {"", C::primary},
      {"final class ScrollPhysicsEngine {", C::cyan},
      {"    var duration: Double = 26.0  // Frames", C::primary},
      {"    var brakePoint: Double = 0.40 // Deceleration kick", C::primary},
      {"    var currentVelocity: Double = 0.0", C::primary},
      {"", C::primary},
      {"    func step(frame: Int, total: Int) -> Double {", C::cyan},
      {"        let t = Double(frame) / Double(total)", C::primary},
      {"        let adjusted = t / brakePoint", C::primary},
      {"        return 1.0 - pow(1.0 - min(adjusted, 1.0), 3.0)", C::orange},
      {"    }", C::primary},
      {"", C::primary},
      {"    // Subpixel interpolation pipeline for 120Hz displays", C::secondary},
      {"    func postSmoothFrame(delta: Double, phase: Int) {", C::cyan},
      {"        guard delta != 0 else { return }", C::purple},
      {"        EventDispatcher.shared.post(delta: delta)", C::primary},
      {"    }", C::primary},
      {"}", C::cyan},
      {"// End of pipeline stream", C::secondary},
      {"", C::primary},
      {"struct VelocityTelemetry {", C::cyan},
      {"    var peakHz: Double = 1000.0", C::primary},
      {"    var jitterCompensation: Bool = true", C::purple},
      {"}", C::cyan},
  };
  int number = 0;
  // Numbering starts at 1 and counts the blank rows too, as an editor would: the class line after
  // the first blank row is number 5.
  for (const auto& row : rows) codeLines_.push_back(Line{++number, QString::fromUtf8(row.text), row.color});
}

double CodeDocumentView::height() const {
  const double n = double(codeLines_.size());
  // There is one gap fewer than there are lines: 27 lines give 16 + 27 line heights + 26 × 3. The
  // lower bound keeps an empty list from subtracting a gap.
  return kDocPadY * 2 + n * lineHeight() + std::max(0.0, n - 1) * kDocLineSpacing;
}

void CodeDocumentView::paint(QPainter& p, double width, bool dark) const {
  p.save();
  const double h = lineHeight();
  QColor numberColor = SmoothTheme::secondaryText(dark);
  // Scales the theme colour's own alpha, so a secondary colour that is already translucent becomes
  // fainter still.
  numberColor.setAlphaF(numberColor.alphaF() * 0.4);
  // 10 + 22 + 10 = 42: the code starts at the same x on each line, however many digits the number
  // has.
  const double textX = kDocPadX + kDocNumberWidth + kDocGap;
  double y = kDocPadY;
  for (const Line& line : codeLines_) {
    p.setFont(numberFont());
    p.setPen(numberColor);
    // Number and text share the row's bottom edge, which keeps the smaller number close to the
    // baseline of the code beside it.
    p.drawText(QRectF(kDocPadX, y, kDocNumberWidth, h), Qt::AlignRight | Qt::AlignBottom,
               QString::number(line.number));
    p.setFont(textFont());
    p.setPen(colorOf(line.color, dark));
    // One line each: what does not fit is cut.
    p.drawText(QRectF(textX, y, std::max(0.0, width - kDocPadX - textX), h), Qt::AlignLeft | Qt::AlignBottom,
               line.text);
    y += h + kDocLineSpacing;
  }
  p.restore();
}

}  // namespace corvane
