#include "ui/panes/general/GeneralSubsectionBar.h"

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

constexpr int kGeneralBarPadding = 3;
constexpr qreal kGeneralBarSymbol = 11 * 1.15;
constexpr qreal kGeneralBarGap = 5;

class GeneralSubsectionButton : public QAbstractButton {
 public:
  GeneralSubsectionButton(SettingsSubsection subTab, GeneralSubsectionBar* bar) : QAbstractButton(bar), subTab_(subTab), bar_(bar) {
    setObjectName(QStringLiteral("settingsSubsection-") + toString(subTab));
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
    for (SettingsSubsection subTab : allCases<SettingsSubsection>()) widest = std::max(widest, fm.horizontalAdvance(toString(subTab)));
    return {int(std::ceil(kGeneralBarSymbol + kGeneralBarGap + widest + 12)), rowHeight()};
  }
  QSize minimumSizeHint() const override { return {int(std::ceil(kGeneralBarSymbol)) + 12, rowHeight()}; }
  static int rowHeight() {
    const QFontMetricsF fm(SmoothTheme::font(11, QFont::Bold));
    return int(std::ceil(std::max(kGeneralBarSymbol, fm.height()))) + 12;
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
    const QString label = fm.elidedText(toString(subTab_), Qt::ElideRight, std::max(0.0, width() - kGeneralBarSymbol - kGeneralBarGap - 8));
    const qreal textWidth = fm.horizontalAdvance(label);
    qreal x = (width() - (kGeneralBarSymbol + kGeneralBarGap + textWidth)) / 2;
    SymbolIcons::paint(p, QRectF(x, (height() - kGeneralBarSymbol) / 2, kGeneralBarSymbol, kGeneralBarSymbol), systemImage(subTab_), fg);
    x += kGeneralBarSymbol + kGeneralBarGap;
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  SettingsSubsection subTab_;
  GeneralSubsectionBar* bar_;
};

}  // namespace

GeneralSubsectionBar::GeneralSubsectionBar(SettingsStore& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
  setObjectName(QStringLiteral("generalSubsectionBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kGeneralBarPadding, kGeneralBarPadding, kGeneralBarPadding, kGeneralBarPadding);
  row->setSpacing(4);
  for (SettingsSubsection subTab : allCases<SettingsSubsection>()) {
    auto* button = new GeneralSubsectionButton(subTab, this);
    connect(button, &QAbstractButton::clicked, this, [this, subTab] { settings_.selectedSettingsSubsection.set(subTab); });
    buttons_ << button;
    row->addWidget(button, 1);
  }
  settings_.observe(SettingKey::selectedSettingsSubsection, this, [this] { refresh(); });
}

QAbstractButton* GeneralSubsectionBar::button(SettingsSubsection subTab) const {
  return buttons_.value(int(subTab));
}

bool GeneralSubsectionBar::isSelected(SettingsSubsection subTab) const {
  return settings_.selectedSettingsSubsection() == subTab;
}

QRectF GeneralSubsectionBar::targetRect() const {
  const QAbstractButton* b = button(settings_.selectedSettingsSubsection());
  return b ? QRectF(b->geometry()) : QRectF();
}

void GeneralSubsectionBar::refresh() {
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

void GeneralSubsectionBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The buttons are placed; the highlight jumps to its button without sliding.
  placed_ = true;
  highlight_ = targetRect();
}

void GeneralSubsectionBar::paintEvent(QPaintEvent*) {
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
