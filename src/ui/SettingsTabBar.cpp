/*
 * Draws a rounded bar of tab buttons with a coloured pill behind the highlighted one. A click only
 * writes the tab to the store; the store's observer then calls refresh(), so a selection made
 * elsewhere takes the same path. The bar paints its own shape and the pill, and the buttons, being
 * children, paint icon and text on top after asking the bar whether they are highlighted. Before
 * the first resize has placed the buttons the pill jumps to its target; afterwards a new selection
 * makes it slide.
 */
#include "ui/SettingsTabBar.h"

#include "model/SettingsStore.h"
#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

// The outer pair is the room left around the painted bar, and kInner the gap between the bar's
// edge and the buttons. The layout margins and paintEvent() both use the outer pair, so buttons
// and bar shift together.
constexpr int kOuterSide = 18;
constexpr int kOuterBottom = 10;
constexpr int kInner = 3;

class TabButton : public QAbstractButton {
 public:
  TabButton(SettingsTab tab, SettingsTabBar* bar) : QAbstractButton(bar), tab_(tab), bar_(bar) {
    setText(ActionText::literal(SettingsTabBar::title(tab)));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(displayTitle(tab));
  }
  SettingsTab tab() const { return tab_; }

  // The height adds up to 45: 7 above, 15 for the icon, a gap of 3, 13 for the text and 7 below.
  // paintEvent() divides the button the same way.
  QSize sizeHint() const override { return {64, 7 + 15 + 3 + 13 + 7}; }
  QSize minimumSizeHint() const override {
    // Measured in bold and with the mnemonic flag, as paintEvent() draws a selected title, so that
    // selecting a tab does not make its text too wide.
    const QFontMetrics fm(SmoothTheme::font(10, QFont::Bold));
    return {fm.size(Qt::TextShowMnemonic, text()).width() + 8, sizeHint().height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = bar_->isHighlighted(tab_);
    const bool dark = SmoothTheme::isDark(palette());
    QColor fg = selected ? QColor(Qt::white) : SmoothTheme::secondaryText(dark);
    if (!selected && underMouse()) fg = SmoothTheme::primaryText(dark);
    const qreal symbol = 13 * 1.15;
    const QRectF box = QRectF(rect()).adjusted(0, 7, 0, -7);
    SymbolIcons::paint(p, QRectF(box.center().x() - symbol / 2, box.top(), symbol, symbol), systemImage(tab_),
                       fg);
    p.setFont(SmoothTheme::font(10, selected ? QFont::Bold : QFont::Medium));
    p.setPen(fg);
    p.drawText(QRectF(box.left(), box.top() + symbol + 3, box.width(), box.height() - symbol - 3),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, text());
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  SettingsTab tab_;
  SettingsTabBar* bar_;
};

}  // namespace

// isHighlighted() and targetRect() both go through this mapping, which keeps the white text and
// the pill on the same button.
SettingsTab SettingsTabBar::highlightedTab(SettingsTab selected) {
  return selected == SettingsTab::community ? SettingsTab::settings : selected;
}

QString SettingsTabBar::title(SettingsTab tab) {
  // The bar names the exceptions tab in the plural, as its pane does.
  return tab == SettingsTab::exception ? QStringLiteral("Exceptions") : toString(tab);
}

SettingsTabBar::SettingsTabBar(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(kOuterSide + kInner, kInner, kOuterSide + kInner, kOuterBottom + kInner);
  outer->setSpacing(3);
  for (SettingsTab tab : topTabs()) {
    auto* button = new TabButton(tab, this);
    // Makes Qt repaint the button when the mouse enters or leaves; the hover colour in
    // paintEvent() depends on it.
    button->setAttribute(Qt::WA_Hover);
    connect(button, &QAbstractButton::clicked, this, [this, tab] { settings_.selectedTab.set(tab); });
    buttons_ << button;
    outer->addWidget(button, 1);
  }
  settings_.observe(SettingKey::selectedTab, this, [this] { refresh(); });
}

QList<SettingsTab> SettingsTabBar::tabs() const {
  QList<SettingsTab> result;
  // The cast relies on the constructor adding nothing but TabButtons to buttons_.
  for (QWidget* b : buttons_) result << static_cast<TabButton*>(b)->tab();
  return result;
}

QWidget* SettingsTabBar::button(SettingsTab tab) const {
  for (QWidget* b : buttons_)
    if (static_cast<TabButton*>(b)->tab() == tab) return b;
  return nullptr;
}

bool SettingsTabBar::isHighlighted(SettingsTab tab) const {
  return highlightedTab(settings_.selectedTab()) == tab;
}

// Empty when the highlighted tab has no button; paintEvent() then draws no pill.
QRectF SettingsTabBar::targetRect() const {
  const QWidget* b = button(highlightedTab(settings_.selectedTab()));
  return b ? QRectF(b->geometry()) : QRectF();
}

void SettingsTabBar::refresh() {
  const QRectF target = targetRect();
  // The text colours switch at once, on the old button as well as the new one, while the pill may
  // still be on its way.
  for (QWidget* b : buttons_) b->update();
  // Without placed buttons or an earlier pill there is no sensible place to slide from.
  if (!placed_ || indicator_.isEmpty()) {
    indicator_ = target;
    update();
    return;
  }
  SmoothTheme::animate(this, SmoothTheme::snappySpring, indicator_, target, [this](const QVariant& v) {
    indicator_ = v.toRectF();
    update();
  });
}

void SettingsTabBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Layout has placed the buttons; the indicator jumps to its tab without sliding.
  placed_ = true;
  indicator_ = targetRect();
}

void SettingsTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  // The extra half pixel centres the thin outline on a row of pixels instead of between two.
  const QRectF bar = QRectF(rect()).adjusted(kOuterSide + 0.5, 0.5, -kOuterSide - 0.5, -kOuterBottom - 0.5);
  QPainterPath shape;
  shape.addRoundedRect(bar, 11, 11);
  SmoothTheme::paintRoundedShadow(p, bar, 11, QColor::fromRgbF(0, 0, 0, 0.04), 6, {0, 2});
  p.fillPath(shape, SmoothTheme::ultraThinMaterial(dark));
  QLinearGradient outline(bar.topLeft(), bar.bottomLeft());
  outline.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.2));
  outline.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.04));
  p.setPen(QPen(QBrush(outline), 0.75));
  p.drawPath(shape);
  if (!dark) {
    // A hairline keeps the bar's edge on a light window, where the white outline disappears.
    p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.07), 0.75));
    p.drawPath(shape);
  }

  // The pill comes after the bar's fill and outline, so that it lies over both.
  if (indicator_.isEmpty()) return;
  QPainterPath pill;
  pill.addRoundedRect(indicator_, 8, 8);
  QColor glow = SmoothTheme::accent();
  glow.setAlphaF(0.35);
  SmoothTheme::paintShadow(p, pill, glow, 6, {0, 2});
  p.fillPath(pill, SmoothTheme::accentGradient(indicator_));
  p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25), 0.75));
  p.drawPath(pill);
}

}  // namespace corvane
