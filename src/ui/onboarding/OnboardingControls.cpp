/*
 * Supplies the custom-painted buttons and cards, plus label, divider and tint helpers, that the
 * onboarding screens are assembled from. FilledButton keeps its appearance in a Look value;
 * sizeHint() and paintEvent() both derive the geometry from it, so a change to padding, symbol
 * size or spacing rules must be made in both. RoundedPanel stores what kind of fill and outline it
 * has and resolves the colours while painting, which lets tints and material follow a palette
 * change. The text helpers turn double-asterisk markers into bold rich text.
 */
#include "ui/onboarding/OnboardingControls.h"

#include "ui/MenuBarDivider.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVariantAnimation>

#include <cmath>

namespace corvane {

namespace {

// A button text as drawn: "&&" is a literal ampersand; a lone "&" only marks the mnemonic.
QString drawnText(const QString& text) {
  // At an ampersand with a character after it, the loop steps past the ampersand and copies that
  // next character. So "A && B" gives "A & B" and "&Save" gives "Save", while an ampersand at the
  // very end is kept.
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

}  // namespace

FilledButton::FilledButton(const QString& symbol, const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  // Tab focus alone means a mouse click does not take the focus, so clicking does not bring up the
  // focus ring drawn in paintEvent().
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(look_.fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilledButton::setContent(const QString& symbol, const QString& text) {
  if (symbol == symbol_ && text == this->text()) return;
  symbol_ = symbol;
  setText(text);
  // The symbol is this class's own field, so the layout has to be told that the preferred width
  // may have changed when it appears or disappears.
  updateGeometry();
  update();
}

void FilledButton::setTrailingSymbol(const QString& symbol) {
  trailing_ = symbol;
  updateGeometry();
  update();
}

void FilledButton::setLook(const Look& look) {
  look_ = look;
  setSizePolicy(look_.fillsWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  updateGeometry();
  update();
}

// The animation is created on first use, then stopped and restarted; as a child of the button it
// is deleted with it. With animations switched off, the arc is still drawn in place of the symbol
// but stands still.
void FilledButton::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy_ && SmoothTheme::animationsEnabled()) {
    if (!spinner_) {
      spinner_ = new QVariantAnimation(this);
      spinner_->setStartValue(0.0);
      spinner_->setEndValue(360.0);
      spinner_->setDuration(900);
      spinner_->setLoopCount(-1);
      connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        spin_ = v.toDouble();
        update();
      });
    }
    spinner_->start();
  } else if (spinner_) {
    spinner_->stop();
  }
  update();
}

QColor FilledButton::ink() const {
  const bool dark = SmoothTheme::isDark(palette());
  switch (look_.ink) {
    case Ink::primary:
      return SmoothTheme::primaryText(dark);
    case Ink::secondary:
      return SmoothTheme::secondaryText(dark);
    case Ink::tertiary:
      return SmoothTheme::tertiaryText(dark);
    case Ink::custom:
      return look_.inkColor;
  }
  return SmoothTheme::primaryText(dark);
}

// Room left on each side for the shadow, which a widget cannot paint outside its own rectangle. A
// shadow radius of 8 with offset (0, 3) gives 11, so the widget is 22 larger than its visible box
// in both directions.
int FilledButton::margin() const {
  if (!look_.shadowColor.isValid()) return 0;
  return qCeil(look_.shadowRadius +
               std::max(std::abs(look_.shadowOffset.x()), std::abs(look_.shadowOffset.y())));
}

QSize FilledButton::sizeHint() const {
  const QFontMetricsF fm(SmoothTheme::font(look_.textSize, look_.textWeight));
  const qreal symbol = look_.symbolSize * 1.15;
  // The extra 1 matches the slack paintEvent() gives the text rectangle, so rounding does not clip
  // the last glyph.
  qreal w = fm.horizontalAdvance(drawnText(text())) + 1;
  if (!symbol_.isEmpty() || busy_) w += symbol + look_.spacing;
  if (!trailing_.isEmpty()) w += symbol + look_.spacing;
  const qreal h = std::max(symbol, fm.height());
  const int m = margin();
  return QSize(qCeil(w + 2 * look_.padX) + 2 * m, qCeil(h + 2 * look_.padY) + 2 * m);
}

void FilledButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(drawnOpacity());
  const int m = margin();
  const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
  // A negative radius becomes half the current height, so a capsule stays one at whatever height
  // the button gets.
  const qreal radius = look_.radius < 0 ? box.height() / 2 : look_.radius;
  QPainterPath shape;
  shape.addRoundedRect(box, radius, radius);
  const bool dark = SmoothTheme::isDark(palette());
  if (look_.shadowColor.isValid() && look_.fill != Fill::none)
    SmoothTheme::paintShadow(p, shape, look_.shadowColor, look_.shadowRadius, look_.shadowOffset);
  switch (look_.fill) {
    case Fill::none:
      break;
    case Fill::accentGradient:
      p.fillPath(shape, SmoothTheme::accentGradient(box));
      break;
    case Fill::color:
      p.fillPath(shape, look_.fillColor);
      break;
    case Fill::colorGradient: {
      QLinearGradient g(box.topLeft(), box.bottomRight());
      g.setColorAt(0, look_.fillColor);
      QColor end = look_.fillColor;
      end.setAlphaF(end.alphaF() * 0.85);
      g.setColorAt(1, end);
      p.fillPath(shape, g);
      break;
    }
    case Fill::control:
      SmoothTheme::controlBackground(p, box, radius, underMouse() && isEnabled(), dark);
      break;
  }
  // Pressing darkens the fill by 10 % black. A button without a fill gets no such feedback, as
  // there is no visible shape to darken.
  if (isDown() && look_.fill != Fill::none) p.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.1));
  if (hasFocus() && focusPolicy() != Qt::NoFocus) {
    QColor ring = SmoothTheme::accent();
    ring.setAlphaF(0.6);
    p.setPen(QPen(ring, 1.5));
    p.drawPath(shape);
  }

  const QColor fg = ink();
  const QFont font = SmoothTheme::font(look_.textSize, look_.textWeight);
  const QFontMetricsF fm(font);
  const qreal symbol = look_.symbolSize * 1.15;
  const bool leading = !symbol_.isEmpty() || busy_;
  qreal content = fm.horizontalAdvance(drawnText(text()));
  if (leading) content += symbol + look_.spacing;
  if (!trailing_.isEmpty()) content += symbol + look_.spacing;
  // The symbols, text and gaps are centred as one group, so a button stretched wider than its hint
  // keeps them together in the middle.
  qreal x = box.center().x() - content / 2;
  const qreal cy = box.center().y();
  if (leading) {
    const QRectF icon(x, cy - symbol / 2, symbol, symbol);
    if (busy_) {
      p.save();
      p.setPen(QPen(fg, std::max<qreal>(1.5, symbol / 8), Qt::SolidLine, Qt::RoundCap));
      // The 12 % inset keeps the round-capped stroke inside the icon square. For a 16 px square
      // the pen is 2 wide, reaching 1 px outward, and the inset is 1.92.
      const QRectF arc = icon.adjusted(symbol * 0.12, symbol * 0.12, -symbol * 0.12, -symbol * 0.12);
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
      // Negating the start turns the spinner clockwise, and the span of 270 degrees leaves a
      // quarter open so the rotation can be seen.
      p.drawArc(arc, int(-spin_ * 16), 270 * 16);
      p.restore();
    } else {
      SymbolIcons::paint(p, icon, symbol_, fg);
    }
    x += symbol + look_.spacing;
  }
  p.setFont(font);
  p.setPen(fg);
  const qreal textWidth = fm.horizontalAdvance(drawnText(text()));
  p.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
             drawnText(text()));
  x += textWidth + look_.spacing;
  if (!trailing_.isEmpty()) SymbolIcons::paint(p, QRectF(x, cy - symbol / 2, symbol, symbol), trailing_, fg);
}

