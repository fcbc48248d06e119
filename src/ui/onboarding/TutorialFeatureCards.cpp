/*
 * Builds four of the tutorial's illustrations from ordinary widgets and painted pictures. Three of
 * them pair a Picture, whose lambda draws around the centre of a fixed box, with a caption column
 * from buildRow; the fourth sets two feature cards side by side in a layout of its own. The
 * constructors do all the work and pass the animate flag to the base class without using it
 * themselves. Drawing coordinates are fixed offsets from the centre, so a changed box size or
 * offset has to be checked against the others in the same lambda.
 */
#include "ui/onboarding/TutorialFeatureCards.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace corvane {
namespace {

// A picture drawn by a function into a fixed-width, full-height box.
class Picture : public QWidget {
 public:
  // The function is kept and runs again at every repaint, so it must not hold references to locals
  // of the constructor that made it.
  Picture(int width, int height, std::function<void(QPainter&, QPointF centre, const QWidget*)> draw,
          QWidget* parent)
      : QWidget(parent), draw_(std::move(draw)) {
    setFixedSize(width, height);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is converted to QRectF first for a true centre: a 70 by 100 box gives (35,
    // 50), while the integer QRect::center() would give (34, 49) and shift the drawing. The widget
    // is passed along for colours that depend on it.
    draw_(p, QRectF(rect()).center(), this);
  }

 private:
  std::function<void(QPainter&, QPointF, const QWidget*)> draw_;
};

// The symbol's square is 15 % larger than its nominal size and centred on the point: size 14 gives
// a side of 16.1, reaching 8.05 to each side.
void drawSymbol(QPainter& p, QPointF centre, qreal size, const QString& name, const QColor& color) {
  const qreal side = size * 1.15;
  SymbolIcons::paint(p, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), name, color);
}

// Returns a layout without an owner; the caller must add it to another layout. The stretch at the
// end keeps title and tag together on the left.
QHBoxLayout* headerRow(const QString& title, const QString& tag, const QColor& tagColor, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(makeTutorialHeader(title, parent));
  row->addWidget(makeTutorialTag(tag, tagColor, parent));
  row->addStretch(1);
  return row;
}

// One feature card of the smart-features illustration.
QWidget* featureCard(const QString& symbol, const QColor& color, const QString& title,
                     const QString& description, QWidget* parent) {
  auto* card = new RoundedPanel(9, parent);
  card->setFill(RoundedPanel::Fill::tint, 0.04);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(5);
  auto* head = new QHBoxLayout;
  head->setSpacing(5);
  head->addWidget(new SymbolLabel(symbol, 11, color, card));
  head->addWidget(makeLabel(title, 9, QFont::Black, ThemedLabel::Style::secondary, card, 0.5));
  head->addStretch(1);
  column->addLayout(head);
  ThemedLabel* text = makeLabel(description, 10, QFont::Normal, ThemedLabel::Style::secondary, card);
  // Wrapping lets the text grow downwards until it meets the height cap below. With a line spacing
  // of 12.4 the cap is 37.2 + 3 = 40.2, rounded up to 41 so that the third line loses no fraction
  // of a pixel.
  text->setWordWrap(true);
  text->setObjectName(QStringLiteral("featureDescription"));
  // At most three lines; a longer description is cut.
  text->setMaximumHeight(qCeil(QFontMetricsF(text->font()).lineSpacing() * 3 + 1.5 * 2));
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(text);
  // Takes the spare height when the card is taller than its content, so heading and text stay at
  // the top.
  column->addStretch(1);
  return card;
}

}  // namespace

