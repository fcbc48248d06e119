/*
 * Builds the header's widgets once, in the constructor, and afterwards changes them in place
 * through refresh(). The enabled setting, the engine status and the update status each trigger
 * that same refresh(), which reads all three again instead of relying on what the notification
 * says. The static functions turn plain values into a colour, a title, a status line or a banner
 * label, and refresh() puts the results into the widgets. The labels inside the two buttons are
 * not kept as members but found by object name, so the names given in the constructor must match
 * those looked up in refresh() and the getters.
 */
#include "ui/MenuBarHeaderView.h"

#include "ui/GlowDot.h"

#include "engine/EngineStatus.h"
#include "model/AppVersion.h"
#include "model/SettingsStore.h"
#include "ui/HealthBanner.h"
#include "ui/MenuBarDivider.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// A flat button whose label is a row of widgets over a painted background.
class RowButton : public QPushButton {
 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;
  RowButton(Painter background, QWidget* parent) : QPushButton(parent), background_(std::move(background)) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // QPushButton would work out its size from its own text, which is empty here, so the row's
  // layout decides instead. The layout has to be installed before the first size query, because
  // layout() is null until then.
  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

 protected:
  // The base class is not called, so no native button face or pressed look appears. The labels are
  // child widgets and paint themselves over this background.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    background_(p, QRectF(rect()));
  }

 private:
  Painter background_;
};

ThemedLabel* rowText(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* label = new ThemedLabel(text, ThemedLabel::Style::custom, parent);
  label->setColor(color);
  label->setFont(font);
  // Lets mouse events fall through to the button, so a click on the text counts as a click on the
  // row.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace


// The three services are kept as references and read on every refresh, so they must outlive this
// widget.
MenuBarHeaderView::MenuBarHeaderView(SettingsStore& settings, EngineStatus& engine, UpdateStatus& updates,
                                     OpenSettings onOpenSettings, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      engine_(engine),
      updates_(updates),
      onOpenSettings_(std::move(onOpenSettings)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* titleRow = new QHBoxLayout;
  titleRow->setContentsMargins(14, 10, 14, 10);
  titleRow->setSpacing(8);
  dotView_ = new GlowDot(3.5, this);
  titleRow->addWidget(dotView_, 0, Qt::AlignVCenter);
  title_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(12, QFont::Bold));
  titleRow->addWidget(title_, 0, Qt::AlignVCenter);
  titleRow->addStretch(1);
  auto* version = new ThemedLabel(AppVersion::displayString(), ThemedLabel::Style::tertiary, this);
  version->setObjectName(QStringLiteral("version"));
  version->setFont(SmoothTheme::font(9.5, QFont::DemiBold, 0, true));
  titleRow->addWidget(version, 0, Qt::AlignVCenter);
  column->addLayout(titleRow);
  column->addWidget(new MenuBarDivider(0.4, this));

  const QColor red = SmoothTheme::red();
  // The colour is captured by value because the painter runs long after this constructor's locals
  // are gone.
  status_ = new RowButton([red](QPainter& p, const QRectF& r) { p.fillRect(r, SmoothTheme::withAlpha(red, 0.1f)); }, this);
  status_->setObjectName(QStringLiteral("statusLine"));
  // Passing the button as parent installs this as its layout, which RowButton::sizeHint() depends
  // on.
  auto* statusRow = new QHBoxLayout(status_);
  statusRow->setContentsMargins(14, 6, 14, 6);
  statusRow->setSpacing(8);
  auto* statusIcon = new SymbolLabel(QString(), 11, red, status_);
  statusIcon->setObjectName(QStringLiteral("statusIcon"));
  // A fixed width keeps the message starting at the same place whichever symbol refresh() sets.
  statusIcon->setFixedWidth(16);
  statusRow->addWidget(statusIcon);
  auto* statusText = rowText(QString(), SmoothTheme::font(10.5, QFont::Bold), red, status_);
  statusText->setObjectName(QStringLiteral("statusMessage"));
  statusRow->addWidget(statusText);
  statusRow->addStretch(1);
  auto* chevron = new SymbolLabel(QStringLiteral("chevron.right"), 9,
                                  SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), status_);
  statusRow->addWidget(chevron);
  column->addWidget(status_);
  // Kept as a member so that it can be hidden together with the status line; otherwise it would
  // stay behind directly under the title row's divider.
  statusDivider_ = new MenuBarDivider(0.4, this);
  column->addWidget(statusDivider_);

  const QColor accent = SmoothTheme::accent();
  // The holder provides the margins around the banner. refresh() hides the holder, not the banner,
  // because hiding the banner alone would leave its 4 px top and bottom margins as an empty gap.
  auto* bannerHolder = new QWidget(this);
  auto* bannerMargins = new QVBoxLayout(bannerHolder);
  bannerMargins->setContentsMargins(14, 4, 14, 4);
  banner_ = new RowButton(
      [accent](QPainter& p, const QRectF& r) {
        QPainterPath shape;
        // The half-pixel inset puts the centre of the 1 px outline in the middle of a pixel, so
        // the line stays sharp and inside the button.
        shape.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.fillPath(shape, SmoothTheme::withAlpha(accent, 0.12f));
        p.setPen(QPen(SmoothTheme::withAlpha(accent, 0.3f), 1));
        p.drawPath(shape);
      },
      bannerHolder);
  banner_->setObjectName(QStringLiteral("updateBanner"));
  auto* bannerRow = new QHBoxLayout(banner_);
  bannerRow->setContentsMargins(10, 5, 10, 5);
  bannerRow->setSpacing(8);
  auto* sparkles = new SymbolLabel(QStringLiteral("sparkles"), 10, accent, banner_);
  sparkles->setFixedWidth(16);
  bannerRow->addWidget(sparkles);
  auto* bannerText = rowText(QString(), SmoothTheme::font(11, QFont::DemiBold), accent, banner_);
  bannerText->setObjectName(QStringLiteral("bannerLabel"));
  // The label can show a release's display name, and QLabel by default guesses whether a text is
  // rich text. Plain text shows any markup characters literally.
  bannerText->setTextFormat(Qt::PlainText);
  // The stretch gives this label the spare width and pushes the install text to the right edge.
  bannerRow->addWidget(bannerText, 1);
  bannerRow->addWidget(
      rowText(QStringLiteral("Install →"), SmoothTheme::font(10, QFont::Bold), accent, banner_));
  bannerMargins->addWidget(banner_);
  column->addWidget(bannerHolder);

  // Calling an empty std::function throws, so a header built without a callback ignores the click.
  connect(status_, &QPushButton::clicked, this, [this] {
    if (onOpenSettings_) onOpenSettings_(SettingsTab::settings);
  });
  connect(banner_, &QPushButton::clicked, this, [this] {
    if (onOpenSettings_) onOpenSettings_(SettingsTab::settings);
  });
  settings_.observe(SettingKey::isEnabled, this, [this] { refresh(); });
  connect(&engine_, &EngineStatus::changed, this, &MenuBarHeaderView::refresh);
  connect(&updates_, &UpdateStatus::changed, this, &MenuBarHeaderView::refresh);
  // Fills in the empty texts and hides the rows that are not due; without it the header would stay
  // unfilled until the first change notification.
  refresh();
}

