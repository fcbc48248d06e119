/*
 * Shows one application's exception as a card with a header, a row of tabs and the body of the
 * selected tab. Bodies are built on first use and kept, so selectTab() leads through
 * crossFadeBody() to showTab(), which hides one body and shows another. The header is filled by
 * refresh() whenever the stored exceptions change. Resetting writes a bare exception through the
 * same cross-fade, which lays a picture of the old body over the changed one. Export and close are
 * passed on to the export sheet and the owner's callback.
 */
#include "ui/panes/exceptions/ExceptionInspector.h"

#include "model/SettingsStore.h"
#include "platform/Workspace.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/exceptions/ButtonOverridesTab.h"
#include "ui/panes/exceptions/CursorOverridesTab.h"
#include "ui/panes/exceptions/FunctionKeyOverridesTab.h"
#include "ui/panes/exceptions/RadialMenuOverrideTab.h"
#include "ui/panes/exceptions/ScrollOverridesTab.h"
#include "ui/panes/plugins/ExportPluginSheet.h"
#include "ui/panes/plugins/PluginHubServices.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kIconSize = 32;

// "Reset to Global": red text on a faint red rounded plate.
class ResetToGlobalButton : public QAbstractButton {
 public:
  explicit ResetToGlobalButton(QWidget* parent) : QAbstractButton(parent) {
    setText(QStringLiteral("Reset to Global"));
    setCursor(Qt::PointingHandCursor);
    setFont(SmoothTheme::font(10.5, QFont::DemiBold));
  }
  // Leaves 8 pixels on either side of the text and 4 above and below; the plate is painted over
  // the whole widget, so this is also its size.
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 16, fm.height() + 8};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(plate, SmoothTheme::withAlpha(SmoothTheme::red(), 0.10));
    p.setPen(SmoothTheme::withAlpha(SmoothTheme::red(), 0.85));
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

