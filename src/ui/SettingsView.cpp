/*
 * Switches the settings window between a first-run screen and the main column, and lays the
 * tutorial and the repair sheet over them. updateGate() picks the screen from the engine's
 * permission and an earlier dismissal; inside the main column routePane() swaps the pane when the
 * stored tab changes. The tutorial and the sheet each have a show flag and an update method, so
 * requests from notifications, the window controller and child widgets end in the same place.
 * Screens, panes and overlays are hidden and deleted later, because a signal from inside them may
 * still be running.
 */
#include "ui/SettingsView.h"

#include "engine/EngineStatus.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/MainScheduler.h"
#include "platform/WindowList.h"
#include "ui/FadeIn.h"
#include "ui/HealthBanner.h"
#include "ui/SettingsRecoveryNotice.h"
#include "ui/SettingsSaveNotice.h"
#include "ui/SettingsHeader.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsTabBar.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/WindowAccessNotice.h"

#include <QDialog>
#include <QGraphicsBlurEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace corvane {
namespace {

constexpr qreal kCardRadius = 16;

// The scrim and the tutorial card laid over the whole view. A press on the scrim outside the
// card counts as finishing the tutorial.
class TutorialOverlay : public QWidget {
 public:
  TutorialOverlay(QWidget* content, std::function<void()> onScrimTap, QWidget* parent)
      : QWidget(parent), onScrimTap_(std::move(onScrimTap)) {
    setObjectName(QStringLiteral("tutorialOverlay"));
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("tutorialCard"));
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(card_);
    layout->addWidget(content);
  }
  QWidget* card() const { return card_; }

  // The card takes its content's preferred size, but at least 460 by 380, and then yields to the
  // view so that at least 30 px of scrim stay on each side. A view of 640 by 700 limits it to 580
  // by 640.
  void place() {
    const QSize wanted = card_->sizeHint().expandedTo(QSize(460, 380));
    const QSize size = wanted.boundedTo(this->size() - QSize(60, 60));
    card_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
  }

 protected:
  void resizeEvent(QResizeEvent*) override { place(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.38));
    const QRectF card = QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kCardRadius, kCardRadius);
    SmoothTheme::paintRoundedShadow(p, card, kCardRadius, QColor::fromRgbF(0, 0, 0, 0.4), 28, {0, 14});
    p.fillPath(shape, palette().color(QPalette::Window));
    QLinearGradient outline(card.topLeft(), card.bottomRight());
    outline.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.32));
    outline.setColorAt(0.33, QColor::fromRgbF(1, 1, 1, 0.12));
    outline.setColorAt(0.66, QColor::fromRgbF(1, 1, 1, 0.04));
    outline.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.14));
    p.setPen(QPen(QBrush(outline), 1));
    p.drawPath(shape);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // A press that the card's content ignores is passed up to this widget too, so the position has
    // to decide whether it was on the scrim.
    if (!card_->geometry().contains(event->position().toPoint()) && onScrimTap_) onScrimTap_();
  }

 private:
  QWidget* card_;
  std::function<void()> onScrimTap_;
};

class Divider : public QWidget {
 public:
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor c = SmoothTheme::isDark(palette()) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    c.setAlphaF(0.25 * 0.5);
    p.fillRect(rect(), c);
  }
};

}  // namespace

SettingsView::SettingsView(Services services, QWidget* parent) : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("settingsView"));
  setMinimumSize(640, 700);
  connect(&services_.engine, &EngineStatus::changed, this, [this] { updateGate(); });
  connect(&services_.notifications, &AppNotifications::showAccessibilityRepairSheet, this,
          [this] { setShowRepairSheet(true); });
  connect(&services_.notifications, &AppNotifications::dismissAccessibilityRepairSheet, this,
          [this] { setShowRepairSheet(false); });
  connect(&services_.notifications, &AppNotifications::showQuickTutorial, this,
          [this] { setShowTutorialSheet(true); });
  services_.settings.observe(SettingKey::selectedTab, this, [this] { routePane(); });
  // Builds the first screen as well: with neither onboarding_ nor main_ set, one of the two
  // branches runs.
  updateGate();
}

