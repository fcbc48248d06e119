/*
 * Holds a fixed list of feature cards and paints them as a vertical stack. The constructor fills
 * the list, including each card's colour, and height() and paint() both take the card size from
 * cardHeight(), so the reported height and the drawn stack agree. Within a card the symbol is
 * placed from the left and the badge from the right, and the title and subtitle get the width left
 * between them.
 */
#include "ui/panes/scroll/FeedCardsView.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvane {
namespace {

constexpr double kPad = 8, kCardSpacing = 6, kCardPadX = 10, kCardPadY = 6;

QFont titleFont() {
  return SmoothTheme::font(10, QFont::DemiBold);
}
QFont subtitleFont() {
  return SmoothTheme::font(8.5);
}
QFont badgeFont() {
  return SmoothTheme::font(8, QFont::Bold);
}
double cardHeight() {
  const double text = QFontMetricsF(titleFont()).height() + 1 + QFontMetricsF(subtitleFont()).height();
  // The content is the taller of the two text lines with 1 pt between them and the 12.65 pt
  // symbol, so small font metrics cannot make the symbol overrun the padding.
  return kCardPadY * 2 + std::max(text, 11 * 1.15);
}

}  // namespace

FeedCardsView::FeedCardsView() {
  // The colours are read from the theme here, once; paint() uses the stored values for symbol and
  // badge, while the text and card colours are looked up at each paint.
  feedItems_ = {
      // The smoother posts once per frame of the display the pointer is on, whatever its rate.
      {QStringLiteral("sparkles"), QStringLiteral("Refresh-Rate Adaptive Sync"),
       QStringLiteral("Lock sub-pixel scroll intervals to the display's refresh rate."),
       SmoothTheme::accent(), QStringLiteral("Active")},
      {QStringLiteral("waveform.path"), QStringLiteral("Ease-Out Deceleration Curve"),
       QStringLiteral("Cubic polynomial curve prevents abrupt stopping jolts."), SmoothTheme::cyan(),
       QStringLiteral("Calibrated")},
      {QStringLiteral("computermouse"), QStringLiteral("Linear 1:1 Raw Acceleration"),
       QStringLiteral("True hardware raw input bypasses the desktop's non-linear curve."),
       SmoothTheme::purple(), QStringLiteral("Hardware")},
      {QStringLiteral("hand.tap"), QStringLiteral("Gestures & Directional Chords"),
       QStringLiteral("Single-stroke $1 recognizer with glowing ink feedback."), SmoothTheme::green(),
       QStringLiteral("Ready")},
      {QStringLiteral("tray.and.arrow.down"), QStringLiteral("Magnetic Drop Shelf Pocket"),
       QStringLiteral("Shake cursor while dragging files to summon floating stash."),
       SmoothTheme::accentSecondary(), QStringLiteral("Standby")},
  };
}

double FeedCardsView::height() const {
  const double n = double(feedItems_.size());
  // Five cards give 16 + 5 card heights + 4 × 6. The lower bound keeps an empty list from
  // subtracting a gap.
  return kPad * 2 + n * cardHeight() + std::max(0.0, n - 1) * kCardSpacing;
}

void FeedCardsView::paint(QPainter& p, double width, bool dark) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double h = cardHeight();
  const double titleHeight = QFontMetricsF(titleFont()).height();
  const double subtitleHeight = QFontMetricsF(subtitleFont()).height();
  const QFontMetricsF badgeMetrics(badgeFont());
  double y = kPad;
  for (const Item& item : feedItems_) {
    const QRectF card(kPad, y, std::max(0.0, width - 2 * kPad), h);
    QPainterPath shape;
    shape.addRoundedRect(card, 6, 6);
    p.fillPath(shape, SmoothTheme::ultraThinMaterial(dark));
    QPainterPath edge;
    // Insetting by 0.3, half the pen width, keeps the whole outline inside the card; the radius
    // shrinks by the same 0.3 so the corners stay parallel.
    edge.addRoundedRect(card.adjusted(0.3, 0.3, -0.3, -0.3), 5.7, 5.7);
    p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.06), 0.6));

    double x = card.left() + kCardPadX;
    const double symbol = 11 * 1.15;
    // The symbol is centred in a slot 20 wide, (20 − 12.65) / 2 = 3.675 from its left edge.
    // Advancing by the slot and not by the symbol lines up the text of all cards.
    SymbolIcons::paint(p, QRectF(x + (20 - symbol) / 2, card.center().y() - symbol / 2, symbol, symbol),
                       item.symbol, item.color);
    x += 20 + 8;

    // The badge is measured before the title and subtitle are drawn because its left edge limits
    // their width. The additions leave 5 pt at each side of its text and 2 pt above and below.
    const double badgeWidth = badgeMetrics.horizontalAdvance(item.badge) + 10;
    const double badgeHeight = badgeMetrics.height() + 4;
    const QRectF badge(card.right() - kCardPadX - badgeWidth, card.center().y() - badgeHeight / 2, badgeWidth,
                       badgeHeight);
    QColor tint = item.color;
    tint.setAlphaF(0.14);
    QPainterPath capsule;
    capsule.addRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
    p.fillPath(capsule, tint);
    p.setFont(badgeFont());
    p.setPen(item.color);
    p.drawText(badge, Qt::AlignCenter, item.badge);

    // Stops 8 pt short of the badge. On a narrow card the badge can reach past x, and the bound
    // then leaves the text no width instead of a negative one.
    const double textWidth = std::max(0.0, badge.left() - 8 - x);
    // Centres the two lines and their 1 pt gap as one block, using the same sum as cardHeight().
    const double top = card.center().y() - (titleHeight + 1 + subtitleHeight) / 2;
    p.setFont(titleFont());
    p.setPen(SmoothTheme::primaryText(dark));
    p.drawText(QRectF(x, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, item.title);
    p.setFont(subtitleFont());
    p.setPen(SmoothTheme::secondaryText(dark));
    // The subtitle is shortened with an ellipsis to the measured width; the title is drawn as it
    // is and cut by its box.
    const QString subtitle =
        QFontMetricsF(subtitleFont()).elidedText(item.subtitle, Qt::ElideRight, textWidth);
    p.drawText(QRectF(x, top + titleHeight + 1, textWidth, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               subtitle);
    y += h + kCardSpacing;
  }
  p.restore();
}

}  // namespace corvane
