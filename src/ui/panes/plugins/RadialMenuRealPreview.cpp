/*
 * Draws a radial menu's slices as a ring with symbols and labels, above an info line for the slice
 * under the pointer. The constructor fits the labels once, then creates the dial, a child that
 * reads the preview's slices, radii, labels and hovered index. The dial sends pointer positions to
 * hover(), which turns them into a slice index and, on a change, repaints the dial and refreshes
 * the info line. Slice 0 starts at the top and the rest follow clockwise; painting, label placing
 * and hit testing must agree on this.
 */
#include "ui/panes/plugins/RadialMenuRealPreview.h"

#include "ui/AdaptiveControlBackground.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/InstallPluginSheetText.h"
#include "ui/panes/plugins/PluginHubWidgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

constexpr qreal kPi = std::numbers::pi;
// Room around the ring for the hovered slice, which is drawn 1.04 times larger: with radius 100 it
// reaches 104 of the 110 available. The dial's size, fitLabels() and sliceAt() all derive the
// centre from this margin.
constexpr qreal kHoverMargin = 10;
// Space kept between two labels side by side.
constexpr qreal kLabelGap = 2;
// The symbol above a label at rest, and the space between them.
constexpr qreal kSymbolSide = 16 * 1.15;
constexpr qreal kSymbolGap = 3;

QFont labelFont() {
  return SmoothTheme::font(9.5, QFont::DemiBold);
}

// The two-line form of `text` whose wider line is narrowest (empty when it has one word).
QStringList wrappedInTwo(const QString& text, const QFontMetricsF& fm) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList best;
  qreal bestWidth = 0;
  // Tries each gap between words. Words 30, 20 and 10 wide with spaces of 5 give 35 when cut after
  // the first and 55 after the second, so the first cut wins; on a tie the earlier one stays.
  for (qsizetype cut = 1; cut < words.size(); ++cut) {
    const QStringList lines{words.mid(0, cut).join(QLatin1Char(' ')), words.mid(cut).join(QLatin1Char(' '))};
    const qreal width = std::max(fm.horizontalAdvance(lines[0]), fm.horizontalAdvance(lines[1]));
    if (best.isEmpty() || width < bestWidth) {
      best = lines;
      bestWidth = width;
    }
  }
  return best;
}

QColor white(qreal alpha) {
  return SmoothTheme::withAlpha(Qt::white, alpha);
}

// The ring sector from start to end (radians, clockwise on screen) between the two radii.
QPainterPath sector(QPointF centre, qreal start, qreal end, qreal inner, qreal outer) {
  auto degrees = [](qreal radians) { return -radians * 180 / kPi; };  // Qt's angles run counter-clockwise
  QPainterPath path;
  const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
  const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
  path.arcMoveTo(outerBox, degrees(start));
  path.arcTo(outerBox, degrees(start), degrees(end) - degrees(start));
  // Sweeps back from end to start. arcTo() links the two arcs with a straight edge, and
  // closeSubpath() adds the opposite one.
  path.arcTo(innerBox, degrees(end), degrees(start) - degrees(end));
  path.closeSubpath();
  return path;
}

}  // namespace

// The dial square: the ring, its slices and the pointer tracking.
class RadialPreviewDial : public QWidget, public PaintedParts {
 public:
  // The owner's radius must be set before this runs, because the fixed size is computed from it.
  explicit RadialPreviewDial(RadialMenuRealPreview* owner) : QWidget(owner), owner_(owner) {
    const int side = int(std::ceil(2 * owner_->radius_ + 2 * kHoverMargin));
    setFixedSize(side, side);
    // Without tracking, move events arrive only while a mouse button is held.
    setMouseTracking(true);
    setObjectName(QStringLiteral("radialPreviewDial"));
  }

 protected:
  // Boxes in the dial's coordinates at rest; the shift of a hovered label is not included.
  QList<QRectF> paintedLabels() const override {
    QList<QRectF> boxes;
    for (const RadialMenuRealPreview::SliceLabel& label : owner_->labels_)
      if (!label.lines.isEmpty()) boxes << label.box;
    return boxes;
  }

