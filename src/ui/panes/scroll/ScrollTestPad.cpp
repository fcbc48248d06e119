/*
 * Builds the scroll studio as a card and wires its parts around one simulator. Wheel and pointer
 * input on the canvas goes into the simulator with the current content mode; its changed signal
 * comes back to refreshCanvas(), which updates the viewport and the header's dot. Feel settings
 * take a second path: a preset button writes them to the store, and the followed settings then
 * call refreshPresets() to redo the highlights and the hint. Both refresh methods use the child
 * pointers unchecked, so the constructor has to create those widgets first.
 */
#include "ui/panes/scroll/ScrollTestPad.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"
#include "ui/panes/scroll/ScrollPlaygroundViewport.h"
#include "ui/panes/scroll/ScrollTelemetryHUD.h"
#include "ui/panes/scroll/ScrollWheelCaptureView.h"
#include "ui/panes/scroll/SegmentedPicker.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The system yellow of the hint banner.
const QColor kYellow(255, 204, 0);

ScrollChip::Look presetLook(bool active) {
  ScrollChip::Look look;
  look.textSize = 9.5;
  look.textWeight = active ? QFont::Bold : QFont::Medium;
  look.symbolSize = 8.5;
  look.spacing = 4;
  look.padX = 7;
  look.padY = 3.5;
  look.cornerRadius = 5;
  // Invalid foreground: the secondary colour.
  if (active) look.foreground = SmoothTheme::accent();
  look.fillColor = active ? SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.18) : QColor::fromRgbF(1, 1, 1, 0.04);
  look.stroke = active ? SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.4) : QColor::fromRgbF(1, 1, 1, 0.06);
  if (!active) {
    look.lightFillColor = QColor::fromRgbF(0, 0, 0, 0.06);
    look.lightStroke = QColor::fromRgbF(0, 0, 0, 0.1);
  }
  look.strokeWidth = 0.7;
  return look;
}

}  // namespace

// The header's dot: lit and a little larger while a burst coasts.
class ScrollTestPad::CoastingDot : public QWidget {
 public:
  explicit CoastingDot(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }

  void setLit(bool lit) {
    if (lit == lit_) return;
    lit_ = lit;
    // The spring starts from the present scale_, not from a fixed end, so a burst that stops while
    // the dot is still growing turns it back without a jump. The colour follows lit_ and does not
    // wait for the spring.
    SmoothTheme::animate(this, SmoothTheme::interactiveSpring, scale_, lit ? 1.3 : 1.0,
                         [this](const QVariant& v) {
                           scale_ = v.toDouble();
                           update();
                         });
    update();
  }
  bool isLit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = lit_ ? SmoothTheme::accent()
                              : SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(rect()).center(), 3 * scale_, 3 * scale_);
  }

 private:
  bool lit_ = false;
  double scale_ = 1.0;
};

// The hint under the read-out: a bulb and one line of text, cut at the end when too long.
class ScrollTestPad::GuidanceBanner : public QWidget {
 public:
  explicit GuidanceBanner(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  void setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setToolTip(text);
    // A repaint is enough: sizeHint() does not depend on the text, so the layout stays put. The
    // tooltip carries the full line for when the painted one is cut.
    update();
  }
  const QString& text() const { return text_; }