TutorialButtonsVisual::TutorialButtonsVisual(bool animate, QWidget* parent)
    : TutorialIllustration(animate, parent) {
  // With the centre at (35, 50), the body spans x 6 to 64 and y 2 to 98. The strip left of it is
  // needed for the side buttons.
  auto* picture = new Picture(
      70, 100,
      [](QPainter& p, QPointF c, const QWidget* w) {
        QPainterPath body;
        body.addRoundedRect(QRectF(c.x() - 29, c.y() - 48, 58, 96), 20, 20);
        p.fillPath(body, labelTint(w, 0.06));
        p.setPen(QPen(labelTint(w, 0.15), 1));
        p.drawPath(body);
        // The middle button glows purple.
        QPainterPath middle;
        const QRectF wheel(c.x() - 4, c.y() - 22 - 10, 8, 20);
        middle.addRoundedRect(wheel, 4, 4);
        // The shadow has no offset, so it spreads evenly as a glow. It is painted before the fill,
        // which then covers its middle.
        SmoothTheme::paintShadow(p, middle, SmoothTheme::scaledAlpha(SmoothTheme::purple(), 0.6), 4, {0, 0});
        p.fillPath(middle, SmoothTheme::purple());
        // The side buttons sit on the left edge.
        const qreal x = c.x() - 31 - 2, top = c.y() - 4 - (14 + 4 + 14) / 2.0;
        // For the centre (35, 50), x is 2 and top is 30. The buttons cover y 30 to 44 and 48 to
        // 62, and their right edge at x 6 just touches the body.
        QPainterPath upper, lower;
        upper.addRoundedRect(QRectF(x, top, 4, 14), 2, 2);
        lower.addRoundedRect(QRectF(x, top + 18, 4, 14), 2, 2);
        p.fillPath(upper, SmoothTheme::accent());
        p.fillPath(lower, SmoothTheme::cyan());
      },
      this);
  // Installs the illustration's layout, so it is called once; the captions go into the column it
  // returns, from top to bottom.
  QVBoxLayout* captions = buildRow(picture);
  captions->addWidget(new TutorialPillRow(QStringLiteral("Button 3 (Middle)"),
                                          QStringLiteral("Overview or Radial Menu"), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("Button 4 (Back)"),
                                          QStringLiteral("Drag ← / → for Workspace Navigation"), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("Button 5 (Forward)"),
                                          QStringLiteral("Application Windows or Show Desktop"), this));
  auto* note = new QHBoxLayout;
  note->setSpacing(4);
  note->addWidget(new SymbolLabel(QStringLiteral("checkmark.shield.fill"), 9, SmoothTheme::green(), this));
  note->addWidget(makeLabel(tr("Buttons 1 & 2 (Left & Right clicks) are 100% native & safe"), 9.5,
                            QFont::Normal, ThemedLabel::Style::secondary, this));
  note->addStretch(1);
  captions->addSpacing(2);
  captions->addLayout(note);
}

TutorialGesturesVisual::TutorialGesturesVisual(bool animate, QWidget* parent)
    : TutorialIllustration(animate, parent) {
  auto* picture = new Picture(
      86, 100,
      [](QPainter& p, QPointF c, const QWidget*) {
        // With the centre at (43, 50) the canvas covers x 1 to 85 and y 13 to 87, which leaves a
        // pixel on each side for the border.
        const QRectF canvas(c.x() - 42, c.y() - 37, 84, 74);
        QPainterPath frame;
        frame.addRoundedRect(canvas, 12, 12);
        p.fillPath(frame, QColor::fromRgbF(0, 0, 0, 0.35));
        p.setPen(QPen(SmoothTheme::scaledAlpha(SmoothTheme::teal(), 0.3), 1));
        p.drawPath(frame);
        // A shallow arch across the canvas, in its own coordinates.
        const QPointF o = canvas.topLeft();
        QPainterPath stroke;
        stroke.moveTo(o + QPointF(18, 37));
        // The control point is not on the curve. At the middle the line is halfway between 37 and
        // 24, at y 30.5, so the arch rises only 6.5.
        stroke.quadTo(o + QPointF(42, 24), o + QPointF(66, 37));
        // The glow needs the shape of the thick line. Filled as it is, the open curve would cover
        // the area between the arch and its chord. Width and round caps match the pen used below.
        QPainterPathStroker outline;
        outline.setWidth(4);
        outline.setCapStyle(Qt::RoundCap);
        SmoothTheme::paintShadow(p, outline.createStroke(stroke), SmoothTheme::scaledAlpha(SmoothTheme::teal(), 0.8), 6,
                                 {0, 0});
        // The gradient runs in widget coordinates over the x range of the stroke, so the line
        // starts faint, is full teal halfway and ends white under the pen tip.
        QLinearGradient ink(o + QPointF(18, 0), o + QPointF(66, 0));
        ink.setColorAt(0, SmoothTheme::scaledAlpha(SmoothTheme::teal(), 0.2));
        ink.setColorAt(0.5, SmoothTheme::teal());
        ink.setColorAt(1, Qt::white);
        p.setPen(QPen(QBrush(ink), 4, Qt::SolidLine, Qt::RoundCap));
        // drawPath also fills with the current brush, which would close the arch into a solid
        // shape.
        p.setBrush(Qt::NoBrush);
        p.drawPath(stroke);
        // The pen tip, on the stroke's end.
        QPainterPath tip;
        // The centre plus 24 is the same point as the stroke's end: 43 + 24 = 67 and 1 + 66 = 67,
        // both at y 50. Moving the canvas or the arch means moving this too.
        tip.addEllipse(QPointF(c.x() + 24, c.y()), 3, 3);
        SmoothTheme::paintShadow(p, tip, SmoothTheme::teal(), 4, {0, 0});
        p.fillPath(tip, Qt::white);
        // The tag below the centre.
        const QFont font = SmoothTheme::font(8, QFont::Black, 0, true);
        const QFontMetricsF fm(font);
        const QString text = QStringLiteral("DRAW");
        // The capsule is measured from the text, with 4 added on each side and 1.5 above and
        // below, and its middle lies 24 under the centre.
        const QRectF tag(c.x() - (fm.horizontalAdvance(text) + 8) / 2, c.y() + 24 - (fm.height() + 3) / 2,
                         fm.horizontalAdvance(text) + 8, fm.height() + 3);
        p.setPen(Qt::NoPen);
        p.setBrush(SmoothTheme::scaledAlpha(SmoothTheme::teal(), 0.15));
        p.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
        p.setFont(font);
        p.setPen(SmoothTheme::teal());
        p.drawText(tag, Qt::AlignCenter, text);
      },
      this);
  QVBoxLayout* captions = buildRow(picture);
  captions->addLayout(
      headerRow(tr("INK TRAILS & UNISTROKE ENGINE"), tr("UIST $1"), SmoothTheme::teal(), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("Trigger"),
                                          QStringLiteral("Hold Right-Click (or Middle) & draw"), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("Live HUD"),
                                          QStringLiteral("Recognizes shape with real-time feedback"), this));
  captions->addWidget(new TutorialPillRow(
      QStringLiteral("Safety"), QStringLiteral("< 10pt tap acts as a normal click instantly"), this));
}