SettingsView::~SettingsView() {
  // As a child the sheet would otherwise be deleted by the QWidget destructor, after this class's
  // members are gone, although its finished handler uses them.
  if (sheet_) delete sheet_;
}

bool SettingsView::isShowingOnboarding() const {
  return onboarding_ != nullptr;
}

// Runs on each engine change and leaves a screen that is already right alone. Losing the
// permission brings the first-run screen back, unless the user has dismissed it in this view: that
// flag is set once and not cleared, so from then on the main column stays.
void SettingsView::updateGate() {
  const bool gate = !services_.engine.hasAccessibilityPermission() && !hasDismissedOnboarding_;
  if (gate && !onboarding_) {
    if (main_) {
      main_->hide();
      main_->deleteLater();
      // The column's children go with it, but store and engine signals can still arrive.
      // routePane(), updateWindowNote() and startPulse() test paneArea_, windowNote_ and header_
      // for null and then do nothing.
      main_ = nullptr;
      header_ = nullptr;
      tabBar_ = nullptr;
      banner_ = nullptr;
      windowNote_ = nullptr;
      paneArea_ = nullptr;
    }
    onboarding_ = services_.routes.makeOnboarding([this] { dismissOnboarding(); }, this);
    onboarding_->setGeometry(rect());
    onboarding_->show();
  } else if (!gate && !main_) {
    if (onboarding_) {
      // The screen may be the sender of the call that got here; let it finish first.
      onboarding_->hide();
      onboarding_->deleteLater();
      onboarding_ = nullptr;
    }
    buildMainColumn();
  }
  // A newly created child is stacked on top of its siblings, so an open tutorial has to be lifted
  // back over the new screen.
  if (overlay_) overlay_->raise();
}

