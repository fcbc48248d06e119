/*
 * Builds the illustration for a tutorial step and starts its animation when it first comes on
 * screen. TutorialStepVisual gets the illustration from makeTutorialIllustration with the
 * animation off, and its first show event turns it on. In the welcome picture this springs the
 * halo from one scale to the next. The small painted widgets measure themselves in sizeHint and
 * draw in paintEvent with the same paddings, so the two must be changed together. buildRow and the
 * tag, header and pill row helpers give the illustrations a common layout.
 */
#include "ui/onboarding/TutorialVisuals.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/onboarding/TutorialFeatureCards.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {
namespace {

// Short text on a capsule of its colour, with an optional dot before it.
class Capsule : public QWidget {
 public:
  // The fixed size policy makes layouts keep to sizeHint, so the capsule hugs its text and does
  // not stretch with the row.
  Capsule(QString text, QColor color, QFont font, qreal padX, qreal padY, bool dot, QWidget* parent)
      : QWidget(parent),
        text_(std::move(text)),
        color_(color),
        font_(font),
        padX_(padX),
        padY_(padY),
        dot_(dot) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font_);
    // The dot takes 6 and the gap after it 4; paintEvent moves the text by the same 10.
    const qreal dot = dot_ ? 6 + 4 : 0;
    // One extra pixel keeps rounding from clipping the last letter. A tag with padding 4 and 1.5,
    // no dot and text of 20 by 10 becomes 29 by 13.
    return QSize(qCeil(2 * padX_ + dot + fm.horizontalAdvance(text_) + 1), qCeil(2 * padY_ + fm.height()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    // The fill is a little fainter with a dot: 0.12 instead of 0.15.
    p.setBrush(SmoothTheme::scaledAlpha(color_, 0.15 - (dot_ ? 0.03 : 0)));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    qreal x = padX_;
    if (dot_) {
      p.setBrush(color_);
      p.drawEllipse(QRectF(x, box.center().y() - 3, 6, 6));
      x += 6 + 4;
    }
    p.setFont(font_);
    p.setPen(color_);
    // Only the left side is inset here. The right padding comes from the width that sizeHint asked
    // for.
    p.drawText(box.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
  }

 private:
  QString text_;
  QColor color_;
  QFont font_;
  qreal padX_, padY_;
  bool dot_;
};

// One line of text, cut with an ellipsis when it does not fit.
class ElidedText : public QWidget {
 public:
  ElidedText(QString text, QFont font, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    // The font is set on the widget, so measuring with font() and the painter, which starts with
    // the widget's font, agree.
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // Worked out from the current width at each call, so the result changes with the layout and can
  // be the full text or a shortened one.
  QString shown() const { return QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, width()); }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font());
    return QSize(qCeil(fm.horizontalAdvance(text_)) + 1, qCeil(fm.height()));
  }
  // Lets a layout squeeze the line down to 20 pixels, where shown() cuts it, instead of forcing
  // the row to the full text width.
  QSize minimumSizeHint() const override { return QSize(20, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(SmoothTheme::primaryText(SmoothTheme::isDark(palette())));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
  }

 private:
  QString text_;
};

// The key pill of a pill row: monospaced accent text on a faint accent rounded rectangle.
class KeyPill : public QWidget {
 public:
  // The font is not set here: the owner must set pillFont(), as TutorialPillRow does, or the pill
  // is measured and drawn in the inherited font.
  KeyPill(QString key, QWidget* parent) : QWidget(parent), key_(std::move(key)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(font());
    // Leaves 6 on each side and 2 above and below the text, plus a spare pixel in width against
    // rounding.
    return QSize(qCeil(fm.horizontalAdvance(key_) + 12) + 1, qCeil(fm.height() + 4));
  }
  static QFont pillFont() { return SmoothTheme::font(9.5, QFont::Bold, 0, true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.12));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(SmoothTheme::accent());
    p.drawText(rect(), Qt::AlignCenter, key_);
  }

