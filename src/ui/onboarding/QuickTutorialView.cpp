/*
 * Shows the quick start guide as a fixed-size card that steps through one page per tutorial step.
 * The current index is the state everything follows: buttons, dots and keys change it through
 * setIndex(), which throws the old page away, builds a new one and then updates the header dots
 * and footer buttons. Those outer parts are built once in the constructor and merely restyled
 * afterwards. Finishing, skipping and opening a settings tab are handed to the callbacks given at
 * construction; the card does not close itself.
 */
#include "ui/onboarding/QuickTutorialView.h"

#include "ui/FadeIn.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/onboarding/TutorialVisuals.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {
namespace {

// The 24 pt gradient circle with the mouse, before the guide's title.
class GuideMark : public QWidget {
 public:
  explicit GuideMark(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    p.fillPath(circle, SmoothTheme::accentGradient(QRectF(rect())));
    // The symbol's box is 11 * 1.15 = 12.65 wide and starts at 12 - 6.325 = 5.675, which centres
    // it. The 12 is half the fixed size of 24, so the two must change together.
    const qreal side = 11 * 1.15;
    SymbolIcons::paint(p, QRectF(12 - side / 2, 12 - side / 2, side, side),
                       QStringLiteral("computermouse.fill"), Qt::white);
  }
};

// One progress dot: wide and in the page's colour for the current page, small and quiet else.
class ProgressDot : public QAbstractButton {
 public:
  explicit ProgressDot(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Gives the dot its small fixed size from the start; the real state arrives with the first
    // refreshChrome().
    setCurrent(false, {});
  }
  void setCurrent(bool current, const QColor& color) {
    current_ = current;
    color_ = color;
    // The new fixed size makes the header's layout move the neighbouring dots. The update() below
    // is still needed for a change of colour that leaves the size as it was.
    setFixedSize(current ? 18 : 6, 6);
    update();
  }
  bool isCurrent() const { return current_; }
  // Worked out on every paint, so a quiet dot follows a change between light and dark palette. The
  // stored colour counts just while the dot is current.
  QColor fill() const {
    if (current_) return color_;
    QColor quiet = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
    quiet.setAlphaF(0.3);
    return quiet;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill());
    // Radius 3 is half the height of 6: the 6 wide dot comes out as a circle, the 18 wide one as a
    // pill.
    p.drawRoundedRect(QRectF(rect()), 3, 3);
  }

 private:
  bool current_ = false;
  QColor color_;
};

// One highlight line: its symbol in a tinted circle, its title and its detail.
QWidget* highlightRow(const TutorialHighlight& highlight, const QColor& accent, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  struct Badge : QWidget {
    Badge(QString symbol, QColor color, QWidget* parent) : QWidget(parent), symbol(symbol), color(color) {
      setFixedSize(22, 23);  // moved down 1 pt
    }
    QString symbol;
    QColor color;
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // The spare row of the 23 high badge lies above the circle, which puts the centre at (11,
      // 12). That is why the symbol below is offset from 11 across but from 12 down.
      const QRectF circle(0, 1, 22, 22);
      p.setPen(Qt::NoPen);
      p.setBrush(SmoothTheme::scaledAlpha(color, 0.12));
      p.drawEllipse(circle);
      const qreal side = 10.5 * 1.15;
      SymbolIcons::paint(p, QRectF(11 - side / 2, 12 - side / 2, side, side), symbol, color);
    }
  };
  layout->addWidget(new Badge(highlight.icon, accent, row), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1.5);
  // Page texts come from data: shown as they are.
  texts->addWidget(makeLabel(highlight.title, 11.5, QFont::DemiBold, ThemedLabel::Style::primary, row));
  ThemedLabel* detail = makeLabel(highlight.detail, 10.5, QFont::Normal, ThemedLabel::Style::secondary, row);
  detail->setWordWrap(true);
  texts->addWidget(detail);
  layout->addLayout(texts, 1);
  layout->addSpacing(4);
  return row;
}

}  // namespace