  QSize sizeHint() const override {
    // The taller of text line and bulb, plus 10 px. With a 10 px text line the bulb wins: 9.5
    // times 1.15 is 10.925, plus 10, rounded up to 21.
    return QSize(200, int(std::ceil(std::max(QFontMetricsF(font()).height(), 9.5 * 1.15) + 10)));
  }
  QSize minimumSizeHint() const override { return QSize(40, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    p.fillPath(shape, SmoothTheme::scaledAlpha(kYellow, 0.06));
    QPainterPath edge;
    // Half of the 0.6 px pen lies on each side of the path, so the 0.3 inset keeps the whole
    // stroke inside the widget; the radius shrinks by the same amount.
    edge.addRoundedRect(box.adjusted(0.3, 0.3, -0.3, -0.3), 5.7, 5.7);
    p.strokePath(edge, QPen(SmoothTheme::scaledAlpha(kYellow, 0.18), 0.6));
    const qreal symbol = 9.5 * 1.15;
    SymbolIcons::paint(p, QRectF(8, box.center().y() - symbol / 2, symbol, symbol),
                       QStringLiteral("lightbulb.max.fill"), kYellow);
    const QFont font = SmoothTheme::font(9, QFont::Medium);
    const QFontMetricsF fm(font);
    const qreal x = 8 + symbol + 6;
    // The text starts at 8 + 10.925 + 6 = 24.925 and keeps 8 px free on the right, which leaves
    // about 7 px at the 40 px minimum width. A narrower widget would give a negative width, hence
    // the floor at 0.
    const qreal w = std::max<qreal>(0, box.width() - x - 8);
    p.setFont(font);
    p.setPen(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())));
    p.drawText(QRectF(x, 0, w, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(text_, Qt::ElideRight, w));
  }

 private:
  // Hides QWidget::font(), so sizeHint() measures with the same font that paintEvent() draws with,
  // whatever font the widget inherits.
  QFont font() const { return SmoothTheme::font(9, QFont::Medium); }

  QString text_;
};