  void mouseMoveEvent(QMouseEvent* event) override { owner_->hover(event->position()); }
  void leaveEvent(QEvent*) override { owner_->hover(std::nullopt); }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = owner_->radius_;
    const qreal inner = owner_->inner_;
    const QPointF c(width() / 2.0, height() / 2.0);
    const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, QColor::fromRgbF(0.1f, 0.16f, 0.28f, 0.6f));
    fill.setColorAt(1, QColor::fromRgbF(0.06f, 0.1f, 0.18f, 0.6f));
    p.setPen(QPen(white(0.18), 1));
    p.setBrush(fill);
    p.drawEllipse(disc);

    const int n = int(owner_->slices_.size());
    // n is at least 1, since the constructor creates no dial for an empty list.
    const qreal step = 2 * kPi / n;
    // The hovered slice last, so its lift and glow lie over its neighbours.
    std::vector<int> order;
    // An empty hovered_ is unequal to every i, so with nothing hovered all slices are added here.
    for (int i = 0; i < n; ++i)
      if (owner_->hovered_ != i) order.push_back(i);
    if (owner_->hovered_) order.push_back(*owner_->hovered_);
    for (int i : order) {
      const bool hot = owner_->hovered_ == i;
      const qreal start = RadialMenuRealPreview::sliceStart(i, n);
      QPainterPath path = sector(c, start, start + step, inner, r);
      if (hot) {
        QTransform lift;
        // Qt applies these calls to the path last to first: the centre goes to the origin, the
        // path is scaled, then moved back. Scaling alone would push the slice away from the dial's
        // corner.
        lift.translate(c.x(), c.y());
        lift.scale(1.04, 1.04);
        lift.translate(-c.x(), -c.y());
        path = lift.map(path);
        SmoothTheme::paintShadow(p, path, white(0.25), 8, QPointF());
        QLinearGradient g(path.boundingRect().topLeft(), path.boundingRect().bottomRight());
        g.setColorAt(0, white(0.3));
        g.setColorAt(1, white(0.15));
        p.setBrush(g);
        p.setPen(QPen(white(0.6), 1.5));
      } else {
        p.setBrush(white(0.08));
        p.setPen(QPen(white(0.14), 0.75));
      }
      p.drawPath(path);
    }

    p.setPen(QPen(white(0.2), 1));
    p.setBrush(white(0.12));
    p.drawEllipse(c, inner, inner);
    const qreal hub = 13 * 1.15;
    SymbolIcons::paint(p, QRectF(c.x() - hub / 2, c.y() - hub / 2, hub, hub), QStringLiteral("circle.grid.cross.fill"),
                       white(0.45));
    p.setBrush(Qt::NoBrush);
    // The rim is stroked again because the slices have been painted over it.
    p.setPen(QPen(white(0.18), 1));
    p.drawEllipse(disc);

    // Labels get their own pass after all slices, so that no fill or glow of a slice covers a
    // neighbour's text.
    const QFont font = labelFont();
    const qreal lineHeight = QFontMetricsF(font).height();
    for (int i = 0; i < n; ++i) {
      const bool hot = owner_->hovered_ == i;
      const PluginRadialSlice& slice = owner_->slices_[size_t(i)];
      const RadialMenuRealPreview::SliceLabel& label = owner_->labels_[size_t(i)];
      // The hovered slice's symbol and label move outwards a little, its symbol grows.
      const QPointF shift =
          hot ? (c + RadialMenuRealPreview::labelOffset(i, n, r, inner) - c) * 0.06 : QPointF();
      // The offset is measured from the centre, so 6 percent of it points outwards. Radius 100 and
      // inner radius 40 put the label at 71.2, which moves it by about 4.3.
      const QRectF textBox = label.box.translated(shift);
      const qreal symbol = hot ? 18 * 1.15 : kSymbolSide;
      // The symbol's lower edge stays kSymbolGap above the text, so a larger hovered symbol grows
      // upwards and does not touch the label.
      const QRectF symbolBox(textBox.center().x() - symbol / 2, textBox.top() - kSymbolGap - symbol, symbol,
                             symbol);
      if (hot) {
        QPainterPath glow;
        glow.addEllipse(symbolBox);
        SmoothTheme::paintShadow(p, glow, white(0.4), 4, QPointF());
      }
      SymbolIcons::paint(p, symbolBox, slice.systemImage, hot ? Qt::white : white(0.92));
      p.setFont(font);
      p.setPen(hot ? Qt::white : white(0.75));
      // The line height comes from the same font as in fitLabels(), whose boxes are whole lines
      // high; another font here would spill out of them.
      for (qsizetype line = 0; line < label.lines.size(); ++line)
        p.drawText(QRectF(textBox.left(), textBox.top() + line * lineHeight, textBox.width(), lineHeight),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, label.lines[line]);
    }
  }

 private:
  RadialMenuRealPreview* owner_;
};

