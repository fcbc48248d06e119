#include "ui/panes/smart/SmartSubTabBar.h"

#include "model/SettingsStore.h"
#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {
namespace {

constexpr int kPadding = 3;
constexpr qreal kSymbol = 11 * 1.15;
constexpr qreal kGap = 5;

class SubTabButton : public QAbstractButton {
 public:
  SubTabButton(SmartSubTab subTab, SmartSubTabBar* bar) : QAbstractButton(bar), subTab_(subTab), bar_(bar) {
    setObjectName(QStringLiteral("smartSubTab-") + toString(subTab));
    setText(ActionText::literal(toString(subTab)));
    setAccessibleName(toString(subTab));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
  }

  // Every button asks for the widest label's room and can shrink to its symbol, so the bar
  // always divides its width equally; a label that no longer fits is cut with an ellipsis.
  QSize sizeHint() const override {
    const QFontMetricsF fm(SmoothTheme::font(11, QFont::Bold));
    qreal widest = 0;
    for (SmartSubTab subTab : allCases<SmartSubTab>()) widest = std::max(widest, fm.horizontalAdvance(toString(subTab)));
    return {int(std::ceil(kSymbol + kGap + widest + 12)), rowHeight()};
  }
  QSize minimumSizeHint() const override { return {int(std::ceil(kSymbol)) + 12, rowHeight()}; }
  static int rowHeight() {
    const QFontMetricsF fm(SmoothTheme::font(11, QFont::Bold));
    return int(std::ceil(std::max(kSymbol, fm.height()))) + 12;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = bar_->isSelected(subTab_);
    const bool dark = SmoothTheme::isDark(palette());
    QColor fg = selected ? QColor(Qt::white) : SmoothTheme::secondaryText(dark);
    if (!selected && underMouse()) fg = SmoothTheme::primaryText(dark);
    const QFont font = SmoothTheme::font(11, selected ? QFont::Bold : QFont::Medium);
    const QFontMetricsF fm(font);
    const QString label = fm.elidedText(toString(subTab_), Qt::ElideRight, std::max(0.0, width() - kSymbol - kGap - 8));
    const qreal textWidth = fm.horizontalAdvance(label);
    qreal x = (width() - (kSymbol + kGap + textWidth)) / 2;
    SymbolIcons::paint(p, QRectF(x, (height() - kSymbol) / 2, kSymbol, kSymbol), systemImage(subTab_), fg);
    x += kSymbol + kGap;
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  SmartSubTab subTab_;
  SmartSubTabBar* bar_;
};

}  // namespace

SmartSubTabBar::SmartSubTabBar(SettingsStore& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setObjectName(QStringLiteral("smartSubTabBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  row->setSpacing(4);
  for (SmartSubTab subTab : allCases<SmartSubTab>()) {
    auto* button = new SubTabButton(subTab, this);
    connect(button, &QAbstractButton::clicked, this, [this, subTab] { settings_.selectedSmartSubTab.set(subTab); });
    buttons_ << button;
    row->addWidget(button, 1);
  }
  settings_.observe(SettingKey::selectedSmartSubTab, this, [this] { refresh(); });
}

QAbstractButton* SmartSubTabBar::button(SmartSubTab subTab) const {
  return buttons_.value(int(subTab));
}

bool SmartSubTabBar::isSelected(SmartSubTab subTab) const {
  return settings_.selectedSmartSubTab() == subTab;
}

QRectF SmartSubTabBar::targetRect() const {
  const QAbstractButton* b = button(settings_.selectedSmartSubTab());
  return b ? QRectF(b->geometry()) : QRectF();
}

void SmartSubTabBar::refresh() {
  for (QAbstractButton* b : buttons_) b->update();
  const QRectF target = targetRect();
  if (!placed_ || highlight_.isEmpty()) {
    highlight_ = target;
    update();
    return;
  }
  SmoothTheme::animate(this, SmoothTheme::snappySpring, highlight_, target, [this](const QVariant& v) {
    highlight_ = v.toRectF();
    update();
  });
}

void SmartSubTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The buttons are placed; the highlight jumps to its button without sliding.
  placed_ = true;
  highlight_ = targetRect();
}

void SmartSubTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  SmoothTheme::controlBackground(p, QRectF(rect()), 9, false, SmoothTheme::isDark(palette()));
  if (highlight_.isEmpty()) return;
  QPainterPath pill;
  pill.addRoundedRect(highlight_, 7, 7);
  QColor glow = SmoothTheme::accent();
  glow.setAlphaF(0.35f);
  SmoothTheme::paintShadow(p, pill, glow, 4, {0, 1.5});
  p.fillPath(pill, SmoothTheme::accentGradient(highlight_));
  p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), 0.75));
  p.drawPath(pill);
}

}  // namespace corvane