 private:
  QString key_;
};

// A symbol and text side by side in one colour.
QWidget* coloredLabel(const QString& symbol, const QString& text, const QColor& color, qreal size,
                      QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  row->addWidget(new SymbolLabel(symbol, size, color, box));
  ThemedLabel* label = makeLabel(text, size, QFont::Medium, ThemedLabel::Style::custom, box);
  label->setColor(color);
  row->addWidget(label);
  return box;
}

// The welcome picture: a halo that springs out, the app tile and the mouse.
class WelcomePicture : public QWidget {
 public:
  // Half the box is 44 and the halo's radius is 40 times the scale, so a spring may overshoot to
  // 1.1 before the circle is clipped at the edge.
  explicit WelcomePicture(QWidget* parent) : QWidget(parent) { setFixedSize(88, 88); }
  void setHaloScale(qreal scale) {
    haloScale_ = scale;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.18));
    // Painted from back to front: halo, tile shadow, tile, then the mouse. At the starting scale
    // of 0.95 the radius is 38.
    p.drawEllipse(c, 40 * haloScale_, 40 * haloScale_);
    const QRectF tile(c.x() - 28, c.y() - 28, 56, 56);
    QPainterPath shape;
    shape.addRoundedRect(tile, 18, 18);
    SmoothTheme::paintShadow(p, shape, SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.4), 10, {0, 3});
    p.fillPath(shape, SmoothTheme::accentGradient(tile));
    const qreal side = 26 * 1.15;
    SymbolIcons::paint(p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side),
                       QStringLiteral("computermouse.fill"), Qt::white);
  }

 private:
  qreal haloScale_ = 0.95;
};

// The momentum curve: 18 bars on a 42 pt baseline, cyan over accent.
class MomentumCurve : public QWidget {
 public:
  explicit MomentumCurve(QWidget* parent) : QWidget(parent) {
    // Eighteen bars of 5 and seventeen gaps of 3.5 make 149.5, rounded up to 150.
    setFixedSize(qCeil(TutorialScrollVisual::kBarCount * 5 + (TutorialScrollVisual::kBarCount - 1) * 3.5),
                 42);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < TutorialScrollVisual::kBarCount; ++i) {
      const qreal h = TutorialScrollVisual::barHeight(i);
      // The step of 8.5 is a bar and its gap, which must match the width set in the constructor;
      // the last bar starts at 144.5 and ends at 149.5. y grows downwards, so subtracting the
      // height stands each bar on the bottom edge.
      const QRectF bar(i * 8.5, height() - h, 5, h);
      // The gradient spans the bar's own height, so short bars also run through both colours.
      QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
      fill.setColorAt(0, SmoothTheme::cyan());
      fill.setColorAt(1, SmoothTheme::accent());
      p.setBrush(fill);
      p.drawRoundedRect(bar, 2, 2);
    }
  }
};

}  // namespace

// Makes the widget's one layout, so a subclass calls it once or builds its own layout instead. The
// returned column belongs to the row; the caller only fills it.
QVBoxLayout* TutorialIllustration::buildRow(QWidget* picture, int spacing, int padding) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(padding, 0, padding, 0);
  row->setSpacing(spacing);
  row->addWidget(picture, 0, Qt::AlignVCenter);
  auto* captions = new QVBoxLayout;
  captions->setSpacing(6);
  row->addLayout(captions);
  // setAlignment finds the column only after it has been added to the row, so this has to follow
  // addLayout.
  row->setAlignment(captions, Qt::AlignVCenter);
  // Takes the width left over, so picture and captions stay together on the left.
  row->addStretch(1);
  return captions;
}

QWidget* makeTutorialTag(const QString& text, const QColor& color, QWidget* parent) {
  return new Capsule(text, color, SmoothTheme::font(8, QFont::Black), 4, 1.5, false, parent);
}

