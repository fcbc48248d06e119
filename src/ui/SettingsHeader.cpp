/*
 * Builds the header row and keeps its switch, subtitle and dot in step with two sources, the
 * stored master setting and the engine's status. A press on the switch changes both sources; their
 * notifications lead to one refresh that rewrites the switch and the subtitle. The dot holds no
 * state of its own: it asks the header for colour, size and opacity whenever it paints, so a
 * repaint is enough to update it.
 */
#include "ui/SettingsHeader.h"

#include "engine/EngineStatus.h"
#include "model/SettingsStore.h"
#include "ui/PillButton.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The round badge at the left of the row. Its 28 px circle sits in a 40 px widget with 6 px free
// at the sides, 4 above and 8 below, which leaves room for a glow of 6 shifted down by 2.
class Logo : public QWidget {
 public:
  explicit Logo(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(6, 4, 28, 28);
    QPainterPath path;
    path.addEllipse(circle);
    QColor glow = SmoothTheme::accent();
    glow.setAlphaF(0.4);
    SmoothTheme::paintShadow(p, path, glow, 6, {0, 2});
    p.fillPath(path, SmoothTheme::accentGradient(circle));
    const qreal side = 13 * 1.15;
    SymbolIcons::paint(p, QRectF(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side),
                       QStringLiteral("computermouse.fill"), Qt::white);
  }
};

// Paints the status dot from the header's current values. The header is also its parent, so the
// stored pointer stays good for the dot's whole life.
class StatusDot : public QWidget {
 public:
  explicit StatusDot(SettingsHeader* header) : QWidget(header), header_(header) { setFixedSize(14, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = header_->dotColor();
    // At full pulse the diameter is 6 * 1.25 = 7.5, which leaves 3.25 px on each side of the 14 px
    // widget for the glow.
    const qreal d = 6 * header_->dotScale();
    const QPointF c = QRectF(rect()).center();
    QPainterPath path;
    path.addEllipse(c, d / 2, d / 2);
    // Set before the glow and the fill, so both fade together.
    p.setOpacity(header_->dotOpacity());
    QColor glow = color;
    glow.setAlphaF(0.8);
    SmoothTheme::paintShadow(p, path, glow, 4, {0, 0});
    p.fillPath(path, color);
  }

 private:
  SettingsHeader* header_;
};

}  // namespace

SettingsHeader::SettingsHeader(SettingsStore& settings, EngineStatus& engine, QWidget* parent)
    : QWidget(parent), settings_(settings), engine_(engine) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(20 - 6, 26 - 4, 20 - 4, 0);  // the logo's and pills' glow room eats the padding
  row->setSpacing(6);

  auto* identity = new QHBoxLayout;
  // The logo's free 6 px on the right make up the rest of the 10 px gap.
  identity->setSpacing(10 - 6);
  identity->addWidget(new Logo(this));
  auto* titleBlock = new QVBoxLayout;
  titleBlock->setSpacing(1);
  auto* nameRow = new QHBoxLayout;
  // The resting dot is 6 px in a 14 px widget, so 4 px of the gap of 6 are already inside it.
  nameRow->setSpacing(6 - 4);
  auto* name = new ThemedLabel(QStringLiteral("Corvane"), ThemedLabel::Style::primary, this);
  name->setFont(SmoothTheme::font(13.5, QFont::Bold, -0.2));
  nameRow->addWidget(name);
  dot_ = new StatusDot(this);
  nameRow->addWidget(dot_);
  nameRow->addStretch(1);
  // This stretch and the one after the subtitle keep the two lines centred against the logo.
  titleBlock->addStretch(1);
  titleBlock->addLayout(nameRow);
  subtitle_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  subtitle_->setFont(SmoothTheme::font(9.5, QFont::Medium));
  titleBlock->addWidget(subtitle_);
  titleBlock->addStretch(1);
  identity->addLayout(titleBlock);
  row->addLayout(identity);
  row->addStretch(1);

  tutorial_ = new PillButton(QStringLiteral("sparkles"), tr("Tutorial"), PillButton::Look::tinted,
                             {10, QFont::DemiBold, 10, QFont::DemiBold, 0, 4, 9, 5}, this);
  tutorial_->setToolTip(tr("Open Quick Start Tutorial"));
  master_ = new PillButton(QStringLiteral("power"), QString(), PillButton::Look::gradient,
                           {10.5, QFont::Bold, 9.5, QFont::Bold, 0.7, 6, 11, 5.5}, this);
  row->addWidget(tutorial_);
  row->addSpacing(8 - 6 - 8);  // the two glows touch; keep the capsules 8 apart
  row->addWidget(master_);

  connect(tutorial_, &QAbstractButton::clicked, this, &SettingsHeader::tutorialRequested);
  connect(master_, &QAbstractButton::clicked, this, [this] { toggleMaster(); });
  // Either source can change the active state without the other, so both are watched.
  settings_.observe(SettingKey::isEnabled, this, [this] { refresh(); });
  connect(&engine_, &EngineStatus::changed, this, [this] { refresh(); });
  // Comes last because it writes to the switch, the subtitle and the dot, which must exist by
  // then.
  refresh();
}

