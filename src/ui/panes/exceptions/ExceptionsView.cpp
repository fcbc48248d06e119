/*
 * Builds the pane of per-app exceptions and keeps it in step with the settings. The stored list is
 * the source: an edit copies it, changes the copy and stores it, and followSetting() ties changes
 * of that setting to refresh(), which hands list and selection to the list view and lets
 * placeInspector() show, swap or remove the editor. The selection, selected_, lives in this pane
 * and is not stored. select(), closeInspector() and deleteException() raise inRowAction_ while
 * they run, and placeInspector() animates only then.
 */
#include "ui/panes/exceptions/ExceptionsView.h"

#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "ui/PremiumSection.h"
#include "ui/ScaleFadeEffect.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/PaneControls.h"
#include "ui/panes/exceptions/AddManualAppSheet.h"
#include "ui/panes/exceptions/AddRunningAppsSheet.h"
#include "ui/panes/exceptions/ExceptionInspector.h"
#include "ui/panes/exceptions/ExceptionKeySet.h"
#include "ui/panes/exceptions/ExceptionListEdits.h"
#include "ui/panes/exceptions/ExceptionListView.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/SmartControls.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

PlainSymbolButton* headerButton(const QString& symbol, const QString& title, const QColor& tint,
                                QWidget* parent) {
  PlainSymbolButton::Look look;
  look.symbolSize = 11;
  look.symbolColor = tint;
  look.textSize = 11;
  look.textWeight = QFont::DemiBold;
  look.spacing = 4;
  look.background = PlainSymbolButton::Background::subtlePill;
  look.padX = 10;
  look.padY = 6;
  auto* button = new PlainSymbolButton(symbol, title, look, parent);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

ThemedLabel* text(const QString& content, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                  QWidget* parent) {
  auto* label = new ThemedLabel(content, style, parent);
  label->setFont(SmoothTheme::font(size, weight));
  label->setWordWrap(true);
  return label;
}

// A symbol beside a wrapped line of secondary text, 8 apart.
QHBoxLayout* symbolLine(QWidget* host, const QString& symbol, qreal symbolSize, const QString& line) {
  auto* row = new QHBoxLayout(host);
  row->setSpacing(8);
  row->addWidget(new SymbolLabel(symbol, symbolSize, SmoothTheme::accent(), host), 0, Qt::AlignTop);
  row->addWidget(text(line, 10.5, QFont::Normal, ThemedLabel::Style::secondary, host), 1);
  return row;
}

// The tip under the list: the card background of radius 10 with a faint shadow.
class TipCard : public QWidget {
 public:
  explicit TipCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("exceptionsTip"));
    QHBoxLayout* row = symbolLine(
        this, QStringLiteral("lightbulb.fill"), 14,
        QStringLiteral(
            "Settings customized for a specific app will seamlessly activate when that app is focused."));
    // The card's padding of 12 plus the amounts by which paintEvent() insets the card: 4 at the
    // sides, 2 above and 6 below. The two sets of numbers have to change together.
    row->setContentsMargins(12 + 4, 12 + 2, 12 + 4, 12 + 6);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves space inside the widget for the shadow, with more below because the shadow is shifted
    // down by 3. The card is painted after it and covers its middle.
    const QRectF card = QRectF(rect()).adjusted(4, 2, -4, -6);
    SmoothTheme::paintRoundedShadow(p, card, 10, QColor::fromRgbF(0, 0, 0, 0.05), 8, {0, 3});
    SmoothTheme::cardBackground(p, card, 10, SmoothTheme::isDark(palette()));
  }
};

}  // namespace