QWidget* makeTutorialHeader(const QString& text, QWidget* parent) {
  return makeLabel(text, 9.5, QFont::Bold, ThemedLabel::Style::secondary, parent, 0.5);
}

TutorialPillRow::TutorialPillRow(const QString& key, const QString& action, QWidget* parent)
    : QWidget(parent), key_(key), action_(action) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* pill = new KeyPill(key, this);
  // Set before the pill is laid out, because its size hint depends on it.
  pill->setFont(KeyPill::pillFont());
  row->addWidget(pill);
  actionLabel_ = new ElidedText(action, SmoothTheme::font(10.5, QFont::Medium), this);
  // With stretch 1 the action text gets the width the pill leaves, and it is the part that is cut
  // when the row is narrow.
  row->addWidget(actionLabel_, 1);
}

QString TutorialPillRow::shownAction() const {
  // The cast holds because the constructor puts nothing but an ElidedText in actionLabel_.
  return static_cast<ElidedText*>(actionLabel_)->shown();
}

TutorialWelcomeVisual::TutorialWelcomeVisual(bool animate, QWidget* parent)
    : TutorialIllustration(animate, parent) {
  picture_ = new WelcomePicture(this);
  QVBoxLayout* captions = buildRow(picture_, 24, 12);
  auto* status = new QHBoxLayout;
  status->setSpacing(8);
  status->addWidget(
      makeLabel(tr("ENGINE STATUS"), 9, QFont::Black, ThemedLabel::Style::secondary, this, 0.6));
  status->addWidget(new Capsule(tr("HIGH REFRESH & 60Hz+ READY"), SmoothTheme::green(),
                                SmoothTheme::font(9.5, QFont::Bold), 6, 2.5, true, this));
  status->addStretch(1);
  captions->addLayout(status);
  captions->addWidget(makeLabel(tr("Auto-calibrated display-synced momentum engine."), 11.5, QFont::DemiBold,
                                ThemedLabel::Style::primary, this));
  auto* facts = new QHBoxLayout;
  facts->setSpacing(6);
  facts->addWidget(
      coloredLabel(QStringLiteral("lock.shield.fill"), tr("Zero PII"), SmoothTheme::cyan(), 10, this));
  facts->addWidget(makeLabel(QStringLiteral("•"), 10, QFont::Medium, ThemedLabel::Style::secondary, this));
  facts->addWidget(
      coloredLabel(QStringLiteral("bolt.fill"), tr("< 0.1% CPU"), SmoothTheme::accent(), 10, this));
  facts->addWidget(makeLabel(QStringLiteral("•"), 10, QFont::Medium, ThemedLabel::Style::secondary, this));
  facts->addWidget(
      coloredLabel(QStringLiteral("memorychip.fill"), tr("< 70MB RAM"), SmoothTheme::purple(), 10, this));
  facts->addStretch(1);
  captions->addLayout(facts);
  // Comes last because setAnimate drives picture_, which must exist by then.
  setAnimate(animate);
}

void TutorialWelcomeVisual::setAnimate(bool animate) {
  // The scale is read before the base class takes the new flag and again afterwards; the spring
  // runs between the two values. Reading it later would lose the starting point.
  const qreal from = haloScale();
  TutorialIllustration::setAnimate(animate);
  // The callback can run after this call has returned, so it holds a guarded pointer and does
  // nothing once the picture is deleted.
  QPointer<QWidget> picture = picture_;
  SmoothTheme::animate(picture_, SmoothTheme::snappySpring, from, haloScale(), [picture](const QVariant& v) {
    if (picture) static_cast<WelcomePicture*>(picture.data())->setHaloScale(v.toDouble());
  });
}

