/*
 * Draws a row of tab buttons above a rounded highlight that marks the selected one. The bar keeps
 * no selection of its own: a click only calls the select function, and the selected function is
 * asked again for each repaint and each new highlight position. A change of the observed setting
 * runs refresh(), which repaints the buttons and slides the highlight. The bar paints the
 * background and the highlight, and the child buttons paint just their symbol and label over them.
 */
#include "ui/panes/SubTabPickerBar.h"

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

constexpr int kPickerBarPadding = 3;
// This is 12.65, a fraction, so widget sizes computed from it are rounded up.
constexpr qreal kPickerBarSymbol = 11 * 1.15;
constexpr qreal kPickerBarGap = 5;

// A button knows only its index and reads title, symbol and selection from the bar, which is also
// its Qt parent and deletes it.
class PickerBarButton : public QAbstractButton {
 public:
  // The bar's entries must be filled before a button is made, since the title and object name are
  // read here.
  PickerBarButton(int index, SubTabPickerBar* bar) : QAbstractButton(bar), index_(index), bar_(bar) {
    const SubTabPickerBar::Entry& entry = bar->entries().at(index);
    setObjectName(entry.objectName);
    setText(ActionText::literal(entry.title));
    setAccessibleName(entry.title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes Qt repaint the button when the pointer enters or leaves, which the hover colour in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
  }

  // Every button asks for the widest label's room and can shrink to its symbol, so the bar
  // always divides its width equally; a label that no longer fits is cut with an ellipsis.
  QSize sizeHint() const override {
    // Measured in bold, the weight of the selected label, so a change of selection never changes
    // the size asked for.
    const QFontMetricsF fm(SmoothTheme::font(11, QFont::Bold));
    qreal widest = 0;
    for (const SubTabPickerBar::Entry& entry : bar_->entries()) widest = std::max(widest, fm.horizontalAdvance(entry.title));
    // With a widest title of 60 this is 12.65 + 5 + 60 + 12 = 89.65, rounded up to 90.
    return {int(std::ceil(kPickerBarSymbol + kPickerBarGap + widest + 12)), rowHeight()};
  }
  QSize minimumSizeHint() const override { return {int(std::ceil(kPickerBarSymbol)) + 12, rowHeight()}; }
  static int rowHeight() {
    const QFontMetricsF fm(SmoothTheme::font(11, QFont::Bold));
    return int(std::ceil(std::max(kPickerBarSymbol, fm.height()))) + 12;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = bar_->isSelectedAt(index_);
    const SubTabPickerBar::Entry& entry = bar_->entries().at(index_);
    const bool dark = SmoothTheme::isDark(palette());
    QColor fg = selected ? QColor(Qt::white) : SmoothTheme::secondaryText(dark);
    if (!selected && underMouse()) fg = SmoothTheme::primaryText(dark);
    const QFont font = SmoothTheme::font(11, selected ? QFont::Bold : QFont::Medium);
    const QFontMetricsF fm(font);
    // At a width of 100 the label may take 100 - 12.65 - 5 - 8 = 74.35. The lower bound of 0 keeps
    // a very narrow button from asking for a negative width.
    const QString label = fm.elidedText(entry.title, Qt::ElideRight, std::max(0.0, width() - kPickerBarSymbol - kPickerBarGap - 8));
    const qreal textWidth = fm.horizontalAdvance(label);
    // Symbol, gap and label are centred as one group, using the width of the label after it was
    // cut.
    qreal x = (width() - (kPickerBarSymbol + kPickerBarGap + textWidth)) / 2;
    SymbolIcons::paint(p, QRectF(x, (height() - kPickerBarSymbol) / 2, kPickerBarSymbol, kPickerBarSymbol), entry.symbol, fg);
    x += kPickerBarSymbol + kPickerBarGap;
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  int index_;
  SubTabPickerBar* bar_;
};

}  // namespace

SubTabPickerBar::SubTabPickerBar(SettingsStore& settings, SettingKey key, QList<Entry> entries,
                                 std::function<int()> selected, std::function<void(int)> select, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), selected_(std::move(selected)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kPickerBarPadding, kPickerBarPadding, kPickerBarPadding, kPickerBarPadding);
  row->setSpacing(4);
  for (int index = 0; index < entries_.size(); ++index) {
    auto* button = new PickerBarButton(index, this);
    connect(button, &QAbstractButton::clicked, this, [select, index] { select(index); });
    buttons_ << button;
    row->addWidget(button, 1);
  }
  settings.observe(key, this, [this] { refresh(); });
}

QRectF SubTabPickerBar::targetRect() const {
  // An index without a button gives null here and so an empty rectangle, which paintEvent() takes
  // as no highlight.
  const QAbstractButton* b = buttonAt(selected_());
  return b ? QRectF(b->geometry()) : QRectF();
}

void SubTabPickerBar::refresh() {
  for (QAbstractButton* b : buttons_) b->update();
  const QRectF target = targetRect();
  // Before the first resize, or with no highlight on show, there is no sensible place to slide
  // from, so the highlight is set at once.
  if (!placed_ || highlight_.isEmpty()) {
    highlight_ = target;
    update();
    return;
  }
  // The slide starts from the current highlight_, which each step updates, so a change in the
  // middle of a slide goes on from where the highlight is.
  SmoothTheme::animate(this, SmoothTheme::snappySpring, highlight_, target, [this](const QVariant& v) {
    highlight_ = v.toRectF();
    update();
  });
}

void SubTabPickerBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The buttons are placed; the highlight jumps to its button without sliding.
  placed_ = true;
  highlight_ = targetRect();
}

void SubTabPickerBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  SmoothTheme::controlBackground(p, QRectF(rect()), 9, false, SmoothTheme::isDark(palette()));
  if (highlight_.isEmpty()) return;
  QPainterPath pill;
  pill.addRoundedRect(highlight_, 7, 7);
  QColor glow = SmoothTheme::accent();
  glow.setAlphaF(0.35f);
  // The glow goes first so the fill covers its middle, and the thin light outline comes last.
  SmoothTheme::paintShadow(p, pill, glow, 4, {0, 1.5});
  p.fillPath(pill, SmoothTheme::accentGradient(highlight_));
  p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), 0.75));
  p.drawPath(pill);
}

}  // namespace corvane
