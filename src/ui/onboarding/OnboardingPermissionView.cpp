/*
 * Builds the first-run permission page and keeps it in step with its controller, which holds the
 * state so that a rebuilt page continues where the last one stood. The constructor creates the
 * widgets for every phase once; refresh() then sets texts and colours and chooses what is visible.
 * It runs at the end of construction and on changed() from the controller or the window access
 * setup. Clicks go straight to the controller, and a new phase comes back as changed(). A separate
 * path, from showEvent() through startPulse() to setPulse(), animates the status dot without
 * touching texts or visibility.
 */
#include "ui/onboarding/OnboardingPermissionView.h"

#include "platform/WindowAccessSetup.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/WindowAccessNotice.h"
#include "ui/onboarding/OnboardingController.h"
#include "ui/onboarding/OnboardingControls.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace corvane {
namespace {

using Phase = OnboardingController::Phase;

// The 64 pt app tile: the accent gradient with a soft accent shadow and the mouse in white.
class AppTile : public QWidget {
 public:
  // The widget is 92 px square: the 64 px tile plus 14 px on each side, since the shadow has to be
  // painted within the widget.
  explicit AppTile(QWidget* parent) : QWidget(parent) { setFixedSize(64 + 2 * kRoom, 64 + 2 * kRoom); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(kRoom, kRoom, 64, 64);
    QPainterPath shape;
    shape.addRoundedRect(tile, 18, 18);
    SmoothTheme::paintShadow(p, shape, SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.35), 12, {0, 4});
    p.fillPath(shape, SmoothTheme::accentGradient(tile));
    // The factor 1.15 turns a symbol size into the side of its square box, as FilledButton does;
    // 28 becomes 32.2.
    const qreal side = 28 * 1.15;
    SymbolIcons::paint(p, QRectF(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side),
                       QStringLiteral("computermouse.fill"), Qt::white);
  }

 private:
  static constexpr int kRoom = 14;  // the shadow's spread
};

// The status symbol over its tinted 32 pt circle, or, while waiting, the pulsing dot.
class StatusSymbol : public QWidget {
 public:
  explicit StatusSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(32, 32); }
  // The phase and pulse are pushed in by the view on each refresh and on each animation frame. The
  // widget keeps copies and does not ask the controller itself.
  void set(Phase phase, qreal pulse) {
    phase_ = phase;
    pulse_ = pulse;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = OnboardingController::statusColor(phase_);
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::scaledAlpha(color, 0.18));
    p.drawEllipse(QRectF(rect()));
    const QPointF c = QRectF(rect()).center();
    if (phase_ == Phase::requested) {
      // As the pulse runs from 0 to 1, the dot's radius grows from 4 to 6.5 and its opacity rises
      // from 0.5 to 1, well inside the 32 px circle.
      const qreal scale = 0.8 + 0.5 * pulse_;
      p.setBrush(SmoothTheme::scaledAlpha(color, 0.5 + 0.5 * pulse_));
      p.drawEllipse(c, 5 * scale, 5 * scale);
      return;
    }
    const bool granted = phase_ == Phase::granted;
    // The seal for the granted phase is drawn slightly larger than the shield that the remaining
    // phases share: 17.25 px against 16.1.
    const qreal side = (granted ? 15 : 14) * 1.15;
    SymbolIcons::paint(
        p, QRectF(c.x() - side / 2, c.y() - side / 2, side, side),
        granted ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("exclamationmark.shield.fill"),
        color);
  }

 private:
  Phase phase_ = Phase::notRequested;
  qreal pulse_ = 0;
};