// Index 1, the accent dot, gives about (22.6, 22.6), to the lower right; index 2 gives (0, 32),
// straight down. An index of 8 would come round to the first dot again.
QPointF TutorialRadialSnappingVisual::dotOffset(int index) {
  const double angle = index * M_PI / 4;
  return {32 * std::cos(angle), 32 * std::sin(angle)};
}

TutorialRadialSnappingVisual::TutorialRadialSnappingVisual(bool animate, QWidget* parent)
    : TutorialIllustration(animate, parent) {
  auto* picture = new Picture(
      80, 100,
      [](QPainter& p, QPointF c, const QWidget* w) {
        p.setPen(QPen(SmoothTheme::scaledAlpha(SmoothTheme::accentSecondary(), 0.3), 1.5));
        p.setBrush(Qt::NoBrush);
        // Half the pen's width is taken off the radius, so the ring's outer edge is at 38 and its
        // inner edge at 36.5. The dots reach 32 + 4 = 36 and stay just inside it.
        p.drawEllipse(c, 38 - 0.75, 38 - 0.75);
        // Without this the dots would be outlined with the ring's pen.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < kDotCount; ++i) {
          p.setBrush(i == kAccentDot ? SmoothTheme::accent() : labelTint(w, 0.2));
          p.drawEllipse(c + dotOffset(i), 4, 4);
        }
        drawSymbol(p, c, 14, QStringLiteral("macwindow.on.rectangle"), SmoothTheme::accent());
      },
      this);
  QVBoxLayout* captions = buildRow(picture);
  captions->addLayout(
      headerRow(tr("8-WAY RADIAL WINDOW SNAPPING"), tr("NEW"), SmoothTheme::accentSecondary(), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("8 Targets"),
                                          QStringLiteral("Left/Right halves, 4 corners, Maximize"), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("Wheel Spin"),
                                          QStringLiteral("Cycle split widths: 1/3 ↔ 1/2 ↔ 2/3"), this));
  captions->addWidget(new TutorialPillRow(QStringLiteral("Liquid Glass"),
                                          QStringLiteral("Live animated preview before releasing"), this));
}

// Does not use buildRow, since there is no picture and both halves should share the width.
TutorialSmartFeaturesVisual::TutorialSmartFeaturesVisual(bool animate, QWidget* parent)
    : TutorialIllustration(animate, parent) {
  // The cards keep the height of their texts, centred in the frame, instead of stretching to it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  column->addLayout(row);
  column->addStretch(1);
  // Both cards have stretch 1 and the divider has none, so the cards divide the remaining width
  // evenly.
  row->addWidget(
      featureCard(QStringLiteral("tray.and.arrow.down.fill"), SmoothTheme::green(), tr("DROP SHELF"),
                  tr("Shake mouse while dragging files, links, or text to stash them into a floating "
                     "pocket across workspaces."),
                  this),
      1);
  row->addWidget(makeDivider(0.2, this, Qt::Vertical));
  row->addWidget(
      featureCard(QStringLiteral("dial.medium.fill"), SmoothTheme::cyan(), tr("SEMANTIC SCRUB"),
                  tr("Scroll over the top bar for volume/brightness; scroll over browser tabs to switch "
                     "1-by-1."),
                  this),
      1);
}

}  // namespace corvane
