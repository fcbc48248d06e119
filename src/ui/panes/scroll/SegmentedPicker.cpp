/*
 * Draws the segments in equal widths and turns clicks and arrow keys into a choice. Both kinds of
 * input go through choose(), which moves the highlight and then emits currentIndexChangedByUser;
 * setCurrentIndex() moves it silently. segmentRect() serves painting and hit testing alike, so the
 * two cannot drift apart.
 */
#include "ui/panes/scroll/SegmentedPicker.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr qreal kInset = 2;
constexpr qreal kTextSize = 11;
constexpr qreal kSymbolSize = 10;

}  // namespace

SegmentedPicker::SegmentedPicker(QList<Segment> segments, int currentIndex, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)), current_(currentIndex) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Takes the index unchecked: one outside the list leaves no segment raised.
void SegmentedPicker::setCurrentIndex(int index) {
  if (index == current_) return;
  current_ = index;
  update();
}

QSize SegmentedPicker::sizeHint() const {
  const QFontMetricsF fm(SmoothTheme::font(kTextSize, QFont::Medium));
  qreal widest = 0;
  for (const Segment& s : segments_) widest = std::max(widest, fm.horizontalAdvance(s.title));
  // The symbol's box, a 4 px gap and 16 px of padding are added to the widest title, so each of
  // the equal segments fits its own. A 40 px title gives 71.5, and three segments ask for 214.5 +
  // 4 = 218.5, rounded up to 219.
  const qreal segment = widest + kSymbolSize * 1.15 + 4 + 16;
  return QSize(int(std::ceil(segment * segments_.size() + 2 * kInset)),
               int(std::ceil(fm.height() + 8 + 2 * kInset)));
}

QRectF SegmentedPicker::segmentRect(int index) const {
  const QRectF inner = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
  const qreal w = segments_.isEmpty() ? 0 : inner.width() / segments_.size();
  return QRectF(inner.left() + index * w, inner.top(), w, inner.height());
}

void SegmentedPicker::choose(int index) {
  // Left on the first segment asks for -1 and Right on the last for count(); both stop here, so
  // the keys do not wrap round.
  if (index < 0 || index >= count() || index == current_) return;
  // Set before the signal, so a slot that mirrors the choice back through setCurrentIndex() finds
  // nothing to do.
  current_ = index;
  update();
  emit currentIndexChangedByUser(index);
}

void SegmentedPicker::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  for (int i = 0; i < count(); ++i)
    if (segmentRect(i).contains(event->position())) choose(i);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left)
    choose(current_ - 1);
  else if (event->key() == Qt::Key_Right)
    choose(current_ + 1);
  else
    QWidget::keyPressEvent(event);
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  const QRectF bounds(rect());
  QPainterPath track;
  track.addRoundedRect(bounds, 7, 7);
  p.fillPath(track, dark ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor::fromRgbF(0, 0, 0, 0.06));
  const QFont font = SmoothTheme::font(kTextSize, QFont::Medium);
  const QFontMetricsF fm(font);
  for (int i = 0; i < count(); ++i) {
    const QRectF r = segmentRect(i);
    const bool selected = i == current_;
    if (selected) {
      QPainterPath thumb;
      thumb.addRoundedRect(r, 5, 5);
      SmoothTheme::paintShadow(p, thumb, QColor::fromRgbF(0, 0, 0, 0.12), 2, {0, 1});
      p.fillPath(thumb, dark ? QColor::fromRgbF(1, 1, 1, 0.2) : Qt::white);
    } else if (i > 0 && i - 1 != current_) {
      // A divider stands only between two segments that are not raised. With segment 1 chosen out
      // of four, only the one left of segment 3 is drawn.
      p.fillRect(QRectF(r.left() - 0.5, r.top() + 4, 1, r.height() - 8),
                 dark ? QColor::fromRgbF(1, 1, 1, 0.12) : QColor::fromRgbF(0, 0, 0, 0.1));
    }
    const QColor fg = selected ? SmoothTheme::primaryText(dark) : SmoothTheme::secondaryText(dark);
    const qreal symbol = kSymbolSize * 1.15;
    // The 8 covers the 4 px gap after the symbol and 2 px at each side, so a title cut to this
    // width stays within its segment.
    const QString title =
        fm.elidedText(segments_[i].title, Qt::ElideRight, std::max<qreal>(0, r.width() - symbol - 8));
    const qreal content = symbol + 4 + fm.horizontalAdvance(title);
    qreal x = r.center().x() - content / 2;
    SymbolIcons::paint(p, QRectF(x, r.center().y() - symbol / 2, symbol, symbol), segments_[i].symbol, fg);
    x += symbol + 4;
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QRectF(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
  }
}

}  // namespace corvane
