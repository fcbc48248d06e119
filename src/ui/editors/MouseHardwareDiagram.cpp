/*
 * Draws a mouse whose three zones can be picked and keeps a row of badges in step with it.
 * zoneAt() turns a pointer position on the drawing into a button number; a click there and a click
 * on a badge both end in selectButton(), which changes the selection, schedules a repaint and then
 * emits. The drawing and the badges keep no copy of the selection or the mappings: they ask the
 * card at each paint, so a change needs only refresh(). Geometry is given around the centre of the
 * drawing and shifted by drawingOrigin() where it meets widget coordinates.
 */
#include "ui/editors/MouseHardwareDiagram.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Room around the drawing for the glow's blur.
constexpr qreal kMargin = 8;
// The side buttons are 6 points wide; their hit areas reach a little further so they can be hit.
constexpr qreal kHitSlop = 3;

// The order matters: badges appear in it, and badges_[i] belongs to kZones[i].
const std::array<MouseHardwareDiagram::Zone, 3> kZones = {{
    {2, "Middle", MouseHardwareDiagram::ZoneShape::wheel, "Middle Click (B3)"},
    {3, "Back", MouseHardwareDiagram::ZoneShape::sideBack, "Side Back (B4)"},
    {4, "Forward", MouseHardwareDiagram::ZoneShape::sideForward, "Side Forward (B5)"},
}};