// "LIVE" or "REQUIRED" beside a 6 pt dot, on a faint capsule of the status colour.
class StatusPill : public QWidget {
 public:
  explicit StatusPill(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void set(Phase phase, qreal pulse) {
    // "LIVE" and "REQUIRED" differ in width, so a new phase has to invalidate the layout. A pulse
    // frame keeps the phase and costs just a repaint.
    if (phase != phase_) updateGeometry();
    phase_ = phase;
    pulse_ = pulse;
    update();
  }
  // Every phase but requested reads "REQUIRED". That includes granted, for which the view hides
  // the pill instead.
  QString text() const {
    return phase_ == Phase::requested ? QStringLiteral("LIVE") : QStringLiteral("REQUIRED");
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(SmoothTheme::font(9, QFont::Bold, 0.5));
    // From left to right: 8 of padding, the 6 px dot, a gap of 5, the text and 8 of padding.
    // paintEvent() starts the text at the same 19 px and must use the same font, or the text no
    // longer fits the capsule.
    return QSize(qCeil(8 + 6 + 5 + fm.horizontalAdvance(text()) + 8),
                 qCeil(std::max<qreal>(6, fm.height()) + 7));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = OnboardingController::statusColor(phase_);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::scaledAlpha(color, 0.12));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // While waiting, the dot's opacity swings between 0.3 and 1 in time with the status symbol;
    // otherwise it rests at 0.8.
    const qreal dotAlpha = phase_ == Phase::requested ? 0.3 + 0.7 * pulse_ : 0.8;
    p.setBrush(SmoothTheme::scaledAlpha(color, dotAlpha));
    p.drawEllipse(QPointF(8 + 3, box.center().y()), 3, 3);
    p.setFont(SmoothTheme::font(9, QFont::Bold, 0.5));
    p.setPen(color);
    p.drawText(box.adjusted(8 + 6 + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  Phase phase_ = Phase::notRequested;
  qreal pulse_ = 0;
};

// The numbered 20 pt circle beside each step.
class StepNumberBadge : public QWidget {
 public:
  StepNumberBadge(QString number, QWidget* parent) : QWidget(parent), number_(std::move(number)) {
    setFixedSize(20, 21);  // 1 pt of room on top lines it up with the text beside it
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 1, 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.15));
    p.drawEllipse(circle);
    p.setFont(SmoothTheme::font(10.5, QFont::Bold));
    p.setPen(SmoothTheme::accent());
    p.drawText(circle, Qt::AlignCenter, number_);
  }

 private:
  QString number_;
};

// Without a fill the button looks like a link: it has no shadow, no margin and no darkening when
// pressed, and just the accent colour marks it as clickable.
FilledButton::Look stepLinkLook() {
  FilledButton::Look look;
  look.ink = FilledButton::Ink::custom;
  look.inkColor = SmoothTheme::accent();
  look.textSize = 10.5;
  look.textWeight = QFont::Medium;
  look.symbolSize = 10.5;
  look.spacing = 4;
  look.padY = 2;
  return look;
}

// Adds `widget` centred: it takes the width offered, up to its maximum width.
void addCentered(QBoxLayout* column, QWidget* widget) {
  // The stretch factors of 1, 1000 and 1 give the widget nearly the whole row until it reaches its
  // maximum width; what is left is split evenly between the sides. A card capped at 480 in a 560
  // px row is left with 40 on each side.
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addStretch(1);
  row->addWidget(widget, 1000);
  row->addStretch(1);
  column->addLayout(row);
}

// The two out-pointers are for callers that rewrite the texts later. Step 1 passes them because
// refresh() changes its lines with the phase; step 2 leaves them null because its texts are fixed.
// Both texts go through makeEmphasisLabel(), so they may contain bold markers.
QWidget* stepRow(const QString& number, const QString& line, const QString& detail, QWidget* parent,
                 ThemedLabel** lineLabel = nullptr, ThemedLabel** detailLabel = nullptr) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  // Top alignment keeps the number beside the first line when the detail text wraps onto several
  // lines.
  layout->addWidget(new StepNumberBadge(number, row), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  ThemedLabel* above = makeEmphasisLabel(line, 11.5, ThemedLabel::Style::primary, row);
  texts->addWidget(above);
  ThemedLabel* below = makeEmphasisLabel(detail, 10, ThemedLabel::Style::secondary, row);
  texts->addWidget(below);
  if (lineLabel) *lineLabel = above;
  if (detailLabel) *detailLabel = below;
  layout->addLayout(texts, 1);
  return row;
}

}  // namespace