RadialMenuRealPreview::RadialMenuRealPreview(std::vector<PluginRadialSlice> slices, qreal radius, qreal innerRadius,
                                             QWidget* parent)
    : QWidget(parent), slices_(std::move(slices)), radius_(radius), inner_(innerRadius) {
  setObjectName(QStringLiteral("radialMenuRealPreview"));
  QStringList labels;
  for (const PluginRadialSlice& slice : slices_) labels << slice.label;
  // Must come before the dial is shown, as painting indexes labels_ and slices_ side by side.
  labels_ = fitLabels(labels, radius_, inner_);
  if (slices_.empty()) {
    // Nothing to show, and no room taken.
    setFixedSize(0, 0);
    // The early return leaves the dial and the info widgets unmade, which is why hover(),
    // refreshInfo() and infoText() test their pointers.
    hide();
    return;
  }
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 8);
  column->setSpacing(12);
  dial_ = new RadialPreviewDial(this);
  column->addWidget(dial_, 0, Qt::AlignHCenter);
  auto* info = new AdaptiveControlBackground(8, this);
  info_ = info;
  info_->setObjectName(QStringLiteral("radialPreviewInfo"));
  infoRow_ = new QHBoxLayout(info);
  infoRow_->setContentsMargins(14, 6, 14, 6);
  infoRow_->setSpacing(8);
  infoSymbol_ = new SymbolLabel(QString(), 12, QColor(), info);
  infoRow_->addWidget(infoSymbol_);
  infoText_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, info);
  infoRow_->addWidget(infoText_);
  column->addWidget(info_, 0, Qt::AlignHCenter);
  refreshInfo();
}

// Angles are in radians from three o'clock, growing clockwise because y points down. With 4
// slices, slice 0 starts at -90 degrees, the top, and slice 1 at 0. The count must not be zero.
qreal RadialMenuRealPreview::sliceStart(int index, int sliceCount) {
  return index * (2 * kPi / sliceCount) - kPi / 2;
}

QPointF RadialMenuRealPreview::labelOffset(int index, int sliceCount, qreal radius, qreal innerRadius) {
  const qreal r = innerRadius + 0.52 * (radius - innerRadius);
  // Half a step past the start is the slice's middle: slice 0 of 4 gets -45 degrees, up and to the
  // right.
  const qreal middle = sliceStart(index, sliceCount) + kPi / sliceCount;
  return QPointF(r * std::cos(middle), r * std::sin(middle));
}