// A rectangle of the drawing from its size and its centre's offset from the drawing's centre.
QRectF placed(qreal w, qreal h, qreal dx, qreal dy) {
  // The drawing's centre is (51, 73). The wheel, placed(10, 26, 0, -40), is centred on (51, 33)
  // and covers x 46 to 56 and y 20 to 46.
  const QPointF centre(MouseHardwareDiagram::kDrawingSize.width() / 2 + dx,
                       MouseHardwareDiagram::kDrawingSize.height() / 2 + dy);
  return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

// A rectangle with its own radius at each corner (top-left, top-right, bottom-right, bottom-left).
QPainterPath cornerPath(const QRectF& r, qreal tl, qreal tr, qreal br, qreal bl) {
  // Runs clockwise from the end of the top-left corner. Qt measures arc angles counter-clockwise
  // from three o'clock, so each corner sweeps -90: the top-right one starts at 90, the top of its
  // circle, and ends at 0, its right. arcTo() takes the box of the whole circle, hence sides of
  // twice the radius.
  QPainterPath path;
  path.moveTo(r.left() + tl, r.top());
  path.lineTo(r.right() - tr, r.top());
  path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
  path.lineTo(r.right(), r.bottom() - br);
  path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(r.left() + bl, r.bottom());
  path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(r.left(), r.top() + tl);
  path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

QPainterPath zonePath(MouseHardwareDiagram::ZoneShape shape) {
  const QRectF r = MouseHardwareDiagram::zoneRect(shape);
  // A radius of 5 is half the wheel's width of 10, which makes both ends semicircles.
  if (shape == MouseHardwareDiagram::ZoneShape::wheel) return cornerPath(r, 5, 5, 5, 5);
  return cornerPath(r, 6, 2, 2, 6);
}

}  // namespace

// The mouse itself: glow, body, the two inert click areas, the three zones and the sensor.
class MouseHardwareDiagram::Drawing : public QWidget {
 public:
  explicit Drawing(MouseHardwareDiagram* card) : QWidget(card), card_(card) {
    // With 8 points on each side, 102 by 146 becomes a widget of 118 by 162.
    setFixedSize(qCeil(kDrawingSize.width() + 2 * kMargin), qCeil(kDrawingSize.height() + 2 * kMargin));
    // Without tracking, move events arrive only while a mouse button is held, and there would be
    // no hover.
    setMouseTracking(true);
  }

 protected:
  // Runs for every small move; setHoveredButton() drops an unchanged zone, so moving within one
  // causes no repaint.
  void mouseMoveEvent(QMouseEvent* event) override {
    const std::optional<int> zone = zoneAt(event->position() - drawingOrigin());
    card_->setHoveredButton(zone);
    setCursor(zone ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  void leaveEvent(QEvent*) override { card_->setHoveredButton(std::nullopt); }
  // Remembers where a left press began. A press of another mouse button clears it, which cancels a
  // click in progress.
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton ? zoneAt(event->position() - drawingOrigin()) : std::nullopt;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const std::optional<int> zone = zoneAt(event->position() - drawingOrigin());
    // Press and release must fall in the same zone: pressing on 3 and releasing on 4 selects
    // nothing. The separate test of zone is needed because two empty optionals compare equal, as
    // when both ends miss every zone.
    if (event->button() == Qt::LeftButton && zone && zone == pressed_) card_->selectButton(*zone);
    pressed_.reset();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are the drawing's own, the same ones zoneRect() and zoneAt()
    // use.
    p.translate(drawingOrigin());
    const bool dark = SmoothTheme::isDark(palette());
    const QColor accent = SmoothTheme::accent();
    auto tint = [dark](qreal a) { return SmoothTheme::glassTint(dark, a); };

    QPainterPath glow;
    // Reaches 3 points beyond the 84 by 134 body on every side. It is painted first so that the
    // body lies over it.
    const QRectF glowRect = placed(90, 140, 0, 0);
    glow.addRoundedRect(glowRect, 45, 45);
    SmoothTheme::paintShadow(p, glow, SmoothTheme::withAlpha(accent, 0.14), 14, {0, 0});

    const QRectF bodyRect = placed(84, 134, 0, 0);
    QPainterPath body;
    body.addRoundedRect(bodyRect, 38, 38);
    p.fillPath(body, SmoothTheme::ultraThinMaterial(dark));
    QLinearGradient bodyEdge(bodyRect.topLeft(), bodyRect.bottomLeft());
    bodyEdge.setColorAt(0, tint(0.28));
    bodyEdge.setColorAt(1, tint(0.06));
    p.strokePath(body, QPen(QBrush(bodyEdge), 1));

    // Mirror images, 20 points either side of the centre, covering x 13 to 49 and x 53 to 89, with
    // the large radius at the outer top corner.
    for (const QPainterPath& click : {cornerPath(placed(36, 50, -20, -38), 36, 4, 4, 4),
                                      cornerPath(placed(36, 50, 20, -38), 4, 36, 4, 4)}) {
      p.fillPath(click, tint(0.04));
      p.strokePath(click, QPen(tint(0.08), 1));
    }

    // Painted after the click areas because the wheel, x 46 to 56, overlaps each of them by 3
    // points.
    for (const Zone& zone : zones()) paintZone(p, zone, dark);

    QPainterPath sensor;
    const QRectF sensorRect = placed(5, 5, 0, 36);
    sensor.addEllipse(sensorRect);
    SmoothTheme::paintShadow(p, sensor, SmoothTheme::withAlpha(accent, 0.9), 5, {0, 0});
    p.fillPath(sensor, SmoothTheme::accentGradient(sensorRect));
  }

 private:
  void paintZone(QPainter& p, const Zone& zone, bool dark) {
    const QColor accent = SmoothTheme::accent();
    const QPainterPath path = zonePath(zone.shape);
    const QRectF r = path.boundingRect();
    const bool isWheel = zone.shape == ZoneShape::wheel;
    const ZoneLook look = card_->zoneLook(zone.buttonNumber);
    // Asked separately from the look, since a hovered or selected look hides whether the button is
    // mapped, and the wheel's fill needs to know.
    const bool mapped = card_->isMapped(zone.buttonNumber);
    auto tint = [dark](qreal a) { return SmoothTheme::glassTint(dark, a); };

    // Comes before the fill, which then covers the part of the glow inside the wheel.
    if (isWheel && look == ZoneLook::selected) SmoothTheme::paintShadow(p, path, SmoothTheme::withAlpha(accent, 0.6), 4, {0, 0});
    if (look == ZoneLook::selected) {
      p.fillPath(path, SmoothTheme::accentGradient(r));
    } else if (isWheel) {
      // The wheel's fill ignores hover: mapped or plain.
      QLinearGradient fill(r.topLeft(), r.bottomLeft());
      fill.setColorAt(0, mapped ? SmoothTheme::withAlpha(accent, 0.7) : tint(0.30));
      fill.setColorAt(1, mapped ? SmoothTheme::withAlpha(SmoothTheme::accentSecondary(), 0.7) : tint(0.15));
      p.fillPath(path, fill);
    } else {
      p.fillPath(path, look == ZoneLook::hovered  ? tint(0.20)
                       : look == ZoneLook::mapped ? SmoothTheme::withAlpha(accent, 0.35)
                                                  : tint(0.06));
    }
    // Applies to all three zones, so this is where the wheel shows a hover.
    const QColor outline = look == ZoneLook::selected ? accent
                           : look == ZoneLook::hovered ? tint(0.40)
                           : look == ZoneLook::mapped  ? SmoothTheme::withAlpha(accent, 0.6)
                                                       : tint(0.12);
    p.strokePath(path, QPen(outline, 1));
  }

  MouseHardwareDiagram* card_;
  std::optional<int> pressed_;
};

// A capsule badge naming one remappable button, with a dot that shows whether it is mapped.
class MouseHardwareDiagram::Badge : public QAbstractButton {
 public:
  Badge(MouseHardwareDiagram* card, const Zone& zone) : QAbstractButton(card), card_(card), zone_(zone) {
    setText(QString::fromUtf8(zone.badgeLabel));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the badge but a click does not focus it, so clicking does not bring up the focus
    // ring.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, card, [card, n = zone.buttonNumber] { card->selectButton(n); });
  }

  QSize sizeHint() const override {
    // The bold face is the wider one: size for it so selecting never changes the layout.
    const QFontMetricsF fm(SmoothTheme::font(9.5, QFont::Bold));
    // Repeats the horizontal steps of paintEvent(): shadow room on both sides, 9 before the dot,
    // 5.5 for the dot, 5 before the text and 9 after it, plus 1 spare. That is 35.5 plus the text,
    // so a text 80 wide gives 115.5, rounded up to 116. Change both places together.
    return QSize(qCeil(kShadow * 2 + 9 + 5.5 + 5 + fm.horizontalAdvance(text()) + 9 + 1),
                 qCeil(kShadow * 2 + 4.5 * 2 + std::max(fm.height(), 5.5)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const bool selected = card_->selectedButton() == zone_.buttonNumber;
    const QColor accent = SmoothTheme::accent();
    const QRectF capsule = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    QPainterPath path;
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    if (selected) {
      SmoothTheme::paintShadow(p, path, SmoothTheme::withAlpha(accent, 0.35), 5, {0, 0});
      p.fillPath(path, SmoothTheme::accentGradient(capsule));
      p.strokePath(path, QPen(QColor::fromRgbF(1, 1, 1, 0.25), 0.75));
    } else {
      SmoothTheme::glassPlate(p, capsule, capsule.height() / 2, dark, 0.06, 0.12);
    }
    // 2.75 is half the dot's size and centres it vertically in the capsule.
    const QRectF dot(capsule.left() + 9, capsule.center().y() - 2.75, 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(card_->isMapped(zone_.buttonNumber) ? accent : QColor::fromRgbF(0.5, 0.5, 0.5, 0.4));
    p.drawEllipse(dot);
    p.setFont(SmoothTheme::font(9.5, selected ? QFont::Bold : QFont::Medium));
    p.setPen(selected ? QColor(Qt::white) : SmoothTheme::primaryText(dark));
    p.drawText(QRectF(dot.right() + 5, capsule.top(), capsule.right() - dot.right() - 5, capsule.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
      p.setPen(QPen(accent, 1.5));
      // The brush still holds the dot's colour; left set, drawPath() would fill the capsule and
      // cover the text.
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
  }

 private:
  static constexpr qreal kShadow = 3;
  MouseHardwareDiagram* card_;
  Zone zone_;
};

const std::array<MouseHardwareDiagram::Zone, 3>& MouseHardwareDiagram::zones() {
  return kZones;
}

QPointF MouseHardwareDiagram::drawingOrigin() {
  return {kMargin, kMargin};
}

// Back covers x 5 to 11 and y 61 to 77, forward the same x and y 41 to 57. The body starts at x 9,
// so both stick out of it by 4 points.
QRectF MouseHardwareDiagram::zoneRect(ZoneShape shape) {
  switch (shape) {
    case ZoneShape::wheel:
      return placed(10, 26, 0, -40);
    case ZoneShape::sideBack:
      return placed(6, 16, -43, -4);
    case ZoneShape::sideForward:
      return placed(6, 16, -43, -24);
  }
  return {};
}

std::optional<int> MouseHardwareDiagram::zoneAt(QPointF point) {
  for (const Zone& zone : kZones) {
    const QRectF r = zoneRect(zone.shape);
    // Forward and back are 4 points apart: each reaches at most half the gap towards the other.
    const qreal slopY = zone.shape == ZoneShape::wheel ? kHitSlop : 2;
    // Forward's hit area becomes y 39 to 59 and back's y 59 to 79. The comparison below leaves out
    // the right and bottom edges, so a point at y 59 belongs to back alone; QRectF::contains()
    // would count it in both.
    const QRectF hit = r.adjusted(-kHitSlop, -slopY, kHitSlop, slopY);
    if (point.x() >= hit.left() && point.x() < hit.right() && point.y() >= hit.top() && point.y() < hit.bottom())
      return zone.buttonNumber;
  }
  return std::nullopt;
}

MouseHardwareDiagram::MouseHardwareDiagram(std::optional<int> selectedButton, std::vector<ButtonMapping> mappings,
                                           QWidget* parent)
    : QWidget(parent), selected_(selectedButton), mappings_(std::move(mappings)) {
  auto* row = new QHBoxLayout(this);
  // The drawing carries its own margin for the glow; the card's padding takes it back.
  row->setContentsMargins(14 - kMargin, 14 - kMargin, 14, 14 - kMargin);
  // The layout adds 14 and the drawing's own right margin the other 8, which makes a visible gap
  // of 22.
  row->setSpacing(22 - kMargin);
  drawing_ = new Drawing(this);
  row->addWidget(drawing_, 0, Qt::AlignVCenter);

  auto* texts = new QVBoxLayout;
  // Together with the row's margin of 6 this puts the text 14 points from the card's top and
  // bottom.
  texts->setContentsMargins(0, kMargin, 0, kMargin);
  texts->setSpacing(8);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new SymbolLabel(QStringLiteral("hand.tap.fill"), 11, SmoothTheme::accent(), this));
  auto* title = new ThemedLabel(QStringLiteral("Interactive Mouse Visualizer"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(12, QFont::Bold));
  header->addWidget(title);
  header->addStretch(1);
  texts->addLayout(header);
  auto* hint = new ThemedLabel(QStringLiteral("Click any remappable button (Middle Wheel, Side Back/Forward) to "
                                              "configure custom actions and drag gestures."),
                               ThemedLabel::Style::secondary, this);
  hint->setFont(SmoothTheme::font(10.5));
  hint->setWordWrap(true);
  texts->addWidget(hint);
  auto* badges = new QHBoxLayout;
  // Each badge keeps 3 points around its capsule for the shadow: together they make the 6-point gap.
  badges->setSpacing(0);
  badges->setContentsMargins(0, 1, 0, 0);
  for (size_t i = 0; i < kZones.size(); ++i) {
    badges_[i] = new Badge(this, kZones[i]);
    badges->addWidget(badges_[i]);
  }
  badges->addStretch(1);
  texts->addLayout(badges);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QWidget* MouseHardwareDiagram::drawing() const {
  return drawing_;
}

// Null for a number without a zone, such as 0 or 1.
QAbstractButton* MouseHardwareDiagram::badge(int button) const {
  for (size_t i = 0; i < kZones.size(); ++i)
    if (kZones[i].buttonNumber == button) return badges_[i];
  return nullptr;
}

// Returning early on an equal value lets a host answer selectedButtonChangedByUser by mirroring
// the value back without another repaint.
void MouseHardwareDiagram::setSelectedButton(std::optional<int> button) {
  if (button == selected_) return;
  selected_ = button;
  refresh();
}

// The lists are not compared, so each call repaints. The selection stays, even when its button
// loses its mapping.
void MouseHardwareDiagram::setMappings(std::vector<ButtonMapping> mappings) {
  mappings_ = std::move(mappings);
  refresh();
}

// Badges have no hover look, so only the drawing is repainted.
void MouseHardwareDiagram::setHoveredButton(std::optional<int> button) {
  if (button == hovered_) return;
  hovered_ = button;
  drawing_->update();
}

// One mapping for the button is enough, and nothing else in the mapping is looked at.
bool MouseHardwareDiagram::isMapped(int button) const {
  for (const ButtonMapping& mapping : mappings_)
    if (mapping.event.buttonNumber == button) return true;
  return false;
}

MouseHardwareDiagram::ZoneLook MouseHardwareDiagram::zoneLook(int button) const {
  // An empty optional never equals a number, so without a selection or a hover these tests simply
  // fall through.
  if (selected_ == button) return ZoneLook::selected;
  if (hovered_ == button) return ZoneLook::hovered;
  if (isMapped(button)) return ZoneLook::mapped;
  return ZoneLook::plain;
}

// State and repaint come before the signals, so a receiver that reads selectedButton() gets the
// new value. With 3 selected, choosing 4 emits the change to 4 and then buttonSelected(4);
// choosing 4 again emits only the change to none.
void MouseHardwareDiagram::selectButton(int button) {
  if (button < 2) return;
  if (selected_ == button) {
    selected_.reset();
    refresh();
    emit selectedButtonChangedByUser(selected_);
    return;
  }
  selected_ = button;
  refresh();
  emit selectedButtonChangedByUser(selected_);
  // Reports the button that was chosen, even if a receiver of the first signal has already altered
  // the selection.
  emit buttonSelected(button);
}

// update() only schedules painting, so several calls in a row end in one repaint. It needs the
// drawing and all badges to exist, which holds once the constructor is done.
void MouseHardwareDiagram::refresh() {
  drawing_->update();
  for (Badge* b : badges_) b->update();
}

// Qt paints a parent before its children, so the plate lies beneath the drawing, texts and badges.
// It is inset by half a point, but by 3.5 at the bottom: at a height of 180 it ends at 176.5.
void MouseHardwareDiagram::paintEvent(QPaintEvent*) {
  QPainter p(this);
  SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5), 12, SmoothTheme::isDark(palette()));
}

}  // namespace corvane