ScrollTestPad::ScrollTestPad(SettingsStore& settings, MainScheduler& scheduler, const Clock& clock,
                             QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      simulator_(new ScrollPhysicsSimulator(settings, scheduler, clock, this)) {
  setObjectName(QStringLiteral("scrollTestPad"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  // The bottom 3 px hold the card's shadow.
  column->setContentsMargins(14, 14, 14, 17);
  column->setSpacing(12);
  column->addWidget(makeHeader());
  column->addWidget(makePresetRow());

  viewport_ = new ScrollPlaygroundViewport(this);
  viewport_->setOnReset([this] { simulator_->reset(); });
  canvas_ = new ScrollWheelCaptureView(viewport_, this);
  // The handlers read contentMode_ when an event arrives, so switching the content needs no new
  // handlers.
  canvas_->setHandlers(
      [this](const ScrollWheelInput& input) { simulator_->processWheelEvent(input, contentMode_); },
      [this](QPointF location) { simulator_->handleMouseMove(location, contentMode_); });
  column->addWidget(canvas_);

  telemetry_ = new ScrollTelemetryHUD(*simulator_, this);
  column->addWidget(telemetry_);

  banner_ = new GuidanceBanner(this);
  column->addWidget(banner_);

  connect(simulator_, &ScrollPhysicsSimulator::changed, this,
          [this] { refreshCanvas(simulator_->offsetAnimation()); });
  // The highlight and the hint are derived from these settings whenever they change.
  for (SettingKey key : {SettingKey::scrollDuration, SettingKey::scrollBrakePoint, SettingKey::scrollSpeed,
                         SettingKey::scrollAcceleration})
    followSetting(settings_, key, this, [this] { refreshPresets(); });
  // Gives the viewport its first state without waiting for the simulator to change. It must come
  // after makeHeader() and the viewport, whose pointers it uses.
  refreshCanvas(std::nullopt);
}

ScrollTestPad::~ScrollTestPad() = default;

QWidget* ScrollTestPad::makeHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(
      new SymbolLabel(QStringLiteral("waveform.path.badge.plus"), 11, SmoothTheme::accent(), header));
  auto* title =
      new ThemedLabel(QStringLiteral("Interactive Scroll Studio"), ThemedLabel::Style::primary, header);
  title->setFont(SmoothTheme::font(11.5, QFont::Bold));
  row->addWidget(title);
  dot_ = new CoastingDot(header);
  row->addWidget(dot_);
  row->addStretch(1);
  QList<SegmentedPicker::Segment> segments;
  // Segments follow the order of allCases, and both directions rely on it: a clicked index looks
  // up the mode there, while setContentMode() goes back with int(mode). The enumerators must
  // therefore count up from 0 in that same order.
  for (PlaygroundContentMode mode : allCases<PlaygroundContentMode>())
    segments << SegmentedPicker::Segment{systemImage(mode), toString(mode)};
  modePicker_ = new SegmentedPicker(segments, 0, header);
  modePicker_->setFixedWidth(210);
  connect(modePicker_, &SegmentedPicker::currentIndexChangedByUser, this,
          [this](int index) { setContentMode(allCases<PlaygroundContentMode>()[size_t(index)]); });
  row->addWidget(modePicker_);
  return header;
}

QWidget* ScrollTestPad::makePresetRow() {
  auto* presets = new QWidget(this);
  auto* row = new QHBoxLayout(presets);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* caption = new ThemedLabel(QStringLiteral("QUICK PROFILES:"), ThemedLabel::Style::secondary, presets);
  caption->setFont(SmoothTheme::font(8.5, QFont::Bold, 0.6));
  row->addWidget(caption);
  for (ScrollFeelPreset preset : allCases<ScrollFeelPreset>()) {
    auto* button = new ScrollChip(systemImage(preset), toString(preset), presetLook(false), presets);
    button->setInteractive(true);
    // Only the store is written here. The highlight comes back through the followed settings, so
    // it also updates when the same values are set elsewhere.
    connect(button, &QAbstractButton::clicked, this, [this, preset] { applyPreset(preset, settings_); });
    presetButtons_ << button;
    row->addWidget(button);
  }
  row->addStretch(1);
  return presets;
}

// Buttons are stored in allCases order and found by the enumerator's value; a value outside the
// list gives null.
ScrollChip* ScrollTestPad::presetButton(ScrollFeelPreset preset) const {
  return presetButtons_.value(int(preset));
}

// The corvane:: prefix is needed: inside the class the bare name finds this one-argument member,
// which hides the free function.
bool ScrollTestPad::isPresetActive(ScrollFeelPreset preset) const {
  return corvane::isPresetActive(preset, ScrollFeelValues::of(settings_));
}

QString ScrollTestPad::guidanceText() const {
  return corvane::guidanceText(ScrollFeelValues::of(settings_));
}

QString ScrollTestPad::shownGuidance() const {
  return banner_->text();
}

bool ScrollTestPad::isCoastingDotLit() const {
  return dot_->isLit();
}

// contentMode_ has to change before limitOffsetY(), because the simulator's signal redraws through
// refreshCanvas(), which reads it. Moving the picker emits nothing, so this method is not called
// again from there. Example: at offset 900, a page ending at 600 is past its end and the signal
// redraws; at offset 300 this method redraws by itself.
void ScrollTestPad::setContentMode(PlaygroundContentMode mode) {
  if (mode == contentMode_) return;
  contentMode_ = mode;
  modePicker_->setCurrentIndex(int(mode));
  // Nothing else moves: the zoom, the sideways offset and a running burst stay.
  const bool past = simulator_->offsetY() > maxOffsetY(mode);
  // Told also when not past the end: a running burst must stop at the new one.
  simulator_->limitOffsetY(maxOffsetY(mode));  // when past, redraws through the simulator's signal
  if (!past) refreshCanvas(std::nullopt);
}

void ScrollTestPad::refreshPresets() {
  const ScrollFeelValues current = ScrollFeelValues::of(settings_);
  for (ScrollFeelPreset preset : allCases<ScrollFeelPreset>())
    presetButtons_[int(preset)]->setLook(presetLook(corvane::isPresetActive(preset, current)));
  banner_->setText(corvane::guidanceText(current));
}

void ScrollTestPad::refreshCanvas(std::optional<Spring> spring) {
  const ScrollPhysicsSimulator& s = *simulator_;
  viewport_->setState(ScrollPlaygroundViewport::State{contentMode_, s.offsetY(), s.offsetX(), s.zoomScale(),
                                                      s.signedVelocity(), s.isCoasting()},
                      spring);
  dot_->setLit(s.isCoasting());
}

void ScrollTestPad::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The card ends 3.5 px above the bottom edge: 0.5 as on the other sides, and 3 for the shadow.
  // The layout's bottom margin of 17 is 14 plus the same 3, so change both together.
  SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5), 12,
                              SmoothTheme::isDark(palette()));
}

}  // namespace corvane