ExceptionsView::ExceptionsView(const SettingsPaneServices& services, QWidget* parent)
    : QScrollArea(parent),
      services_(services),
      workspace_(services.workspace ? *services.workspace : Platform::current().workspace()) {
  setObjectName(QStringLiteral("exceptionsPane"));
  QVBoxLayout* column = makePaneColumn(this, QStringLiteral("exceptionsContent"));
  QWidget* content = column->parentWidget();

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  addRunningButton_ = headerButton(QStringLiteral("plus.app.fill"), QStringLiteral("Add Running App"),
                                   SmoothTheme::green(), content);
  addRunningButton_->setObjectName(QStringLiteral("addRunningAppButton"));
  header->addWidget(addRunningButton_);
  addManualButton_ = headerButton(QStringLiteral("folder.badge.plus"), QStringLiteral("Add by Application ID"),
                                  SmoothTheme::blue(), content);
  addManualButton_->setObjectName(QStringLiteral("addByBundleIdButton"));
  header->addWidget(addManualButton_);
  header->addStretch(1);
  auto* badge = new WashPlate(10, 0.04, 0, content);
  auto* badgeRow = new QHBoxLayout(badge);
  badgeRow->setContentsMargins(8, 4, 8, 4);
  count_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, badge);
  count_->setObjectName(QStringLiteral("exceptionsCount"));
  count_->setFont(SmoothTheme::font(10, QFont::Bold));
  badgeRow->addWidget(count_);
  header->addWidget(badge, 0, Qt::AlignVCenter);
  column->addLayout(header);

  auto* section = new PremiumSection(QStringLiteral("Per-App Custom Profiles"),
                                     QStringLiteral("app.badge.checkmark"), content);
  // The empty state and the list share the section; refresh() shows one and hides the other.
  emptyState_ = new QWidget(section);
  emptyState_->setObjectName(QStringLiteral("exceptionsEmptyState"));
  auto* empty = new QVBoxLayout(emptyState_);
  empty->setContentsMargins(0, 28, 0, 28);
  empty->setSpacing(10);
  empty->addWidget(
      new SymbolLabel(QStringLiteral("app.badge.checkmark"), 32,
                      SmoothTheme::scaledAlpha(SmoothTheme::tertiaryText(true), 0.6), emptyState_),
      0, Qt::AlignHCenter);
  auto* emptyTitle = text(QStringLiteral("No per-app exceptions configured"), 12, QFont::DemiBold,
                          ThemedLabel::Style::secondary, emptyState_);
  emptyTitle->setAlignment(Qt::AlignCenter);
  empty->addWidget(emptyTitle);
  auto* emptyLine =
      text(QStringLiteral("Add applications above to customize mouse speed, scroll duration, or button "
                          "remapping per software."),
           10, QFont::Normal, ThemedLabel::Style::tertiary, emptyState_);
  emptyLine->setAlignment(Qt::AlignCenter);
  empty->addWidget(emptyLine);
  section->addWidget(emptyState_);
  list_ = new ExceptionListView(workspace_, section);
  list_->setObjectName(QStringLiteral("exceptionsList"));
  section->addWidget(list_);
  column->addWidget(section);

  // Holds a place between the list and the hint. placeInspector() puts the editor here and
  // closeGap() its shrinking spacer, so neither has to look for a position in the column.
  inspectorSlot_ = new QVBoxLayout;
  inspectorSlot_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(inspectorSlot_);
  hint_ = new WashPlate(8, 0.03, 0, content);
  hint_->setObjectName(QStringLiteral("exceptionsHint"));
  symbolLine(
      hint_, QStringLiteral("cursorarrow.click.2"), 13,
      QStringLiteral("Click any application profile above to configure its individual scroll, cursor, or "
                     "button overrides."))
      ->setContentsMargins(10, 10, 10, 10);
  column->addWidget(hint_);
  column->addWidget(new TipCard(content));
  // Takes up the spare height, so a short pane stays packed at the top.
  column->addStretch(1);
  setWidget(content);

  connect(list_, &ExceptionListView::rowClicked, this, [this](const QUuid& id) { select(id); });
  connect(list_, &ExceptionListView::deleteRequested, this, [this](const QUuid& id) { deleteException(id); });
  connect(list_, &ExceptionListView::rowToShow, this, [this](const QRect& row) {
    // The rectangle comes in the list viewport's coordinates, while ensureVisible() expects those
    // of the scrolled content. The margin counts from the row's centre: for a plate 46 high it is
    // 23 + 8 = 31, the whole row with 8 to spare.
    const QPoint center = list_->viewport()->mapTo(widget(), row.center());
    ensureVisible(center.x(), center.y(), 0, row.height() / 2 + 8);
  });
  connect(addRunningButton_, &QAbstractButton::clicked, this, [this] { presentAddRunning(); });
  connect(addManualButton_, &QAbstractButton::clicked, this, [this] { presentAddManual(); });
  // Connected last, because refresh() uses the labels, list, hint and slot made above.
  followSetting(services_.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
}

ExceptionsView::~ExceptionsView() = default;