// The controller is kept by reference and must outlive the view. The widgets are children of the
// view or of one of its cards, so Qt's parent ownership deletes them, and the pointers kept as
// members need no cleanup.
OnboardingPermissionView::OnboardingPermissionView(OnboardingController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("onboardingPermissionView"));
  const QString app = OnboardingController::appName();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 16, 24, 16);
  column->setSpacing(20);
  column->addStretch(1);

  // Header.
  auto* header = new QVBoxLayout;
  header->setSpacing(10 - 14);  // the tile's shadow room
  header->addWidget(new AppTile(this), 0, Qt::AlignHCenter);
  auto* title = makeLabel(tr("Input Access Required"), 21, QFont::Bold,
                          ThemedLabel::Style::primary, this, -0.3);
  title->setAlignment(Qt::AlignHCenter);
  header->addWidget(title);
  header->addSpacing(10);
  auto* subtitle = makeLabel(app + tr(" needs access to your input devices to provide 120Hz smooth scrolling "
                                      "physics, raw cursor tracking, and button gestures."),
                             12.5, QFont::Normal, ThemedLabel::Style::secondary, this);
  subtitle->setAlignment(Qt::AlignHCenter);
  subtitle->setWordWrap(true);
  subtitle->setMaximumWidth(460);
  addCentered(header, subtitle);
  column->addLayout(header);

  // Status card.
  statusCard_ = new RoundedPanel(12, this);
  statusCard_->setFill(RoundedPanel::Fill::material);
  statusCard_->setMaximumWidth(480);
  auto* status = new QHBoxLayout(statusCard_);
  status->setContentsMargins(14, 10, 14, 10);
  status->setSpacing(12);
  statusSymbol_ = new StatusSymbol(statusCard_);
  status->addWidget(statusSymbol_);
  auto* statusTexts = new QVBoxLayout;
  statusTexts->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  titleRow->addWidget(
      makeLabel(tr("STATUS:"), 9.5, QFont::Black, ThemedLabel::Style::secondary, statusCard_, 0.6));
  // Created empty because refresh() fills it before the constructor returns. The custom style goes
  // with setColor(), by which the title takes the colour of the phase.
  statusTitle_ = makeLabel(QString(), 12, QFont::Bold, ThemedLabel::Style::custom, statusCard_);
  titleRow->addWidget(statusTitle_);
  titleRow->addStretch(1);
  statusTexts->addLayout(titleRow);
  statusSubtitle_ = makeLabel(QString(), 10.5, QFont::Normal, ThemedLabel::Style::secondary, statusCard_);
  statusSubtitle_->setWordWrap(true);
  statusTexts->addWidget(statusSubtitle_);
  status->addLayout(statusTexts, 1);
  pill_ = new StatusPill(statusCard_);
  status->addWidget(pill_);
  addCentered(column, statusCard_);

  // Steps: on Linux there is no settings page to send the user to, so the card says exactly what
  // the access is and how to give it by hand.
  auto* steps = new RoundedPanel(12, this);
  steps->setFill(RoundedPanel::Fill::tint, 0.03);
  steps->setOutlineTint(0.08);
  steps->setMaximumWidth(480);
  auto* stepsColumn = new QVBoxLayout(steps);
  stepsColumn->setContentsMargins(14, 14, 14, 14);
  stepsColumn->setSpacing(10);
  // The wording for notRequested is a starting value. refresh() replaces it below if the
  // controller has already moved on, for example when the page is built again after a failed
  // setup.
  stepsColumn->addWidget(stepRow(QStringLiteral("1"), OnboardingController::stepOneLine(Phase::notRequested),
                                 controller_.grantDescription(), steps, &stepOneLine_, &stepOneDetail_));
  stepsColumn->addWidget(makeDivider(0.15, steps));
  stepsColumn->addWidget(
      stepRow(QStringLiteral("2"),
              tr("Or by hand: let your user read the mouse under **/dev/input** and write **/dev/uinput**."),
              tr("For example a udev rule with TAG+=\"uaccess\" for both, and the uinput module loaded. ") +
                  app + tr(" notices the new access by itself."),
              steps));
  auto* hint = new QHBoxLayout;
  hint->setSpacing(5);
  hint->addWidget(new SymbolLabel(QStringLiteral("hand.raised.fill"), 9, SmoothTheme::accent(), steps));
  hint->addWidget(makeLabel(tr("Needed: read /dev/input/event* (your mouse) · write /dev/uinput"), 9.5,
                            QFont::Medium, ThemedLabel::Style::secondary, steps),
                  1);
  stepsColumn->addSpacing(4);
  stepsColumn->addLayout(hint);
  addCentered(column, steps);

  // Action area.
  FilledButton::Look primary;
  primary.fill = FilledButton::Fill::accentGradient;
  primary.ink = FilledButton::Ink::custom;
  primary.inkColor = Qt::white;
  primary.radius = 10;
  primary.padY = 11;
  primary.padX = 16;
  primary.textSize = 13.5;
  primary.textWeight = QFont::Bold;
  primary.symbolSize = 13;
  primary.spacing = 8;
  primary.shadowColor = SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.35);
  primary.shadowRadius = 8;
  primary.shadowOffset = {0, 3};
  primary.fillsWidth = true;
  grant_ = new FilledButton(QStringLiteral("lock.open.fill"), tr("Grant Input Access"), primary, this);
  // The 11 on each side is the shadow margin FilledButton adds for radius 8 and offset 3, so the
  // visible button is at most 340 wide. A change to the shadow in the look above has to be carried
  // over here and to the repair sheet button.
  grant_->setMaximumWidth(340 + 2 * 11);
  addCentered(column, grant_);

  // Shares the look and width limit of the grant button, whose place in the column it takes in the
  // notStarted phase.
  repairSheet_ =
      new FilledButton(QStringLiteral("wrench.and.screwdriver.fill"), tr("Open Repair Sheet"), primary, this);
  repairSheet_->setMaximumWidth(340 + 2 * 11);
  addCentered(column, repairSheet_);

  grantedPanel_ = new RoundedPanel(10, this);
  // These colours are fixed when the panel is built, unlike the tint and material fills, which the
  // panel works out again at each paint.
  grantedPanel_->setFill(RoundedPanel::Fill::color, 1, SmoothTheme::scaledAlpha(SmoothTheme::green(), 0.08));
  grantedPanel_->setOutline(SmoothTheme::scaledAlpha(SmoothTheme::green(), 0.4));
  grantedPanel_->setMaximumWidth(380);
  auto* granted = new QVBoxLayout(grantedPanel_);
  granted->setContentsMargins(14, 14, 14, 14);
  granted->setSpacing(8);
  auto* connected = new QHBoxLayout;
  connected->setSpacing(8);
  connected->addStretch(1);
  connected->addWidget(
      new SymbolLabel(QStringLiteral("checkmark.circle.fill"), 16, SmoothTheme::green(), grantedPanel_));
  auto* connectedText = makeLabel(tr("Core Event Stream Connected!"), 13, QFont::Bold,
                                  ThemedLabel::Style::custom, grantedPanel_);
  connectedText->setColor(SmoothTheme::green());
  connected->addWidget(connectedText);
  connected->addStretch(1);
  granted->addLayout(connected);
  // Starts from the primary look and overrides what differs. The invalid shadow colour also brings
  // the button's margin down to 0, and with fillsWidth off it keeps its natural width within the
  // panel.
  FilledButton::Look start = primary;
  start.radius = 8;
  start.padX = 28;
  start.padY = 9;
  start.textSize = 13;
  start.shadowColor = QColor();
  start.fillsWidth = false;
  getStarted_ = new FilledButton(QString(), tr("Get Started"), start, grantedPanel_);
  granted->addWidget(getStarted_, 0, Qt::AlignHCenter);
  addCentered(column, grantedPanel_);

  // Other applications' windows are a separate permission here: on GNOME they need Corvane's
  // Shell extension, which the user installs or turns on from this card.
  windowAccess_ = new RoundedPanel(12, this);
  windowAccess_->setObjectName(QStringLiteral("windowAccessCard"));
  windowAccess_->setFill(RoundedPanel::Fill::tint, 0.03);
  windowAccess_->setOutlineTint(0.08);
  windowAccess_->setMaximumWidth(480);
  auto* windowRow = new QHBoxLayout(windowAccess_);
  windowRow->setContentsMargins(14, 10, 14, 10);
  windowRow->setSpacing(10);
  windowRow->addWidget(new SymbolLabel(QStringLiteral("macwindow"), 13, SmoothTheme::accent(), windowAccess_), 0,
                       Qt::AlignTop);
  windowNotice_ = new WindowAccessNotice(controller_.windowAccess(), windowAccess_);
  windowRow->addWidget(windowNotice_, 1);
  addCentered(column, windowAccess_);

  // Help area.
  auto* help = new QHBoxLayout;
  help->setSpacing(14);
  help->addStretch(1);
  repair_ = new FilledButton(QStringLiteral("wrench.and.screwdriver"),
                             tr("Access set up but not working? Repair"), stepLinkLook(), this);
  repair_->setToolTip(tr("Checks the input devices again and reconnects the engine, for up to a minute"));
  help->addWidget(repair_);
  // The dot separates the two links, so refresh() shows and hides it together with "Continue
  // anyway"; otherwise it would trail behind the repair link alone.
  continueDot_ = makeLabel(QStringLiteral("•"), 10, QFont::Normal, ThemedLabel::Style::tertiary, this);
  help->addWidget(continueDot_);
  FilledButton::Look quiet;
  quiet.ink = FilledButton::Ink::tertiary;
  quiet.textSize = 10.5;
  quiet.padY = 2;
  continue_ = new FilledButton(QString(), tr("Continue anyway"), quiet, this);
  help->addWidget(continue_);
  help->addStretch(1);
  auto* helpColumn = new QVBoxLayout;
  helpColumn->setSpacing(8);
  helpColumn->addLayout(help);
  auto* privacy = new QHBoxLayout;
  privacy->setSpacing(5);
  privacy->addStretch(1);
  privacy->addWidget(new SymbolLabel(QStringLiteral("lock.shield.fill"), 10, SmoothTheme::green(), this));
  privacy->addWidget(makeLabel(
      tr("100% Private & Local: Keystrokes are never logged and no mouse data leaves your computer."), 10,
      QFont::Normal, ThemedLabel::Style::secondary, this));
  privacy->addStretch(1);
  helpColumn->addSpacing(2);
  helpColumn->addLayout(privacy);
  column->addLayout(helpColumn);
  column->addStretch(1);

  connect(grant_, &QAbstractButton::clicked, &controller_, &OnboardingController::requestAccess);
  connect(repairSheet_, &QAbstractButton::clicked, &controller_, &OnboardingController::openRepairSheet);
  // "Get Started" and "Continue anyway" share dismiss(). The first skips what is left of the 1.2 s
  // delay after a grant; the second leaves without one.
  connect(getStarted_, &QAbstractButton::clicked, &controller_, &OnboardingController::dismiss);
  connect(continue_, &QAbstractButton::clicked, &controller_, &OnboardingController::dismiss);
  connect(repair_, &QAbstractButton::clicked, &controller_, &OnboardingController::repair);
  // Using this as the context ends the connection with the view. That matters because the
  // controller can outlive the page and go on emitting.
  connect(&controller_, &OnboardingController::changed, this, [this] { refresh(); });
  // The setup pointer is null when none is offered, so it is tested before connecting. Its changes
  // matter here because the card's visibility follows that of the notice inside it.
  if (WindowAccessSetup* setup = controller_.windowAccess())
    connect(setup, &WindowAccessSetup::changed, this, [this] { refresh(); });
  // Needed even though changed() is connected: the controller may have reached a later phase
  // before this page existed, and no signal would repeat that.
  refresh();
}

