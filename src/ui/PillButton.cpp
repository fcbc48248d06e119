/*
 * Paints a capsule button by hand: the look picks fill, outline and text colour, and the metrics
 * give the sizes. sizeHint() and paintEvent() each measure the symbol and the text, with the same
 * font and symbol factor, so a change to one must be made in the other or the content no longer
 * fits. The fixed size policy makes a layout use exactly the hinted size.
 */
#include "ui/PillButton.h"

#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

// Room around the capsule for its glow.
constexpr int kGlow = 4;

}  // namespace

PillButton::PillButton(const QString& symbol, const QString& text, Look look, Metrics metrics,
                       QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look), metrics_(metrics) {
  setText(ActionText::literal(text));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setContent(const QString& symbol, const QString& text, Look look) {
  symbol_ = symbol;
  look_ = look;
  setText(ActionText::literal(text));
  updateGeometry();
  // setText() does nothing when the text is unchanged, so a new symbol or look alone shows only
  // because of this call.
  update();
}

QColor PillButton::foreground() const {
  switch (look_) {
    case Look::tinted:
      return SmoothTheme::accent();
    case Look::gradient:
      return Qt::white;
    case Look::material:
      return SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  }
  return Qt::white;
}

QSize PillButton::sizeHint() const {
  const QFontMetricsF fm(SmoothTheme::font(metrics_.textSize, metrics_.textWeight, metrics_.tracking));
  const qreal symbol = metrics_.symbolSize * 1.15;
  // With padX 10, symbolSize 10, spacing 5 and a text 40 wide this is 20 + 11.5 + 5 + 40 + 1 =
  // 77.5, rounded up to 78, and 86 with the glow on both sides. The mnemonic flag measures "&&" as
  // the single "&" that is drawn.
  const qreal w = metrics_.padX * 2 + symbol + metrics_.spacing + fm.size(Qt::TextShowMnemonic, text()).width() + 1;
  const qreal h = metrics_.padY * 2 + std::max(symbol, fm.height());
  return QSize(qCeil(w) + 2 * kGlow, qCeil(h) + 2 * kGlow);
}

void PillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF capsule = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
  QPainterPath path;
  path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  const bool dark = SmoothTheme::isDark(palette());
  QColor accent = SmoothTheme::accent();
  switch (look_) {
    case Look::tinted: {
      accent.setAlphaF(0.12);
      p.fillPath(path, accent);
      accent.setAlphaF(0.25);
      p.setPen(QPen(accent, 0.8));
      break;
    }
    case Look::gradient: {
      accent.setAlphaF(0.4);
      // The glow goes first, so that the capsule's fill covers its middle.
      SmoothTheme::paintShadow(p, path, accent, 6, {0, 2});
      p.fillPath(path, SmoothTheme::accentGradient(capsule));
      p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25), 0.8));
      break;
    }
    case Look::material: {
      p.fillPath(path, SmoothTheme::thinMaterial(dark));
      p.setPen(QPen(dark ? QColor::fromRgbF(1, 1, 1, 0.12) : QColor::fromRgbF(0, 0, 0, 0.1), 0.8));
      break;
    }
  }
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // Darkens fill and outline while pressed, but comes before the symbol and text, which keep their
  // full colour.
  if (isDown()) p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.08));

  const QColor fg = foreground();
  const QFont font = SmoothTheme::font(metrics_.textSize, metrics_.textWeight, metrics_.tracking);
  const QFontMetricsF fm(font);
  const qreal symbol = metrics_.symbolSize * 1.15;
  const qreal contentWidth = symbol + metrics_.spacing + fm.size(Qt::TextShowMnemonic, text()).width();
  // Centres symbol, gap and text as one block, then walks x from the symbol to the text.
  qreal x = capsule.center().x() - contentWidth / 2;
  SymbolIcons::paint(p, QRectF(x, capsule.center().y() - symbol / 2, symbol, symbol), symbol_, fg);
  x += symbol + metrics_.spacing;
  p.setFont(font);
  p.setPen(fg);
  p.drawText(QRectF(x, capsule.top(), capsule.right() - x, capsule.height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

}  // namespace corvane