// A body as it looked before a change, drawn over the new one while it fades out. Clicks go
// through to the new body underneath.
class FadingPicture : public QWidget {
 public:
  // Both widgets must have the same parent, because the geometry is taken over unchanged and is
  // relative to that parent.
  FadingPicture(QWidget* of, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("inspectorFadingBody"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const qreal ratio = of->devicePixelRatioF();
    // Allocated in device pixels: a body of 400 by 300 at ratio 2 needs 800 by 600. Setting the
    // ratio on the pixmap makes it draw at 400 by 300 again, without blur.
    picture_ = QPixmap(of->size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    // Without the window background: the card behind shows through, as it does in the body.
    of->render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
    setGeometry(of->geometry());
  }
  void setOpacity(qreal opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    p.drawPixmap(QPoint(0, 0), picture_);
  }

 private:
  QPixmap picture_;
  qreal opacity_ = 1;
};

PlainSymbolButton::Look exportLook() {
  PlainSymbolButton::Look look;
  look.symbolSize = 10.5;
  look.textSize = 10.5;
  look.textWeight = QFont::DemiBold;
  look.background = PlainSymbolButton::Background::subtlePill;
  look.padX = 8;
  look.padY = 4;
  return look;
}

}  // namespace

// One tab of the picker: symbol and label; the selected one white and semibold on an accent
// plate with an accent rim, the others secondary on a faint plate. All share the width equally.
class ExceptionInspector::TabButton : public QAbstractButton {
 public:
  TabButton(InspectorTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab) {
    setText(toString(tab));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Measured in the semibold font of the selected state, so the text still fits when the tab is
  // selected. The sum is symbol 11, gap 5, text and 12 of padding.
  QSize sizeHint() const override {
    const QFontMetrics fm(SmoothTheme::font(11, QFont::DemiBold));
    return {fm.horizontalAdvance(text()) + 11 + 5 + 12, fm.height() + 12};
  }
  // Allows the tabs to shrink below their text width, so the row does not force the inspector
  // wider.
  QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const bool on = isChecked();
    QPainterPath plate;
    // Inset by half a pixel so the rim's stroke stays inside the widget and is not cut off at the
    // edge.
    plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (on) {
      p.fillPath(plate, SmoothTheme::withAlpha(SmoothTheme::accent(), 0.35));
      p.setPen(QPen(SmoothTheme::withAlpha(SmoothTheme::accent(), 0.5), 0.75));
      p.drawPath(plate);
    } else {
      p.fillPath(plate, SmoothTheme::glassTint(dark, 0.04));
    }
    const QFont font = SmoothTheme::font(11, on ? QFont::DemiBold : QFont::Medium);
    const QColor color =
        on ? (dark ? QColor(Qt::white) : SmoothTheme::primaryText(dark)) : SmoothTheme::secondaryText(dark);
    const QFontMetricsF fm(font);
    // Symbol, gap and text are centred as one block. With a text 50 wide the block is 66; in a tab
    // 100 wide it starts at 17 and the text at 33.
    const qreal width = 11 + 5 + fm.horizontalAdvance(text());
    const qreal left = (this->width() - width) / 2;
    SymbolIcons::paint(p, QRectF(left, (height() - 11) / 2.0, 11, 11), symbolName(tab_), color);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(left + 16, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  InspectorTab tab_;
};

ExceptionInspector::ExceptionInspector(const SettingsPaneServices& services, const Workspace& workspace,
                                       PaneBinding<AppException> exception, std::function<void()> onClose,
                                       QWidget* parent)
    : QWidget(parent), services_(services), exception_(std::move(exception)), onClose_(std::move(onClose)) {
  setObjectName(QStringLiteral("exceptionInspector"));
  const AppException shown = exception_.get();
  auto* column = new QVBoxLayout(this);
  // 14 inside the card, which leaves room around itself for its shadow (see paintEvent).
  column->setContentsMargins(4 + 14, 2 + 14, 4 + 14, 6 + 14);
  column->setSpacing(14);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 2);
  header->setSpacing(12);
  icon_ = new QLabel(this);
  icon_->setFixedSize(kIconSize, kIconSize);
  // Looked up once, when the inspector is built; refresh() leaves the icon alone. Exactly one of
  // the icon and the placeholder symbol is made visible, and both have the same size, so the names
  // beside them do not shift.
  const QIcon appIcon = workspace.applicationIcon(shown.bundleIdentifier);
  if (!appIcon.isNull()) icon_->setPixmap(appIcon.pixmap(kIconSize, kIconSize));
  icon_->setVisible(!appIcon.isNull());
  header->addWidget(icon_);
  auto* symbol = new SymbolLabel(QStringLiteral("app.fill"), 26, SmoothTheme::accent(), this);
  symbol->setFixedSize(kIconSize, kIconSize);
  symbol->setVisible(appIcon.isNull());
  placeholderIcon_ = symbol;
  header->addWidget(symbol);

  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  name_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, this);
  name_->setFont(SmoothTheme::font(13, QFont::Bold));
  // A label guesses the format by default and would render a name that looks like HTML as markup.
  name_->setTextFormat(Qt::PlainText);
  name_->setElideMode(Qt::ElideRight);
  nameRow->addWidget(name_);
  PlainSymbolButton::Look pillLook;
  pillLook.textSize = 10;
  pillLook.textWeight = QFont::DemiBold;
  pillLook.textColor = SmoothTheme::accent();
  pillLook.background = PlainSymbolButton::Background::tintedCapsule;
  pillLook.padX = 6;
  pillLook.padY = 2;
  // A button used as a badge for its capsule look. It lets clicks through and takes no focus, so
  // it does not act as a control.
  auto* pill = new PlainSymbolButton(QString(), QStringLiteral("Profile Overrides"), pillLook, this);
  pill->setAttribute(Qt::WA_TransparentForMouseEvents);
  pill->setFocusPolicy(Qt::NoFocus);
  nameRow->addWidget(pill);
  nameRow->addStretch(1);
  names->addLayout(nameRow);
  bundle_ = new ThemedLabel(QString(), ThemedLabel::Style::tertiary, this);
  bundle_->setFont(SmoothTheme::font(10));
  bundle_->setTextFormat(Qt::PlainText);
  // Cutting the middle keeps both ends of the identifier readable, where similar identifiers tend
  // to differ.
  bundle_->setElideMode(Qt::ElideMiddle);
  names->addWidget(bundle_);
  header->addLayout(names, 1);