// Works in passes: each label's point and full width, its narrowest uncut form, the room its
// neighbours leave, then the final lines and box. The widths of all labels must be known before
// any room is settled, because labels are compared in pairs.
std::vector<RadialMenuRealPreview::SliceLabel> RadialMenuRealPreview::fitLabels(const QStringList& labels,
                                                                                qreal radius,
                                                                                qreal innerRadius) {
  const int n = int(labels.size());
  const size_t count = size_t(n);
  const QFontMetricsF fm(labelFont());
  const qreal lineHeight = fm.height();
  const qreal side = 2 * radius + 2 * kHoverMargin;
  const QPointF centre(side / 2, side / 2);
  std::vector<QPointF> at(count);
  std::vector<qreal> top(count), need(count), room(count);
  for (size_t i = 0; i < count; ++i) {
    at[i] = centre + labelOffset(int(i), n, radius, innerRadius);
    // The symbol and one line centred on the label's point; a second line hangs below.
    top[i] = at[i].y() - (kSymbolSide + kSymbolGap + lineHeight) / 2 + kSymbolSide + kSymbolGap;
    need[i] = std::ceil(fm.horizontalAdvance(labels[qsizetype(i)]));
  }
  // Each label's narrowest form without cutting: its two-line form when it has one.
  std::vector<qreal> compact(count);
  for (size_t i = 0; i < count; ++i) {
    const QStringList two = wrappedInTwo(labels[qsizetype(i)], fm);
    compact[i] = two.isEmpty() ? need[i]
                               : std::min(need[i], std::ceil(std::max(fm.horizontalAdvance(two[0]),
                                                                      fm.horizontalAdvance(two[1]))));
  }
  // What label `i` may take beside label `j`, whose lines could share a height with its own:
  // both on one line if they fit, else the longer one wrapped, else the shorter, else both;
  // failing all, the shorter keeps up to half the room and the other gets the rest. Each pair
  // comes to the same split from either side, so no two labels get more than lies between them.
  const auto allowance = [&](size_t i, size_t j, qreal shared) {
    // Equal widths are decided by index, so both calls for a pair name the same label as the
    // shorter.
    const bool shorter = need[i] < need[j] || (need[i] == need[j] && i < j);
    const size_t s = shorter ? i : j, l = shorter ? j : i;
    const std::pair<qreal, qreal> tries[] = {
        {need[s], need[l]}, {need[s], compact[l]}, {compact[s], need[l]}, {compact[s], compact[l]}};
    // Needs of 30 and 60, the longer wrapping to 35, with 70 to share: 30 + 60 is too much, 30 +
    // 35 fits, so the longer is wrapped and the shorter stays whole.
    for (const auto& [forShorter, forLonger] : tries)
      if (forShorter + forLonger <= shared) return shorter ? forShorter : forLonger;
    // With 40 to share, a shorter label of compact width 25 keeps 20 and the other gets 20; one of
    // width 10 keeps 10 and leaves 30. Labels at the same x give a negative share, which ends as 0
    // for both.
    const qreal kept = std::min(compact[s], std::max<qreal>(0, shared / 2));
    return shorter ? kept : std::max<qreal>(0, shared - kept);
  };
  const qreal least = fm.horizontalAdvance(QStringLiteral("W") + QChar(0x2026));
  for (size_t i = 0; i < count; ++i) {
    const qreal x = at[i].x();
    // Text centred on x reaches equally far both ways, so the nearer edge limits it twice over: in
    // a side of 220, x at 180 leaves 80.
    qreal width = std::min({need[i], side, 2 * x, 2 * (side - x)});
    for (size_t j = 0; j < count; ++j) {
      // A label has at most two lines, so texts whose tops are two line heights apart cannot meet.
      if (j == i || std::abs(top[i] - top[j]) >= 2 * lineHeight) continue;
      // Half of each label lies between the two points, so both widths together may take twice the
      // distance less the gap: points 50 apart leave 96.
      width = std::min(width, allowance(i, j, 2 * (std::abs(x - at[j].x()) - kLabelGap)));
    }
    // This floor overrides the limits above: a crowded label keeps room for a letter and the
    // ellipsis, or its full width if that is less.
    room[i] = std::max(width, std::min(least, need[i]));
  }
  std::vector<SliceLabel> fitted(count);
  for (size_t i = 0; i < count; ++i) {
    const QString& label = labels[qsizetype(i)];
    QStringList lines{label};
    if (need[i] > room[i]) {
      lines = wrappedInTwo(label, fm);
      if (lines.isEmpty()) lines = QStringList{label};
      // A line that fits comes back unchanged, so a label that only needed wrapping loses nothing;
      // a single word is shortened on its one line.
      for (QString& line : lines) line = fm.elidedText(line, Qt::ElideRight, room[i]);
    }
    // An empty label has no lines, yet its box stays one line high and 0 wide, because the symbol
    // is placed from it.
    if (label.isEmpty()) lines.clear();
    qreal shown = 0;
    for (const QString& line : lines) shown = std::max(shown, std::ceil(fm.horizontalAdvance(line)));
    fitted[i] = {lines, QRectF(at[i].x() - shown / 2, top[i], shown,
                               lineHeight * qreal(std::max<qsizetype>(1, lines.size())))};
  }
  return fitted;
}