RoundedPanel::RoundedPanel(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

// Each call replaces the kind, the opacity and the colour together; arguments left out fall back
// to opacity 1 and an invalid colour. The material fill ignores the opacity.
void RoundedPanel::setFill(Fill fill, qreal opacity, const QColor& color) {
  fill_ = fill;
  opacity_ = opacity;
  color_ = color;
  update();
}

void RoundedPanel::setOutline(const QColor& color, qreal width) {
  outline_ = color;
  // The tint must be zeroed, because outlineColor() prefers a positive tint over the fixed colour.
  outlineTint_ = 0;
  outlineWidth_ = width;
  update();
}

void RoundedPanel::setOutlineTint(qreal opacity) {
  outline_ = QColor();
  outlineTint_ = opacity;
  update();
}

QColor RoundedPanel::outlineColor() const {
  return outlineTint_ > 0 ? labelTint(this, outlineTint_) : outline_;
}

QColor RoundedPanel::fillColor() const {
  switch (fill_) {
    case Fill::none:
      return {};
    case Fill::color:
      return SmoothTheme::scaledAlpha(color_, opacity_);
    case Fill::material:
      return SmoothTheme::ultraThinMaterial(SmoothTheme::isDark(palette()));
    case Fill::tint:
      return labelTint(this, opacity_);
  }
  return {};
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor outline = outlineColor();
  // A stroke is centred on its path, so the shape is pulled in by half the pen width. A width of 1
  // insets by 0.5, and the outline stays wholly inside the widget.
  const qreal inset = outline.isValid() ? outlineWidth_ / 2 : 0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath shape;
  shape.addRoundedRect(box, radius_, radius_);
  const QColor fill = fillColor();
  if (fill.isValid()) p.fillPath(shape, fill);
  if (outline.isValid()) {
    p.setPen(QPen(outline, outlineWidth_));
    p.drawPath(shape);
  }
}

ThemedLabel* makeLabel(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                       QWidget* parent, qreal tracking) {
  auto* label = new ThemedLabel(text, style, parent);
  label->setFont(SmoothTheme::font(size, weight, tracking));
  return label;
}

// Splitting on the marker puts bold runs at odd positions: "Click **Grant** below." yields three
// parts, of which part 1 is bold. "a**b" yields two, and as no part follows "b", its marker is put
// back as text. Each part is escaped before any tag is added, so markup in the input shows up
// literally.
QString emphasisToHtml(const QString& text) {
  const QStringList parts = text.split(QStringLiteral("**"));
  QString html;
  for (int i = 0; i < parts.size(); ++i) {
    const QString escaped = parts[i].toHtmlEscaped();
    // An odd part sits between two markers; an unmatched last marker stays plain.
    if (i % 2 == 1 && i + 1 < parts.size())
      html += QStringLiteral("<b>") + escaped + QStringLiteral("</b>");
    else
      html += (i % 2 == 1 ? QStringLiteral("**") : QString()) + escaped;
  }
  return html;
}

// The label is fixed to rich text, so later updates through setText() must pass through
// emphasisToHtml() as well.
ThemedLabel* makeEmphasisLabel(const QString& text, qreal size, ThemedLabel::Style style, QWidget* parent) {
  auto* label = new ThemedLabel(QString(), style, parent);
  label->setFont(SmoothTheme::font(size));
  label->setTextFormat(Qt::RichText);
  label->setText(emphasisToHtml(text));
  label->setWordWrap(true);
  return label;
}

QWidget* makeDivider(qreal opacity, QWidget* parent, Qt::Orientation orientation) {
  return new MenuBarDivider(opacity, parent, orientation);
}

// The palette is read at the moment of the call. A caller that stores the result keeps the old
// tint after a switch between light and dark.
QColor labelTint(const QWidget* widget, qreal opacity) {
  QColor c = SmoothTheme::isDark(widget->palette()) ? QColor(255, 255, 255) : QColor(0, 0, 0);
  c.setAlphaF(opacity);
  return c;
}

}  // namespace corvane