bool SettingsHeader::isEngineActive() const {
  return engine_.isRunning() && settings_.isEnabled();
}

QColor SettingsHeader::dotColor() const {
  return isEngineActive() ? SmoothTheme::green() : SmoothTheme::red();
}

void SettingsHeader::setPulsePhase(qreal phase) {
  // The limit keeps the dot's growth within its widget. The phase is stored even while the engine
  // is inactive, so the dot joins the pulse at the current point once it turns active.
  pulse_ = std::clamp<qreal>(phase, 0, 1);
  dot_->update();
}

qreal SettingsHeader::dotScale() const {
  // At phase 0.5 an active dot is 1.125 times its size and has an opacity of 0.9; an inactive one
  // stays at 1 for both.
  return isEngineActive() ? 1 + 0.25 * pulse_ : 1;
}
qreal SettingsHeader::dotOpacity() const {
  return isEngineActive() ? 1 - 0.2 * pulse_ : 1;
}

QString SettingsHeader::subtitle() const {
  return subtitle_->text();
}

QString SettingsHeader::subtitleFor(bool isEnabled, bool isRunning) {
  // Says what the event stream does, which the master switch alone does not decide: without
  // input access the switch is on and nothing runs.
  if (!isEnabled) return QStringLiteral("Core Event Stream Paused");
  // Reached only with the switch on, so a switched-off engine reads as paused even while it is
  // still running.
  return isRunning ? QStringLiteral("Core Event Stream Active") : QStringLiteral("Core Event Stream Stopped");
}

void SettingsHeader::refresh() {
  // The switch says what the engine does: on without a running engine (no input access) it is not active.
  if (isEngineActive())
    master_->setContent(QStringLiteral("power"), tr("ACTIVE"), PillButton::Look::gradient);
  else
    master_->setContent(QStringLiteral("power.circle"), tr("PAUSED"), PillButton::Look::material);
  // The switch has two looks but the subtitle three texts, so it needs both inputs: enabled with
  // no running engine shows PAUSED above a stopped stream.
  subtitle_->setText(subtitleFor(settings_.isEnabled(), engine_.isRunning()));
  dot_->update();
}

void SettingsHeader::toggleMaster() {
  // Pressing a switch that does not show active starts the engine, whatever the setting says.
  const bool on = !isEngineActive();
  // The target was worked out before this write, which changes one input of isEngineActive();
  // asking again afterwards could give another answer. With the setting on and the engine stopped,
  // the target is on, so the setting keeps its value and the engine is started.
  settings_.isEnabled.set(on);
  if (on)
    engine_.start();
  else
    engine_.stop();
}

}  // namespace corvane