// A falling line times a sine, never below 4. Bar 0 would be 0 and becomes 4, bar 6 is the highest
// at about 24.5, and bar 12 is about 6.1. From bar 13 on the product is under 4, and from 15 on it
// is negative because 0.22 × 15 = 3.3 is past pi, so the tail stays at 4. Index is made a qreal
// first, so the division keeps its fraction.
qreal TutorialScrollVisual::barHeight(int index) {
  const qreal i = index;
  return std::max(4.0, (1 - i / kBarCount) * 38 * std::sin(0.22 * i));
}

TutorialScrollVisual::TutorialScrollVisual(bool animate, QWidget* parent)
    : TutorialIllustration(animate, parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(20);
  auto* left = new QVBoxLayout;
  left->setSpacing(6);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new SymbolLabel(QStringLiteral("waveform.path.ecg"), 12, SmoothTheme::cyan(), this));
  header->addWidget(makeTutorialHeader(tr("TRACKPAD-GRADE INERTIA"), this));
  header->addStretch(1);
  // This stretch and the one below the curve centre the column vertically; the right column does
  // the same.
  left->addStretch(1);
  left->addLayout(header);
  left->addWidget(new MomentumCurve(this));
  left->addStretch(1);
  row->addLayout(left);
  row->addWidget(makeDivider(0.2, this, Qt::Vertical));
  auto* right = new QVBoxLayout;
  right->setSpacing(5);
  right->addStretch(1);
  right->addWidget(makeLabel(tr("HOT MODIFIERS"), 9, QFont::Black, ThemedLabel::Style::secondary, this, 0.6));
  right->addWidget(
      new TutorialPillRow(QStringLiteral("Shift + Wheel"), QStringLiteral("Horizontal Scroll"), this));
  right->addWidget(
      new TutorialPillRow(QStringLiteral("Super + Wheel"), QStringLiteral("Fast Turbo Scroll"), this));
  right->addWidget(
      new TutorialPillRow(QStringLiteral("Ctrl + Wheel"), QStringLiteral("Display Zoom In/Out"), this));
  right->addStretch(1);
  // The right column takes the spare width, since the curve on the left has a fixed one.
  row->addLayout(right, 1);
}

// The new widget belongs to the given parent. A value outside the enum falls through to the
// welcome picture, so the result is never null.
TutorialIllustration* makeTutorialIllustration(TutorialStep step, bool animate, QWidget* parent) {
  switch (step) {
    case TutorialStep::welcome:
      return new TutorialWelcomeVisual(animate, parent);
    case TutorialStep::smoothScroll:
      return new TutorialScrollVisual(animate, parent);
    case TutorialStep::buttonRemapping:
      return new TutorialButtonsVisual(animate, parent);
    case TutorialStep::gestures:
      return new TutorialGesturesVisual(animate, parent);
    case TutorialStep::radialAndSnapping:
      return new TutorialRadialSnappingVisual(animate, parent);
    case TutorialStep::smartFeatures:
      return new TutorialSmartFeaturesVisual(animate, parent);
  }
  return new TutorialWelcomeVisual(animate, parent);
}

TutorialStepVisual::TutorialStepVisual(TutorialStep step, QWidget* parent) : QWidget(parent), step_(step) {
  // The illustration gets 140 and the layout's top and bottom margins of 10 the rest, so those
  // margins and this sum go together.
  setFixedHeight(140 + 2 * 10);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 10, 16, 10);
  // Created with the animation off, so that the first show has a change to animate.
  illustration_ = makeTutorialIllustration(step, false, this);
  layout->addWidget(illustration_);
}

void TutorialStepVisual::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring a minimised window.
  // Those and later shows are ignored, so the animation starts once for each instance.
  if (event->spontaneous() || animateVisual_) return;
  animateVisual_ = true;
  illustration_->setAnimate(true);
}

void TutorialStepVisual::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // At the height of 160 the card spans y 0.5 to 156.5, with 3 more pixels free below it than
  // above. The half-pixel inset keeps a one-pixel border sharp.
  SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5), 14,
                              SmoothTheme::isDark(palette()));
}

}  // namespace corvane