// Builds the parts that stay for the card's whole life. The dots' colours and the texts of the tab
// and continue buttons are left blank here and filled by refreshChrome() at the end.
QuickTutorialView::QuickTutorialView(TutorialStep initialStep, std::function<void()> onFinish,
                                     std::function<void(SettingsTab)> onNavigateToTab,
                                     Destination onNavigateToDestination, QWidget* parent)
    : QWidget(parent),
      index_(rawValue(initialStep)),
      onFinish_(std::move(onFinish)),
      onNavigateToTab_(std::move(onNavigateToTab)),
      onNavigateToDestination_(std::move(onNavigateToDestination)) {
  setObjectName(QStringLiteral("quickTutorialView"));
  setFixedSize(580, 560);
  setFocusPolicy(Qt::StrongFocus);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Header.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(22, 18, 22, 12);
  header->setSpacing(8);
  header->addWidget(new GuideMark(this));
  header->addWidget(makeLabel(tr("Quick Start Guide"), 12, QFont::Bold, ThemedLabel::Style::primary, this));
  header->addStretch(1);
  auto* dots = new QHBoxLayout;
  dots->setSpacing(6);
  for (int i = 0; i < kPageCount; ++i) {
    auto* dot = new ProgressDot(this);
    dot->setToolTip(tr("Jump to Step %1").arg(i + 1));
    connect(dot, &QAbstractButton::clicked, this, [this, i] { jumpTo(i); });
    // refreshChrome() casts these entries to ProgressDot without a check, so nothing else may be
    // stored here.
    dots_[i] = dot;
    dots->addWidget(dot, 0, Qt::AlignVCenter);
  }
  header->addLayout(dots);
  header->addStretch(1);
  FilledButton::Look skip;
  skip.fill = FilledButton::Fill::control;
  skip.ink = FilledButton::Ink::secondary;
  skip.radius = -1;
  skip.padX = 10;
  skip.padY = 4;
  skip.textSize = 11.5;
  skip.textWeight = QFont::Medium;
  skip_ = new FilledButton(QString(), tr("Skip"), skip, this);
  header->addWidget(skip_);
  column->addLayout(header);
  column->addWidget(makeDivider(0.25, this));

  // The page, replaced as a whole on every change of index.
  pageHost_ = new QVBoxLayout;
  pageHost_->setContentsMargins(22, 14, 22, 12);
  column->addLayout(pageHost_);
  column->addStretch(1);
  column->addWidget(makeDivider(0.25, this));

  // Footer.
  auto* footer = new QWidget(this);
  // paintEvent() finds the footer by this name to draw its band; with another name the band would
  // silently vanish.
  footer->setObjectName(QStringLiteral("tutorialFooter"));
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(22, 14, 22, 14);
  footerRow->setSpacing(12);
  FilledButton::Look back;
  back.fill = FilledButton::Fill::control;
  back.radius = 8;
  back.padX = 14;
  back.padY = 7;
  back.textSize = 12;
  back.textWeight = QFont::Medium;
  back.symbolSize = 10;
  back.spacing = 5;
  back_ = new FilledButton(QStringLiteral("chevron.left"), tr("Back"), back, footer);
  back_->setDisabledOpacity(0.35);
  FilledButton::Look link;
  link.ink = FilledButton::Ink::custom;
  link.inkColor = SmoothTheme::accent();
  link.textSize = 11;
  link.textWeight = QFont::Medium;
  link.symbolSize = 9;
  link.spacing = 4;
  link.padY = 4;
  tabButton_ = new FilledButton(QString(), QString(), link, footer);
  tabButton_->setTrailingSymbol(QStringLiteral("arrow.up.forward"));
  tabButton_->setToolTip(tr("Open settings tab for this feature"));
  continue_ = new FilledButton(QString(), QString(), {}, footer);
  footerRow->addWidget(back_);
  footerRow->addWidget(tabButton_);
  footerRow->addStretch(1);
  footerRow->addWidget(continue_);
  column->addWidget(footer);

  connect(skip_, &QAbstractButton::clicked, this, &QuickTutorialView::skip);
  connect(back_, &QAbstractButton::clicked, this, &QuickTutorialView::goBack);
  connect(tabButton_, &QAbstractButton::clicked, this, &QuickTutorialView::navigateToCurrentDestination);
  connect(continue_, &QAbstractButton::clicked, this, &QuickTutorialView::continueOrFinish);

  // The card is a child of the window, not a dialog: its keys act only while it has the focus.
  for (const auto& [key, action] : {std::pair{Qt::Key_Return, &QuickTutorialView::continueOrFinish},
                                    std::pair{Qt::Key_Enter, &QuickTutorialView::continueOrFinish},
                                    std::pair{Qt::Key_Escape, &QuickTutorialView::skip}}) {
    // Return and the keypad's Enter are separate keys in Qt, so each gets its own shortcut. The
    // context below also matches while a child has the focus, so the keys go on working after a
    // button has taken it.
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  }

  // Called directly because setIndex() returns early when the index is unchanged, which would
  // leave the first page unbuilt.
  rebuildPage();
  refreshChrome();
}