std::optional<int> RadialMenuRealPreview::sliceAt(QPointF point, int sliceCount, qreal radius, qreal innerRadius) {
  if (sliceCount <= 0) return std::nullopt;
  const qreal centre = radius + kHoverMargin;
  const qreal dx = point.x() - centre;
  const qreal dy = point.y() - centre;
  const qreal distance = std::sqrt(dx * dx + dy * dy);
  // The hub belongs to no slice. Outside the ring the margin still counts, so the pointer can rest
  // on the edge of the enlarged slice.
  if (distance < innerRadius || distance > radius + kHoverMargin) return std::nullopt;
  // atan2() is zero at three o'clock; the quarter turn moves zero to the top, as in sliceStart().
  // A point up and to the left gives -135 + 90 = -45, then 315 degrees, which is slice 3 of 4.
  qreal angle = std::atan2(dy, dx) + kPi / 2;
  if (angle < 0) angle += 2 * kPi;
  const qreal step = 2 * kPi / sliceCount;
  // An angle that rounds up to a whole turn wraps to slice 0.
  return int(angle / step) % sliceCount;
}

void RadialMenuRealPreview::hover(std::optional<QPointF> point) {
  const std::optional<int> index =
      point ? sliceAt(*point, int(slices_.size()), radius_, inner_) : std::optional<int>();
  // Most pointer moves stay within one slice; leaving here spares a repaint and a new detail
  // widget for each.
  if (index == hovered_) return;
  hovered_ = index;
  if (dial_) dial_->update();
  refreshInfo();
}

void RadialMenuRealPreview::refreshInfo() {
  if (!info_) return;
  // The detail is a chip for a shortcut and a plain label for an action, so it is replaced, not
  // updated. It leaves the row at once, while deleteLater() destroys it when control returns to
  // the event loop.
  if (infoDetail_) {
    infoRow_->removeWidget(infoDetail_);
    infoDetail_->deleteLater();
    infoDetail_ = nullptr;
  }
  // Cleared before any return, so infoDetail() is empty without a hover and for a slice with
  // neither shortcut nor action.
  detailText_.clear();
  const bool dark = SmoothTheme::isDark(palette());
  if (!hovered_ || *hovered_ >= int(slices_.size())) {
    infoSymbol_->setSymbol(QStringLiteral("hand.point.up.left.fill"));
    infoSymbol_->setSymbolSize(11);
    infoSymbol_->setColor(SmoothTheme::secondaryText(dark));
    infoText_->setStyle(ThemedLabel::Style::secondary);
    infoText_->setFont(SmoothTheme::font(11));
    infoText_->setText(QStringLiteral("Hover over any slice to inspect action & shortcut"));
    return;
  }
  const PluginRadialSlice& slice = slices_[size_t(*hovered_)];
  infoSymbol_->setSymbol(slice.systemImage);
  infoSymbol_->setSymbolSize(12);
  infoSymbol_->setColor(SmoothTheme::cyan());
  infoText_->setStyle(ThemedLabel::Style::primary);
  infoText_->setFont(SmoothTheme::font(11.5, QFont::DemiBold));
  // Slices are numbered from 1 for the reader. The label is appended after arg(), so a "%1" inside
  // it stays as written.
  infoText_->setText(QStringLiteral("Slice %1: ").arg(*hovered_ + 1) + slice.label);
  // A slice that has both shows its shortcut; the action is looked at only without one.
  if (slice.shortcut) {
    detailText_ = InstallPluginSheetText::shortcutLabel(*slice.shortcut);
    infoDetail_ = new TextChip(QString(), detailText_, SmoothTheme::accent(), 0.14,
                               SmoothTheme::font(10.5, QFont::DemiBold, 0, true), info_);
  } else if (slice.systemAction) {
    detailText_ = *slice.systemAction;
    auto* text = new ThemedLabel(detailText_, ThemedLabel::Style::custom, info_);
    text->setColor(SmoothTheme::accent());
    text->setFont(SmoothTheme::font(10.5));
    infoDetail_ = text;
  }
  if (infoDetail_) infoRow_->addWidget(infoDetail_);
}

QString RadialMenuRealPreview::infoText() const {
  return infoText_ ? infoText_->text() : QString();
}

QString RadialMenuRealPreview::infoDetail() const {
  return detailText_;
}

QSize RadialMenuRealPreview::sizeHint() const {
  // Asks for no space, in line with the zero size the constructor fixes for an empty list.
  if (slices_.empty()) return QSize(0, 0);
  return QWidget::sizeHint();
}

}  // namespace corvane