void SettingsView::buildMainColumn() {
  main_ = new QWidget(this);
  main_->setObjectName(QStringLiteral("mainColumn"));
  auto* column = new QVBoxLayout(main_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* chrome = new QVBoxLayout;
  chrome->setSpacing(12 - 4);  // the header's glow room already separates it by 4
  header_ = new SettingsHeader(services_.settings, services_.engine, main_);
  tabBar_ = new SettingsTabBar(services_.settings, main_);
  chrome->addWidget(header_);
  chrome->addWidget(tabBar_);
  column->addLayout(chrome);
  column->addWidget(new Divider(main_));
  banner_ = new HealthBanner(services_.engine, main_);
  column->addWidget(banner_);
  recoveryNotice_ = new SettingsRecoveryNotice(services_.settings.userDefaults(), main_);
  column->addWidget(recoveryNotice_);
  saveNotice_ = new SettingsSaveNotice(services_.settings.userDefaults(), main_);
  column->addWidget(saveNotice_);
  windowNote_ = new WindowAccessNotice(services_.windowAccess, main_);
  windowNote_->setContentsMargins(20, 8, 20, 0);
  // Off until routePane(), called further down, has run updateWindowNote() for the current tab.
  windowNote_->setApplicable(false);
  column->addWidget(windowNote_);
  paneArea_ = new QWidget(main_);
  paneArea_->setObjectName(QStringLiteral("paneArea"));
  auto* paneLayout = new QVBoxLayout(paneArea_);
  paneLayout->setContentsMargins(0, 0, 0, 0);
  // The only item with a stretch factor, so the pane takes the height that the strips above leave
  // over.
  column->addWidget(paneArea_, 1);

  connect(header_, &SettingsHeader::tutorialRequested, this, [this] { setShowTutorialSheet(true); });
  connect(banner_, &HealthBanner::detailsRequested, this, [this] { setShowRepairSheet(true); });
  // A pane remembered from an earlier column would make routePane() return early when the tab is
  // unchanged, and the new area would stay empty.
  pane_ = nullptr;
  routePane();
  // appear() sets this flag. A column built after the window has appeared starts its pulse here;
  // one built earlier gets it from appear().
  if (pulseIndicator_) startPulse();
  main_->setGeometry(rect());
  main_->show();
  // The tutorial may already be open when the column is built, and the new column then still needs
  // its blur.
  updateTutorialOverlay();
}

void SettingsView::updateWindowNote() {
  if (!windowNote_) return;
  const SettingsTab tab = services_.settings.selectedTab();
  // Window snapping, the dial and scroll-to-raise live on the smart tab; per-app settings
  // on the exceptions tab.
  const bool windowTab = tab == SettingsTab::smart || tab == SettingsTab::exception;
  // The window list is optional, so its limitation is asked for only when there is one; otherwise
  // the fallback text is empty.
  windowNote_->setFallback(services_.windows && windowTab ? services_.windows->limitation() : QString());
  windowNote_->setApplicable(windowTab);
}

ThemedLabel* SettingsView::windowNote() const {
  return windowNote_ ? windowNote_->note() : nullptr;
}

void SettingsView::routePane() {
  if (!paneArea_) return;
  // Comes before the early return, so that the note is refreshed even when the tab has not
  // changed.
  updateWindowNote();
  const SettingsTab tab = services_.settings.selectedTab();
  if (pane_ && tab == paneTab_) return;
  if (pane_) {
    // A control inside the old pane may be what changed the tab.
    pane_->hide();
    pane_->deleteLater();
  }
  paneTab_ = tab;
  pane_ = services_.routes.makePane(tab, paneArea_);
  paneArea_->layout()->addWidget(pane_);
  pane_->show();
  FadeIn::start(pane_);
}

void SettingsView::setShowTutorialSheet(bool show) {
  if (show == showTutorialSheet_) return;
  showTutorialSheet_ = show;
  updateTutorialOverlay();
}

// Brings blur and overlay in line with the flag. The overlay is created or removed only when it
// disagrees with the flag, while the blur is set on each call, because the column may be a new
// one; setGraphicsEffect() deletes the effect it replaces.
void SettingsView::updateTutorialOverlay() {
  if (main_) {
    if (showTutorialSheet_) {
      auto* blur = new QGraphicsBlurEffect(main_);
      blur->setBlurRadius(3.5);
      main_->setGraphicsEffect(blur);
    } else {
      main_->setGraphicsEffect(nullptr);
    }
  }
  if (showTutorialSheet_ && !overlay_) {
    // Built without a parent, because TutorialOverlay moves the content into its card and so takes
    // ownership.
    QWidget* content = services_.routes.makeTutorial(
        [this] { finishTutorial(); },
        [this](SettingsTab tab, std::optional<SmartSubTab> sub, std::optional<SettingsSubsection> section) {
          navigateFromTutorial(tab, sub, section);
        },
        nullptr);
    overlay_ = new TutorialOverlay(
        content, [this] { finishTutorial(); }, this);
    overlay_->setGeometry(rect());
    overlay_->show();
    overlay_->raise();
    FadeIn::start(overlay_);
  } else if (!showTutorialSheet_ && overlay_) {
    // The tutorial's own button may be the caller.
    overlay_->hide();
    overlay_->deleteLater();
    overlay_ = nullptr;
  }
}

void SettingsView::setShowRepairSheet(bool show) {
  if (show == showRepairSheet_) return;
  showRepairSheet_ = show;
  updateRepairSheet();
}

void SettingsView::updateRepairSheet() {
  if (showRepairSheet_ && !sheet_) {
    auto* sheet = new QDialog(this, Qt::Sheet | Qt::Dialog);
    sheet->setObjectName(QStringLiteral("accessibilityRepairSheet"));
    sheet->setWindowTitle(tr("Input Access Repair"));
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog follows its content's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The content brings its own Close (and Escape); it closes the sheet by closing its window.
    layout->addWidget(services_.routes.makeRepairSheet(sheet));
    connect(sheet, &QDialog::finished, this, [this, sheet] {
      // The sheet closed itself: the presentation flag follows, as a binding would.
      if (sheet_ == sheet) {
        sheet_ = nullptr;
        showRepairSheet_ = false;
        sheet->deleteLater();
      }
    });
    sheet_ = sheet;
    // open() returns at once, so the result of the sheet arrives through the finished handler
    // above.
    sheet->open();
  } else if (!showRepairSheet_ && sheet_) {
    QDialog* sheet = sheet_;
    // Cleared before close(), which emits finished: the handler then sees that sheet_ is no longer
    // this sheet and leaves the deletion to this branch.
    sheet_ = nullptr;
    sheet->close();
    sheet->deleteLater();
  }
}

void SettingsView::dismissOnboarding() {
  // Set before updateGate() reads it; without the permission, this flag alone lets the main column
  // replace the first-run screen.
  hasDismissedOnboarding_ = true;
  if (!services_.settings.hasCompletedQuickTutorial())
    services_.scheduler.postAfter(
        0.15, [this] { setShowTutorialSheet(true); }, this);
  updateGate();
}

// Reached from the tutorial's own end and from a press on the scrim. Both count as completed, so
// appear() does not open the tutorial unasked again.
void SettingsView::finishTutorial() {
  setShowTutorialSheet(false);
  services_.settings.hasCompletedQuickTutorial.set(true);
}

void SettingsView::navigateFromTutorial(SettingsTab tab, std::optional<SmartSubTab> subTab,
                                        std::optional<SettingsSubsection> subsection) {
  setShowTutorialSheet(false);
  services_.settings.hasCompletedQuickTutorial.set(true);
  services_.settings.selectedTab.set(tab);
  // A missing sub-tab or subsection leaves the stored choice as it was.
  if (subTab && *subTab != services_.settings.selectedSmartSubTab())
    services_.settings.selectedSmartSubTab.set(*subTab);
  if (subsection && *subsection != services_.settings.selectedSettingsSubsection())
    services_.settings.selectedSettingsSubsection.set(*subsection);
}

// Opens at most one of the two per appearance: a requested repair sheet goes first, then a
// requested tutorial, then the tutorial for a user who has the permission but has not completed
// it. A request is cleared only when it is served, so a tutorial request that loses to the repair
// sheet waits for a later appearance.
void SettingsView::appear() {
  SettingsWindowController& controller = services_.controller;
  if (controller.shouldPresentRepairSheet) {
    controller.shouldPresentRepairSheet = false;
    setShowRepairSheet(true);
  } else if (controller.shouldPresentTutorialSheet) {
    controller.shouldPresentTutorialSheet = false;
    setShowTutorialSheet(true);
  } else if (!services_.settings.hasCompletedQuickTutorial() &&
             services_.engine.hasAccessibilityPermission()) {
    setShowTutorialSheet(true);
  }
  // The window system may have come or gone since the window was last shown.
  updateWindowNote();
  // Remembered so that buildMainColumn() and a return from minimized can start the pulse again.
  pulseIndicator_ = true;
  startPulse();
}

void SettingsView::startPulse() {
  // Only in a shown window: the main column may be built while the window is closed.
  if (!header_ || !isVisible()) return;
  if (!SmoothTheme::animationsEnabled()) {
    header_->setPulsePhase(1);
    return;
  }
  if (!pulse_) {
    // Owned by the view and not by the header, so it survives a rebuilt column; its handler looks
    // up header_ at each frame for that reason.
    pulse_ = new QVariantAnimation(this);
    pulse_->setDuration(2400);
    pulse_->setKeyValueAt(0, 0.0);
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setKeyValueAt(1, 0.0);
    pulse_->setEasingCurve(QEasingCurve::Linear);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
      // However it was started, a window nobody sees stops pulsing at its next frame.
      if (!isVisible()) {
        pulse_->stop();
        return;
      }
      // Ease in and out within each 1.2 s half.
      const double t = v.toDouble();
      // t runs evenly from 0 to 1 and back. The cosine keeps 0, 0.5 and 1 where they are but slows
      // the ends: t = 0.25 gives about 0.15.
      if (header_) header_->setPulsePhase(0.5 - 0.5 * std::cos(t * M_PI));
    });
  }
  if (pulse_->state() != QAbstractAnimation::Running) pulse_->start();
}

void SettingsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system; only a show made by the program counts as an
  // appearance that may open a sheet.
  if (!event->spontaneous())
    appear();
  else if (pulseIndicator_)
    startPulse();  // back from minimized
}

void SettingsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A closed or minimized window runs no animation timer.
  if (pulse_) pulse_->stop();
}

void SettingsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // These three widgets are in no layout, so they follow the view's size only through these calls.
  if (onboarding_) onboarding_->setGeometry(rect());
  if (main_) main_->setGeometry(rect());
  if (overlay_) overlay_->setGeometry(rect());
}

}  // namespace corvane
