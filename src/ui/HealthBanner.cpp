/*
 * Turns the engine's state into one warning strip with a repair button. The engine's changed
 * signal drives refresh(), which picks the kind through kindFor(), stores it in kind_ and fills
 * the child widgets from content(). runAction() and paintEvent() work from that stored kind, so
 * the button and the colours match what was last shown. A repair does not refresh the banner
 * itself; the banner follows when the engine next reports a change.
 */
#include "ui/HealthBanner.h"

#include "engine/EngineStatus.h"
#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

constexpr int kOuterSide = 18;
constexpr int kOuterTop = 10;
constexpr int kPadding = 10;

QString actionButtonStyle() {
  const QColor accent = SmoothTheme::accent();
  return QStringLiteral(
             "QPushButton { color: white; background: %1; border: none; border-radius: 5px;"
             " padding: 3px 10px; font-weight: 600; }"
             "QPushButton:hover { background: %2; } QPushButton:pressed { background: %3; }")
      .arg(accent.name(), accent.lighter(110).name(), accent.darker(115).name());
}

// The text colour is written into the sheet with its alpha, so the sheet does not follow a palette
// change by itself; changeEvent() builds it again.
QString plainStyle(bool dark) {
  return QStringLiteral(
             "QPushButton { color: %1; background: rgba(128,128,128,0.16); border: 0.5px solid "
             "rgba(128,128,128,0.35); border-radius: 5px; padding: 3px 10px; }"
             "QPushButton:hover { background: rgba(128,128,128,0.26); }")
      .arg(SmoothTheme::primaryText(dark).name(QColor::HexArgb));
}

}  // namespace

std::optional<HealthBanner::Kind> HealthBanner::kindFor(bool hasPermission, bool desynced,
                                                        bool breakerTripped) {
  // The first match wins, so with several troubles at once only one is shown: a tripped breaker
  // together with a missing permission gives breakerTripped, and the permission banner can follow
  // once the breaker is reset.
  if (desynced) return Kind::desynced;
  if (breakerTripped) return Kind::breakerTripped;
  if (!hasPermission) return Kind::accessRequired;
  return std::nullopt;
}

std::optional<HealthBanner::Kind> HealthBanner::kindFor(const EngineStatus& engine) {
  return kindFor(engine.hasAccessibilityPermission(), engine.isAccessibilityDesynced(),
                 engine.isCircuitBreakerTripped());
}

HealthBanner::Content HealthBanner::content(Kind kind) {
  switch (kind) {
    case Kind::desynced:
      return {QStringLiteral("xmark.shield.fill"), SmoothTheme::red(),
              QStringLiteral("Input Access Desynced"),
              QStringLiteral("Linux may report the permission as granted, but events are blocked. Click "
                             "One-Click Fix to repair."),
              tr("One-Click Fix")};
    case Kind::breakerTripped:
      return {QStringLiteral("bolt.shield.fill"), SmoothTheme::orange(),
              QStringLiteral("Core Engine Paused for Input Safety"),
              QStringLiteral("Reading the input devices timed out repeatedly. Reverted to 100% native mouse input to prevent "
                             "cursor stalling."),
              tr("Resume Engine")};
    case Kind::accessRequired:
      return {
          QStringLiteral("exclamationmark.triangle.fill"), SmoothTheme::orange(),
          QStringLiteral("Input Access Required"),
          QStringLiteral("Corvane needs access to your input devices to intercept scroll wheels and buttons."),
          tr("Grant Permission")};
  }
  // Reached only for a value outside the enumerators. Without a default case, compilers can warn
  // when a new Kind is not handled here.
  return {};
}