QString OnboardingPermissionView::statusTitle() const {
  return statusTitle_->text();
}
QString OnboardingPermissionView::statusSubtitle() const {
  return statusSubtitle_->text();
}
QString OnboardingPermissionView::stepOneText() const {
  // Takes the text from the controller rather than the label, which holds HTML, and strips the
  // bold markers to leave plain wording.
  return OnboardingController::stepOneLine(controller_.phase()).remove(QStringLiteral("**"));
}

QString OnboardingPermissionView::pillText() const {
  // isHidden() reports the pill's own state, set by refresh(), so the answer is right even before
  // the window is shown. isVisible() would be false then in every phase. The cast holds because
  // the constructor creates pill_ as a StatusPill.
  return pill_->isHidden() ? QString() : static_cast<StatusPill*>(pill_)->text();
}

// Sets everything from the current phase instead of tracking what changed, so it can be called at
// any time and repeated without harm.
void OnboardingPermissionView::refresh() {
  const Phase phase = controller_.phase();
  const QColor color = OnboardingController::statusColor(phase);
  statusTitle_->setText(OnboardingController::statusTitle(phase));
  statusTitle_->setColor(color);
  statusSubtitle_->setText(OnboardingController::statusSubtitle(phase, OnboardingController::appName(),
                                                                controller_.grantUnavailable()));
  statusCard_->setOutline(SmoothTheme::scaledAlpha(color, 0.35));
  // The current pulse is passed along so that a refresh in the middle of the animation does not
  // make the dots jump.
  static_cast<StatusSymbol*>(statusSymbol_)->set(phase, pulse_);
  static_cast<StatusPill*>(pill_)->set(phase, pulse_);
  const bool granted = phase == Phase::granted;
  pill_->setVisible(!granted);
  // These labels are rich text, so the marked strings have to be converted again at each update;
  // set directly, they would show their asterisks.
  stepOneLine_->setText(emphasisToHtml(OnboardingController::stepOneLine(phase)));
  stepOneDetail_->setText(emphasisToHtml(OnboardingController::stepOneDetail(phase, controller_.grantDescription())));
  // Exactly one of the grant button, the repair sheet button and the granted panel is visible in
  // each phase. A new phase must be added to one of these three conditions, or the action area
  // stays empty.
  grant_->setVisible(phase == Phase::notRequested || phase == Phase::requested || phase == Phase::setupUnavailable);
  repairSheet_->setVisible(phase == Phase::notStarted);
  grantedPanel_->setVisible(granted);
  // The card must not remain as an empty frame around a hidden notice. isHidden() is essential
  // here: isVisible() is also false while the card itself is hidden, so once hidden the card could
  // not come back.
  windowAccess_->setVisible(!windowNotice_->isHidden());
  // Without a host callback there is nothing to continue to. After a grant the link gives way to
  // "Get Started", which calls the same method.
  const bool canContinue = controller_.canDismiss() && !granted;
  continueDot_->setVisible(canContinue);
  continue_->setVisible(canContinue);
}