void ExceptionsView::refresh() {
  // One snapshot serves the count, the visibility and the list view, so the three cannot disagree.
  const std::shared_ptr<const std::vector<AppException>> list = services_.settings.exceptions.shared();
  count_->setText(QString::asprintf("%lld", static_cast<long long>(list->size())) +
                  QStringLiteral(" Configured"));
  emptyState_->setVisible(list->empty());
  list_->setVisible(!list->empty());
  list_->setExceptions(list);
  // selected_ is kept even if its exception has left the list; placeInspector() checks for that,
  // and the inspector returns if the same id does.
  list_->setSelectedException(selected_);
  placeInspector();
}

// Brings the inspector in line with selected_ and the stored list. The current inspector carries
// its exception's id as a property and is replaced only when that id differs, so a refresh caused
// by an edit made in it leaves it, and the user's place in it, alone. Going from none to A fades A
// in, from A to B swaps them at once, and from A to none fades A out.
void ExceptionsView::placeInspector() {
  const bool present =
      selected_ && ExceptionListEdits::find(*services_.settings.exceptions.shared(), *selected_) != nullptr;
  // Only showing or hiding the inspector is a transition; switching it to another application
  // replaces it in place.
  const bool hadInspector = inspector_ != nullptr;
  // A refresh from a settings change outside a row action finds the flag down and applies its
  // result at once.
  const bool animate = inRowAction_ && SmoothTheme::animationsEnabled();
  QWidget* leaving = nullptr;
  if (inspector_ && (!present || inspector_->property("exceptionId").toUuid() != *selected_)) {
    // Deleted once control returns to the event loop at the earliest: its own close button may be
    // what got here.
    inspectorSlot_->removeWidget(inspector_);
    // `leaving` keeps the old widget at hand for its height, which is needed further down after
    // inspector_ has been cleared.
    if (animate && !present) {
      leaving = inspector_;
      fadeOut(inspector_);
    } else {
      inspector_->hide();
      inspector_->deleteLater();
    }
    // Cleared even while the old inspector is still fading, so the code below and later calls
    // treat the slot as free.
    inspector_ = nullptr;
  }
  if (present && !inspector_) {
    inspector_ = new ExceptionInspector(
        services_, workspace_, bindingFor(*selected_), [this] { closeInspector(); }, widget());
    // The check above reads this on the next call; without it the inspector would be rebuilt each
    // time.
    inspector_->setProperty("exceptionId", *selected_);
    inspectorSlot_->addWidget(inspector_);
    if (animate && !hadInspector) animateEntrance(inspector_);
  }
  const bool hintShown = !inspector_ && !services_.settings.exceptions.shared()->empty();
  // Has to be read before setVisible(), after which a hint to be shown is no longer hidden.
  // isHidden() looks at the hint itself, not at whether the pane is on screen.
  const bool hintAppears = hintShown && hint_->isHidden();
  hint_->setVisible(hintShown);
  if (animate && hintAppears) fadeIn(hint_);
  if (leaving) {
    // What follows starts where it was and glides up while the inspector fades.
    const int spacing = widget()->layout() ? widget()->layout()->spacing() : 0;
    // The hint's text wraps, so its height depends on the width. The leaving inspector's width
    // stands in for it, as both fill the same column.
    const int hintHeight = !hintShown                   ? 0
                           : hint_->hasHeightForWidth() ? hint_->heightForWidth(leaving->width())
                                                        : hint_->sizeHint().height();
    // A hint that is shown takes over part of the freed space. With an inspector 300 high, a hint
    // of 40 and a spacing of 16, the gap starts at 300 - 56 = 244.
    closeGap(leaving->height() - (hintShown ? hintHeight + spacing : 0));
  }
}