// The constructor stores the initial step's raw value unchecked, so it is clamped here. The
// optional is dereferenced without a test: each value from 0 to kLastIndex must therefore name a
// step.
TutorialStep QuickTutorialView::currentStep() const {
  return *tutorialStepFromRawValue(std::clamp(index_, 0, kLastIndex));
}

// Takes the zero-based index and shows it one-based: index 0 reads as step 1.
QString QuickTutorialView::counterText(int index) {
  return tr("•  STEP %1 OF %2").arg(index + 1).arg(kPageCount);
}

// Searches below page_ rather than the whole card, because a replaced page stays a child until its
// deferred deletion and carries labels of the same names. shownTitle() does likewise.
QString QuickTutorialView::shownCounter() const {
  auto* label = page_ ? page_->findChild<QLabel*>(QStringLiteral("tutorialCounter")) : nullptr;
  return label ? label->text() : QString();
}

QString QuickTutorialView::shownTitle() const {
  auto* label = page_ ? page_->findChild<QLabel*>(QStringLiteral("tutorialTitle")) : nullptr;
  return label ? label->text() : QString();
}

void QuickTutorialView::goBack() {
  if (index_ > 0) setIndex(index_ - 1);
}

// On the last page the index stays put and the finish callback takes over; an empty callback makes
// the press do nothing.
void QuickTutorialView::continueOrFinish() {
  if (index_ >= kLastIndex) {
    if (onFinish_) onFinish_();
    return;
  }
  setIndex(index_ + 1);
}

void QuickTutorialView::jumpTo(int index) {
  setIndex(std::clamp(index, 0, kLastIndex));
}

// Uses the same callback as finishing, so the receiver cannot tell the two apart.
void QuickTutorialView::skip() {
  if (onFinish_) onFinish_();
}

// Prefers the destination callback, which also gets the sub-tab and subsection; the plain tab
// callback is a fallback and is not called as well. The guide stays on its page either way.
void QuickTutorialView::navigateToCurrentDestination() {
  const TutorialStep step = currentStep();
  if (onNavigateToDestination_) {
    onNavigateToDestination_(relatedTab(step), relatedSmartSubTab(step), relatedSettingsSubsection(step));
    return;
  }
  if (onNavigateToTab_) onNavigateToTab_(relatedTab(step));
}

// Does no range check: goBack() and continueOrFinish() test the bounds first and jumpTo() clamps.
// index_ must be set before the two calls, as both read it. An unchanged index returns early, so
// clicking the current dot does not replay the fade.
void QuickTutorialView::setIndex(int index) {
  if (index == index_) return;
  index_ = index;
  rebuildPage();
  refreshChrome();
}