HealthBanner::HealthBanner(EngineStatus& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  auto* row = new QHBoxLayout(this);
  // The layout has to clear the box that paintEvent() draws inside the widget: 18 + 10 = 28 px at
  // the sides and 10 + 10 = 20 px on top. The bottom gets only the padding, because the box
  // reaches down to the widget's lower edge.
  row->setContentsMargins(kOuterSide + kPadding, kOuterTop + kPadding, kOuterSide + kPadding, kPadding);
  row->setSpacing(12);
  icon_ = new SymbolLabel(QString(), 16, QColor(), this);
  row->addWidget(icon_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(12, QFont::Bold));
  description_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  description_->setFont(SmoothTheme::font(10.5));
  description_->setWordWrap(true);
  texts->addWidget(title_);
  texts->addWidget(description_);
  row->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  action_ = new QPushButton(this);
  action_->setStyleSheet(actionButtonStyle());
  action_->setFont(SmoothTheme::font(11, QFont::DemiBold));
  action_->setCursor(Qt::PointingHandCursor);
  details_ = new QPushButton(tr("Details"), this);
  details_->setStyleSheet(plainStyle(SmoothTheme::isDark(palette())));
  details_->setFont(SmoothTheme::font(11));
  details_->setCursor(Qt::PointingHandCursor);
  buttons->addWidget(action_);
  buttons->addWidget(details_);
  row->addLayout(buttons);

  connect(action_, &QPushButton::clicked, this, [this] { runAction(); });
  connect(details_, &QPushButton::clicked, this, &HealthBanner::detailsRequested);
  connect(&engine_, &EngineStatus::changed, this, [this] { refresh(); });
  // The icon, title, description and action button were created blank; this first pass fills them,
  // or hides the banner when nothing is wrong.
  refresh();
}

QString HealthBanner::title() const {
  return title_->text();
}
// Read back from the label, so after a repair that could not be started this is the failure text,
// not the one from content().
QString HealthBanner::description() const {
  return description_->text();
}

void HealthBanner::refresh() {
  kind_ = kindFor(engine_);
  // Comes before the early return so that the banner also disappears when the trouble ends. The
  // labels then keep their last texts while hidden.
  setVisible(kind_.has_value());
  if (!kind_) return;
  const Content c = content(*kind_);
  icon_->setSymbol(c.icon);
  icon_->setColor(c.color);
  title_->setText(c.title);
  // Also replaces a failure text left by runAction(), which therefore lasts only until the next
  // refresh.
  description_->setText(c.description);
  action_->setText(ActionText::literal(c.actionTitle));
  // The child widgets repaint themselves, but the box behind them takes its colour from the kind
  // and is painted by this widget.
  update();
}

void HealthBanner::runAction() {
  // actionButton() hands the button out, so a click can arrive from code while no banner is due.
  if (!kind_) return;
  switch (*kind_) {
    case Kind::desynced:
      // Said here at once when nothing could be started: nobody will ask the user to confirm.
      if (!engine_.performOneClickFix())
        description_->setText(tr("No input access setup could be started here (it needs pkexec and the "
                                 "corvane-input-setup program). Give your user the access by hand; Corvane "
                                 "notices it by itself."));
      break;
    case Kind::breakerTripped:
      // The breaker is cleared before the start, so the engine does not start with it still
      // tripped.
      engine_.resetCircuitBreaker();
      engine_.start();
      break;
    case Kind::accessRequired:
      // Joins the process's one permission wait; it ends with this banner.
      if (!engine_.requestAccessibilityPermission(this))
        description_->setText(tr("No input access setup could be started here (it needs pkexec and the "
                                 "corvane-input-setup program). Give your user the access by hand; Corvane "
                                 "notices it by itself."));
      break;
  }
}

void HealthBanner::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    details_->setStyleSheet(plainStyle(SmoothTheme::isDark(palette())));
}

void HealthBanner::paintEvent(QPaintEvent*) {
  if (!kind_) return;
  const QColor color = content(*kind_).color;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half pixels put the 1 px outline on pixel centres, which keeps its straight edges sharp
  // under antialiasing. In a 400 by 80 widget the box runs from 18.5 to 381.5 across and from 10.5
  // to 79.5 down.
  const QRectF box = QRectF(rect()).adjusted(kOuterSide + 0.5, kOuterTop + 0.5, -kOuterSide - 0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, 10, 10);
  QColor fill = color;
  fill.setAlphaF(0.12);
  p.fillPath(shape, fill);
  QColor outline = color;
  outline.setAlphaF(0.3);
  p.setPen(QPen(outline, 1));
  p.drawPath(shape);
}

}  // namespace corvane