void ExceptionsView::closeGap(int height) {
  // When the hint needs as much space as the inspector gave up, or more, nothing is left to close.
  if (height <= 0) return;
  auto* gap = new QWidget(widget());
  gap->setObjectName(QStringLiteral("exceptionsClosingGap"));
  gap->setFixedHeight(height);
  // In the inspector's own slot, which adds no spacing of its own: at 0 the layout is exactly
  // the one without it.
  inspectorSlot_->addWidget(gap);
  auto* animation = new SpringAnimation(rowActionSpring, gap);
  animation->setStartValue(double(height));
  animation->setEndValue(0.0);
  // The spring can swing below 0, and a widget's height cannot be negative.
  connect(animation, &QVariantAnimation::valueChanged, gap,
          [gap](const QVariant& v) { gap->setFixedHeight(std::max(0, qRound(v.toDouble()))); });
  // The animation is a child of the gap and is still emitting here, so the gap is deleted later
  // rather than on the spot.
  connect(animation, &QAbstractAnimation::finished, gap, [this, gap] {
    inspectorSlot_->removeWidget(gap);
    gap->hide();
    gap->deleteLater();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExceptionsView::animateEntrance(QWidget* inspector) {
  auto* effect = new ScaleFadeEffect(inspector);
  // Set before the first frame, so the inspector does not flash up at full size and opacity.
  effect->setOpacity(0);
  effect->setScale(0.98);
  // The widget owns its effect, and setting another deletes this one. That happens when fadeOut()
  // starts during the entrance: the guard turns null, and the end of this animation leaves the new
  // effect alone.
  inspector->setGraphicsEffect(effect);
  auto* animation = new SpringAnimation(rowActionSpring, inspector);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  QPointer<ScaleFadeEffect> guard = effect;
  // Scale follows opacity over the last two hundredths: halfway, at 0.5, it is 0.99.
  connect(animation, &QVariantAnimation::valueChanged, effect, [guard](const QVariant& v) {
    if (!guard) return;
    guard->setOpacity(v.toDouble());
    guard->setScale(0.98 + 0.02 * v.toDouble());
  });
  // Removed only at the end: the spring overshoots 1 on its way.
  connect(animation, &QAbstractAnimation::finished, inspector, [inspector, guard] {
    if (guard && inspector->graphicsEffect() == guard) inspector->setGraphicsEffect(nullptr);
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExceptionsView::fadeIn(QWidget* widget) {
  auto* effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(0);
  widget->setGraphicsEffect(effect);
  // A child of the effect, so if the effect is replaced the animation goes with it.
  auto* animation = new SpringAnimation(rowActionSpring, effect);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // QGraphicsOpacityEffect works from 0 to 1, and the spring can pass 1.
  connect(animation, &QVariantAnimation::valueChanged, effect,
          [effect](const QVariant& v) { effect->setOpacity(std::clamp(v.toDouble(), 0.0, 1.0)); });
  // Once the effect is removed, the widget paints directly again instead of through an offscreen
  // image. The check spares an effect that someone else has set since.
  connect(animation, &QAbstractAnimation::finished, widget, [widget, effect] {
    if (widget->graphicsEffect() == effect) widget->setGraphicsEffect(nullptr);
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ExceptionsView::fadeOut(QWidget* inspector) {
  // Out of the layout already, so it keeps its place over whatever now fills it; clicks go
  // through it while it goes, and it gives up the keyboard focus.
  if (QWidget* focus = QApplication::focusWidget(); focus && inspector->isAncestorOf(focus)) focus->clearFocus();
  inspector->setAttribute(Qt::WA_TransparentForMouseEvents);
  inspector->raise();
  auto* effect = new ScaleFadeEffect(inspector);
  // Also ends an entrance still under way, by replacing its effect.
  inspector->setGraphicsEffect(effect);
  auto* animation = new SpringAnimation(rowActionSpring, inspector);
  animation->setStartValue(1.0);
  animation->setEndValue(0.0);
  connect(animation, &QVariantAnimation::valueChanged, effect,
          [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
  // Deletion has to wait for the event loop, because the animation sending this signal is a child
  // of the inspector.
  connect(animation, &QAbstractAnimation::finished, inspector, [inspector] {
    inspector->hide();
    inspector->deleteLater();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Makes the inspector's access to one exception. Both functions hold the store, and the reader an
// id, instead of a pointer into the list: each edit stores a new list, which would leave such a
// pointer dangling.
PaneBinding<AppException> ExceptionsView::bindingFor(const QUuid& id) {
  SettingsStore& settings = services_.settings;
  return PaneBinding<AppException>(
      [&settings, id] {
        if (const AppException* found = ExceptionListEdits::find(*settings.exceptions.shared(), id))
          return *found;
        // Gone meanwhile: everything reads as inheriting until the pane closes the inspector.
        AppException gone;
        gone.id = id;
        return gone;
      },
      [&settings](const AppException& exception) {
        // Written into the stored list only while the exception is still in it: an editor left
        // open on an exception deleted elsewhere must not bring it back.
        if (std::optional<std::vector<AppException>> list =
                ExceptionListEdits::replaced(settings.exceptions(), exception))
          settings.exceptions.set(std::move(*list));
      });
}

void ExceptionsView::select(const QUuid& id) {
  // Puts the old value back on leaving the function, however that happens, so later refreshes do
  // not animate.
  const QScopedValueRollback rowAction(inRowAction_, true);
  // A click on the selected row clears the selection: with A selected, A gives none and B gives B.
  selected_ = selected_ == id ? std::nullopt : std::optional<QUuid>(id);
  list_->setSelectedException(selected_, rowActionSpring);
  placeInspector();
}

// Handed to the inspector as its close callback, so it can run inside one of that inspector's own
// handlers.
void ExceptionsView::closeInspector() {
  const QScopedValueRollback rowAction(inRowAction_, true);
  selected_.reset();
  list_->setSelectedException(std::nullopt, rowActionSpring);
  placeInspector();
}

void ExceptionsView::deleteException(const QUuid& id) {
  const QScopedValueRollback rowAction(inRowAction_, true);
  SettingsStore& settings = services_.settings;
  // Done before the list is stored, so a refresh() set off by storing it already finds the
  // selection gone.
  if (selected_ == id) selected_.reset();
  // If storing has already run refresh(), the call below finds the slot settled and starts no
  // second animation.
  settings.exceptions.set(ExceptionListEdits::removed(settings.exceptions(), id));
  // The list may not have changed (already gone): the selection still has to show.
  refresh();
}

void ExceptionsView::addRunningApps(const QList<AppInfo>& apps) {
  SettingsStore& settings = services_.settings;
  for (const AppInfo& app : apps) {
    // Read again in each round, since the previous round has stored a longer list; one copy taken
    // before the loop would lose those additions. Three applications make three stored changes.
    std::vector<AppException> list = settings.exceptions();
    list.push_back(ExceptionListEdits::made(app.bundleIdentifier, app.name));
    settings.exceptions.set(std::move(list));
  }
}

void ExceptionsView::addManual(const QString& bundleIdentifier, const QString& appName) {
  std::vector<AppException> list = services_.settings.exceptions();
  // Appended without a look for an entry with the same identifier; that is left to the caller.
  list.push_back(ExceptionListEdits::made(bundleIdentifier, appName));
  services_.settings.exceptions.set(std::move(list));
}

AddRunningAppsSheet* ExceptionsView::presentAddRunning() {
  // A sheet that is already open is returned, not doubled.
  if (addRunning_) return addRunning_;
  // Without a source of running applications the sheet opens on an empty list.
  const QList<AppInfo> running =
      services_.runningApps ? services_.runningApps->runningApps() : QList<AppInfo>();
  // The key set is built from the list as it stands when the sheet opens.
  addRunning_ = new AddRunningAppsSheet(
      running, ExceptionKeySet(services_.settings.exceptions()),
      [this](const QList<AppInfo>& apps) { addRunningApps(apps); }, this);
  addRunning_->setAttribute(Qt::WA_DeleteOnClose);
  addRunning_->setWindowModality(Qt::WindowModal);
  // open() returns at once; the chosen applications come back later through the callback.
  addRunning_->open();
  return addRunning_;
}

AddManualAppSheet* ExceptionsView::presentAddManual() {
  // As in presentAddRunning(), a second request gets the sheet already open.
  if (addManual_) return addManual_;
  addManual_ = new AddManualAppSheet(
      ExceptionKeySet(services_.settings.exceptions()),
      [this](const QString& bundleIdentifier, const QString& appName) {
        addManual(bundleIdentifier, appName);
      },
      this);
  addManual_->setAttribute(Qt::WA_DeleteOnClose);
  addManual_->setWindowModality(Qt::WindowModal);
  addManual_->open();
  return addManual_;
}

QString ExceptionsView::countText() const {
  return count_->text();
}

bool ExceptionsView::showsEmptyState() const {
  // Asks whether it would show if the pane did, so the answer holds while the pane is itself
  // hidden.
  return emptyState_->isVisibleTo(this);
}

bool ExceptionsView::showsHint() const {
  return hint_->isVisibleTo(this);
}

}  // namespace corvane