void OnboardingPermissionView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, such as when a minimized window is
  // restored, and are not a new appearance of the page. The pulse restarts in either case, because
  // hideEvent() stopped it.
  if (!event->spontaneous()) controller_.appear();
  startPulse();
}

void OnboardingPermissionView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A closed or minimized screen runs no animation timer.
  if (pulseAnimation_) pulseAnimation_->stop();
}

void OnboardingPermissionView::startPulse() {
  // Only in a shown window: a show event that reaches a closed one must not start it.
  if (!isVisible()) return;
  if (!SmoothTheme::animationsEnabled()) {
    // With animations off, the dots stay at full size and opacity while waiting, rather than at
    // the faint start of the cycle.
    setPulse(1);
    return;
  }
  if (!pulseAnimation_) {
    // Out in 1 s and back in 1 s, eased, forever.
    pulseAnimation_ = new QVariantAnimation(this);
    pulseAnimation_->setDuration(2000);
    // The value climbs linearly from 0 to 1 in the first second and falls back in the next, so the
    // endless loop joins without a jump.
    pulseAnimation_->setKeyValueAt(0, 0.0);
    pulseAnimation_->setKeyValueAt(0.5, 1.0);
    pulseAnimation_->setKeyValueAt(1, 0.0);
    pulseAnimation_->setLoopCount(-1);
    connect(pulseAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      // However it was started, a screen nobody sees stops pulsing at its next frame.
      if (!isVisible()) {
        pulseAnimation_->stop();
        return;
      }
      const double t = v.toDouble();
      // The cosine rounds off the linear ramp so that the pulse slows at both ends: 0 gives 0,
      // 0.25 gives about 0.15, 0.5 gives 0.5 and 1 gives 1.
      setPulse(0.5 - 0.5 * std::cos(t * M_PI));
    });
  }
  // The animation object is kept between shows. After a stop, start() begins the cycle from its
  // first frame, while one that is still running is left alone.
  if (pulseAnimation_->state() != QAbstractAnimation::Running) pulseAnimation_->start();
}

// Runs on each animation frame, so it updates just the two painted widgets; going through
// refresh() would set texts and visibility again many times a second. The value is stored because
// refresh() hands it on too.
void OnboardingPermissionView::setPulse(qreal value) {
  pulse_ = value;
  const Phase phase = controller_.phase();
  static_cast<StatusSymbol*>(statusSymbol_)->set(phase, pulse_);
  static_cast<StatusPill*>(pill_)->set(phase, pulse_);
}

}  // namespace corvane