  export_ = new PlainSymbolButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Export Plugin"),
                                  exportLook(), this);
  export_->setObjectName(QStringLiteral("exportPluginButton"));
  header->addWidget(export_);
  reset_ = new ResetToGlobalButton(this);
  reset_->setObjectName(QStringLiteral("resetToGlobalButton"));
  header->addWidget(reset_);
  PlainSymbolButton::Look closeLook;
  closeLook.symbolSize = 14;
  closeLook.symbolColor = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  close_ = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), QString(), closeLook, this);
  close_->setObjectName(QStringLiteral("closeInspectorButton"));
  header->addWidget(close_);
  column->addLayout(header);

  auto* tabs = new QHBoxLayout;
  tabs->setSpacing(6);
  for (InspectorTab tab : allCases<InspectorTab>()) {
    auto* button = new TabButton(tab, this);
    button->setObjectName(QStringLiteral("inspectorTab_") + toString(tab).remove(QLatin1Char(' ')));
    // The enum value is the index here and in bodies_, so the tab values must stay within the size
    // of both arrays.
    tabButtons_[size_t(tab)] = button;
    tabs->addWidget(button, 1);
    connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
  }
  column->addLayout(tabs);
  bodyHost_ = new QVBoxLayout;
  bodyHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(bodyHost_);

  // The export handler keeps the id by value, since the exception read above is a local copy that
  // ends with the constructor.
  const QUuid id = shown.id;
  connect(export_, &QAbstractButton::clicked, this,
          [this, id] { ExportPluginSheet::present(this, PluginHubServices::from(services_), id); });
  connect(reset_, &QAbstractButton::clicked, this, [this] { resetToGlobal(); });
  // The inspector does not hide or delete itself; closing is left to the owner's callback, and
  // without one the click does nothing.
  connect(close_, &QAbstractButton::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  // Placed after the header is built, because refresh() writes to its labels and to the reset
  // button.
  followSetting(services_.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
  // Needs the tab buttons and the body layout, so it comes last. With no body yet, this first
  // selection is made without a fade.
  selectTab(InspectorTab::scroll);
}

// Covers the header only. The Buttons and Cursor tabs watch the stored exceptions on their own.
void ExceptionInspector::refresh() {
  const AppException shown = exception_.get();
  name_->setText(shown.appName);
  bundle_->setText(shown.bundleIdentifier);
  reset_->setVisible(shown.hasOverrides());
}

void ExceptionInspector::selectTab(InspectorTab tab) {
  // The second test matters for the first selection: selected_ may already equal the tab while its
  // body has not been built.
  if (tab == selected_ && bodies_[size_t(tab)]) return;
  crossFadeBody([this, tab] { showTab(tab); });
}

void ExceptionInspector::showTab(InspectorTab tab) {
  // Uses the old selected_, so it must run before the assignment below. Hiding first keeps the
  // layout from making room for two bodies at once; a hidden body takes no space in it.
  if (QWidget* current = bodies_[size_t(selected_)]; current && tab != selected_) current->hide();
  selected_ = tab;
  for (InspectorTab each : allCases<InspectorTab>()) tabButtons_[size_t(each)]->setChecked(each == tab);
  // A reference into the array, so the body made below is stored and found again on the next
  // visit.
  QWidget*& body = bodies_[size_t(tab)];
  if (!body) {
    body = makeBody(tab);
    bodyHost_->addWidget(body);
  }
  body->show();
}

// Called once per tab. Some bodies work on the exception binding, others look the exception up by
// the bundle identifier read here. The new widget is a child of the inspector, which owns it.
QWidget* ExceptionInspector::makeBody(InspectorTab tab) {
  const OverrideRowContext context{services_.settings, exception_};
  switch (tab) {
    case InspectorTab::scroll:
      return new ScrollOverridesTab(context, this);
    case InspectorTab::cursor:
      return new CursorOverridesTab(context, this);
    case InspectorTab::buttons:
      return new ButtonOverridesTab(services_, exception_.get().bundleIdentifier, this);
    case InspectorTab::radialMenu:
      return new RadialMenuOverrideTab(services_, exception_.get().bundleIdentifier, this);
    case InspectorTab::keyboard:
      return new FunctionKeyOverridesTab(services_, exception_.get().bundleIdentifier, this);
  }
  // Reached only by a value outside the listed cases; an empty widget keeps the caller from using
  // null. Without a default label the compiler can warn about a tab that is not handled.
  return new QWidget(this);
}

void ExceptionInspector::resetToGlobal() {
  const AppException current = exception_.get();
  // Starts from a new exception and copies just the identity, so the remaining fields return to
  // their defaults and a field added later is reset without a change here. A new identity field
  // would have to be copied too.
  AppException cleared;
  cleared.id = current.id;
  cleared.bundleIdentifier = current.bundleIdentifier;
  cleared.appName = current.appName;
  // Capturing the local by reference works because crossFadeBody() runs the change before it
  // returns and does not keep it.
  crossFadeBody([this, &cleared] { exception_.set(cleared); });
}

// Runs the change exactly once, with or without a fade. The order is fixed: picture the old body,
// apply the change, then fade the picture out and the current body in. Callers can rely on the
// change being done on return, while the fade goes on.
void ExceptionInspector::crossFadeBody(const std::function<void()>& change) {
  QWidget* before = bodies_[size_t(selected_)];
  if (!SmoothTheme::animationsEnabled() || !before || !isVisible()) {
    change();
    return;
  }
  // A fade still running ends here, so the picture shows the body as it really is.
  delete fadingBody_;
  // The selected body may still carry the effect of the fade just cut short, and would be pictured
  // half transparent.
  if (before->graphicsEffect()) before->setGraphicsEffect(nullptr);
  auto* picture = new FadingPicture(before, this);
  fadingBody_ = picture;
  change();
  // Raised after the change, because a body built by it is a newer sibling and would otherwise lie
  // above the picture.
  picture->show();
  picture->raise();
  // Read again, since the change may have selected another tab. After a reset it is the same
  // widget as before, with new values.
  QWidget* after = bodies_[size_t(selected_)];
  auto* fadeIn = new QGraphicsOpacityEffect(after);
  fadeIn->setOpacity(0);
  after->setGraphicsEffect(fadeIn);

  // The picture is the animation's parent and the context of both connections, so deleting the
  // picture stops the fade and drops its callbacks.
  auto* animation = new SpringAnimation(SmoothTheme::snappySpring, picture);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  // Guarded, because replacing or clearing the body's effect deletes this one, and the body can go
  // away on its own.
  QPointer<QGraphicsOpacityEffect> effect = fadeIn;
  connect(animation, &QVariantAnimation::valueChanged, picture, [picture, effect](const QVariant& v) {
    // Clamped because the spring overshoots: at 1.04 the body stays at full opacity and the
    // picture at 0.
    const qreal progress = std::clamp(v.toDouble(), 0.0, 1.0);
    picture->setOpacity(1 - progress);
    if (effect) effect->setOpacity(progress);
  });
  // Both go only at the end: the spring passes 1 before it settles.
  QPointer<QWidget> body = after;
  connect(animation, &QAbstractAnimation::finished, picture, [picture, body, effect] {
    // Removes the effect only if it is still this fade's own. Left in place, it would keep the
    // body painting through an offscreen pixmap.
    if (body && effect && body->graphicsEffect() == effect) body->setGraphicsEffect(nullptr);
    // Hidden at once but deleted later: the signal comes from the picture's own child, which must
    // not be destroyed while it is emitting.
    picture->hide();
    picture->deleteLater();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QAbstractButton* ExceptionInspector::exportButton() const {
  return export_;
}

QAbstractButton* ExceptionInspector::resetButton() const {
  return reset_;
}

QAbstractButton* ExceptionInspector::closeButton() const {
  return close_;
}

QString ExceptionInspector::appNameText() const {
  return name_->text();
}

QString ExceptionInspector::bundleIdentifierText() const {
  return bundle_->text();
}

// Asks whether the icon would show once the inspector does, so the answer also holds before the
// inspector is on screen.
bool ExceptionInspector::showsApplicationIcon() const {
  return icon_->isVisibleTo(this);
}

void ExceptionInspector::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The same 4, 2, 4 and 6 as in the constructor's margins, which add 14 of padding inside the
  // card. Change both together, or the content moves off centre on the card.
  const QRectF card = QRectF(rect()).adjusted(4, 2, -4, -6);
  SmoothTheme::cardBackground(p, card, 12, SmoothTheme::isDark(palette()));
  QPainterPath rim;
  // Half a pixel inwards, so the one pixel stroke falls on whole pixels and follows the inside of
  // the card's edge.
  rim.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.setPen(QPen(SmoothTheme::withAlpha(SmoothTheme::accent(), 0.35), 1));
  p.drawPath(rim);
}

}  // namespace corvane