// HealthBanner::kindFor() makes the choice; this only maps its result to a symbol and a text. No
// kind means no status line.
std::optional<MenuBarHeaderView::StatusLine> MenuBarHeaderView::statusLine(bool hasPermission, bool desynced,
                                                                           bool breakerTripped) {
  const std::optional<HealthBanner::Kind> kind =
      HealthBanner::kindFor(hasPermission, desynced, breakerTripped);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case HealthBanner::Kind::desynced:
      return StatusLine{QStringLiteral("xmark.shield.fill"),
                        QStringLiteral("Input Access Desynced (Click to Fix)")};
    case HealthBanner::Kind::breakerTripped:
      return StatusLine{QStringLiteral("bolt.shield.fill"),
                        QStringLiteral("Engine Paused (Click to Resume)")};
    case HealthBanner::Kind::accessRequired:
      return StatusLine{QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Permission Needed")};
  }
  return std::nullopt;
}

// While downloading the label is a fixed text, even if the state already holds a release. The next
// two phases name the release, and the remaining phases have no banner.
std::optional<QString> MenuBarHeaderView::bannerLabel(const UpdateStatus::State& state) {
  switch (state.phase) {
    case UpdateStatus::Phase::downloading:
      return QStringLiteral("Update Available");
    case UpdateStatus::Phase::updateAvailable:
    case UpdateStatus::Phase::readyToInstall: {
      // A state without a release falls back to a default-constructed one, so there is no access
      // to an empty optional.
      return state.release.value_or(UpdateStatus::Release{}).displayName();
    }
    default:
      return std::nullopt;
  }
}

// Off and stopped both give red; title() is what tells them apart.
QColor MenuBarHeaderView::dotColor(bool isEnabled, bool isRunning) {
  return isEnabled && isRunning ? SmoothTheme::green() : SmoothTheme::red();
}

// The switch is tested first, so isEnabled false with isRunning true still gives "Corvane Paused".
QString MenuBarHeaderView::title(bool isEnabled, bool isRunning) {
  // On without a running engine (no input access, or paused from System & Support) it is not
  // active, whatever the switch says.
  if (!isEnabled) return QStringLiteral("Corvane Paused");
  return isRunning ? QStringLiteral("Corvane Active") : QStringLiteral("Corvane Stopped");
}

QString MenuBarHeaderView::titleText() const {
  return title_->text();
}

std::optional<QString> MenuBarHeaderView::statusMessage() const {
  // isHidden() reports what refresh() set on this widget itself. isVisible() would also be false
  // whenever the surrounding window is closed.
  if (status_->isHidden()) return std::nullopt;
  return status_->findChild<QLabel*>(QStringLiteral("statusMessage"))->text();
}

std::optional<QString> MenuBarHeaderView::bannerText() const {
  // Asks the holder, since that is the widget refresh() shows and hides; the banner's own flag is
  // never changed.
  if (banner_->parentWidget()->isHidden()) return std::nullopt;
  return banner_->findChild<QLabel*>(QStringLiteral("bannerLabel"))->text();
}

void MenuBarHeaderView::refresh() {
  const bool enabled = settings_.isEnabled();
  dot_ = dotColor(enabled, engine_.isRunning());
  dotView_->setColor(dot_);
  title_->setText(title(enabled, engine_.isRunning()));

  const std::optional<StatusLine> line =
      statusLine(engine_.hasAccessibilityPermission(), engine_.isAccessibilityDesynced(),
                 engine_.isCircuitBreakerTripped());
  status_->setVisible(line.has_value());
  statusDivider_->setVisible(line.has_value());
  // When no line is due the old symbol and message stay in the hidden labels, which is why
  // statusMessage() checks visibility before reading the text. The banner label works the same
  // way.
  if (line) {
    status_->findChild<SymbolLabel*>(QStringLiteral("statusIcon"))->setSymbol(line->systemImage);
    status_->findChild<QLabel*>(QStringLiteral("statusMessage"))->setText(line->message);
  }

  const std::optional<QString> label = bannerLabel(updates_.state());
  banner_->parentWidget()->setVisible(label.has_value());
  if (label) banner_->findChild<QLabel*>(QStringLiteral("bannerLabel"))->setText(*label);
}

}  // namespace corvane