void QuickTutorialView::rebuildPage() {
  if (page_) {
    // A button of the old page may be what asked for the change.
    page_->hide();
    // Until the event loop deletes it, the old page is still in pageHost_, but layouts give hidden
    // widgets no space, so the new page can take its place at once.
    page_->deleteLater();
  }
  const TutorialStep step = currentStep();
  const QColor accent = SmoothTheme::color(accentColor(step));
  page_ = new QWidget(this);
  page_->setObjectName(QStringLiteral("tutorialPage"));
  auto* body = new QVBoxLayout(page_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(14);

  auto* heading = new QVBoxLayout;
  heading->setSpacing(4);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setSpacing(6);
  badgeRow->addWidget(new SymbolLabel(icon(step), 11, accent, page_));
  ThemedLabel* badgeText = makeLabel(badge(step), 9.5, QFont::Black, ThemedLabel::Style::custom, page_, 0.8);
  badgeText->setColor(accent);
  badgeRow->addWidget(badgeText);
  ThemedLabel* counter =
      makeLabel(counterText(index_), 9.5, QFont::Bold, ThemedLabel::Style::secondary, page_);
  counter->setObjectName(QStringLiteral("tutorialCounter"));
  badgeRow->addWidget(counter);
  badgeRow->addStretch(1);
  heading->addLayout(badgeRow);
  ThemedLabel* titleLabel = makeLabel(title(step), 18, QFont::Bold, ThemedLabel::Style::primary, page_, -0.3);
  titleLabel->setObjectName(QStringLiteral("tutorialTitle"));
  heading->addWidget(titleLabel);
  ThemedLabel* pitch = makeLabel(subtitle(step), 11.5, QFont::Normal, ThemedLabel::Style::secondary, page_);
  pitch->setWordWrap(true);
  // Pins the subtitle to two lines, so the picture below does not shift between pages with short
  // and long texts. With a line spacing of 14.3 the height is ceil(28.6) + 1 = 30; a third line
  // would not fit.
  pitch->setMaximumHeight(qCeil(QFontMetricsF(pitch->font()).lineSpacing() * 2) + 1);
  pitch->setMinimumHeight(pitch->maximumHeight());
  heading->addWidget(pitch);
  body->addLayout(heading);

  // A child of the page, so it goes away with it; visual_ has to be set again on each rebuild.
  visual_ = new TutorialStepVisual(step, page_);
  body->addWidget(visual_);

  auto* lines = new QVBoxLayout;
  lines->setContentsMargins(4, 0, 4, 0);
  lines->setSpacing(8);
  for (const TutorialHighlight& h : highlights(step)) lines->addWidget(highlightRow(h, accent, page_));
  body->addLayout(lines);

  pageHost_->addWidget(page_);
  // A widget created under an already visible parent starts hidden, so the page is shown
  // explicitly before its fade begins.
  page_->show();
  FadeIn::start(page_);
}

// Brings everything outside the page in line with index_. It sets each value afresh instead of
// toggling, so it gives the same result after a single step or a jump.
void QuickTutorialView::refreshChrome() {
  const TutorialStep step = currentStep();
  const QColor accent = SmoothTheme::color(accentColor(step));
  for (int i = 0; i < kPageCount; ++i) static_cast<ProgressDot*>(dots_[i])->setCurrent(i == index_, accent);
  back_->setEnabled(index_ > 0);
  tabButton_->setContent(QString(), tabButtonLabel(step));

  const bool last = index_ >= kLastIndex;
  FilledButton::Look look;
  // The last page switches to the app's accent gradient, while earlier ones use the step's own
  // colour. The shadow keeps the step's colour in both cases.
  look.fill = last ? FilledButton::Fill::accentGradient : FilledButton::Fill::colorGradient;
  look.fillColor = accent;
  look.ink = FilledButton::Ink::custom;
  look.inkColor = Qt::white;
  look.radius = 8;
  look.padX = 18;
  look.padY = 7.5;
  look.textSize = 12.5;
  look.textWeight = QFont::Bold;
  look.symbolSize = 10;
  look.spacing = 6;
  look.shadowColor = SmoothTheme::scaledAlpha(accent, 0.35);
  look.shadowRadius = 6;
  look.shadowOffset = {0, 2};
  continue_->setLook(look);
  // The doubled ampersand is Qt's way to write a literal one in button text, where a single one
  // marks a mnemonic.
  continue_->setContent(QString(), last ? tr("Finish && Get Started") : tr("Continue"));
  continue_->setTrailingSymbol(last ? QStringLiteral("checkmark") : QStringLiteral("chevron.right"));
}

void QuickTutorialView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored, and must not move the focus. On a show by the program the card takes the focus,
  // since its shortcuts depend on it, unless a widget inside already has it.
  if (event->spontaneous()) return;
  if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
}

void QuickTutorialView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The card's rounded shape holds its material and the footer's band (black at 4 %).
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 16, 16);
  p.setClipPath(card);
  p.fillRect(rect(), SmoothTheme::ultraThinMaterial(SmoothTheme::isDark(palette())));
  // The footer is a direct child, so its geometry is already in the card's coordinates. Drawing
  // the band here, under the clip, rounds its lower corners along with the card's.
  if (QWidget* footer = findChild<QWidget*>(QStringLiteral("tutorialFooter")))
    p.fillRect(footer->geometry(), QColor::fromRgbF(0, 0, 0, 0.04));
}

}  // namespace corvane
