/*
 * Shows a row of app icons, optionally led by a Global button, from which one scope is selected.
 * buttons_, allIDs() and index_ share one order, Global first and then apps_. The selection and
 * the paging index are separate: the chevrons move only index_ and the strip, while a click or
 * setSelectedAppID() can move both. New app lists go through setApps(), which rebuilds the buttons
 * before it clamps the index and refreshes the chevrons. Only choose(), run by a click, emits the
 * selection signal.
 */
#include "ui/editors/AppIconRow.h"

#include "ui/HorizontalScrollStrip.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QAbstractButton>
#include <QHash>
#include <QSet>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace corvane {
namespace {

// The key of the Global button in allIDs() and button(); the button's own id, like the selection,
// is nullopt.
const QString kGlobalID = QStringLiteral("global");
constexpr int kIcon = 28;
constexpr int kIconPadding = 4;

// An id names one button: a repeated entry is dropped, the first kept.
QList<RunningAppsMonitor::AppInfo> uniqueByID(QList<RunningAppsMonitor::AppInfo> apps) {
  QSet<QString> seen;
  // rebuild() relies on this: it takes each button out of a hash by id, so a second entry with the
  // same id would get a second button that button() never finds.
  apps.removeIf([&](const RunningAppsMonitor::AppInfo& app) {
    if (seen.contains(app.id)) return true;
    seen.insert(app.id);
    return false;
  });
  return apps;
}

}  // namespace

// One scope button: the app's icon (or the fallback symbol), with the selection plate behind it.
class AppIconRow::IconButton : public QAbstractButton {
 public:
  IconButton(const QIcon& icon, const QString& symbol, const QString& name, std::optional<QString> id,
             QWidget* parent)
      : QAbstractButton(parent), icon_(icon), symbol_(symbol), id_(std::move(id)) {
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kIcon + 2 * kIconPadding, kIcon + 2 * kIconPadding);
  }

  const std::optional<QString>& id() const { return id_; }
  // Leaves the symbol alone: a button is reused only for the same id, and the id decides the
  // symbol.
  void setLook(const QIcon& icon, const QString& name) {
    icon_ = icon;
    setToolTip(name);
    setAccessibleName(name);
    update();
  }
  void setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
  }
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    if (selected_) {
      QPainterPath plate;
      // Half a pixel in, the 1 pixel stroke falls on whole pixels: a 36 pixel button gets a plate
      // from 0.5 to 35.5.
      const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
      plate.addRoundedRect(r, 7, 7);
      QColor fill = SmoothTheme::accent();
      fill.setAlphaF(0.18f);
      p.fillPath(plate, fill);
      QColor stroke = SmoothTheme::accent();
      stroke.setAlphaF(0.55f);
      p.setPen(QPen(stroke, 1));
      p.drawPath(plate);
    }
    const QRectF box(kIconPadding, kIconPadding, kIcon, kIcon);
    // The Global button is made with a null icon, so it reaches the globe branch below.
    if (!icon_.isNull()) {
      icon_.paint(&p, box.toRect());
    } else if (symbol_ == QLatin1String("globe")) {
      SymbolIcons::paint(p, box.adjusted(3, 3, -3, -3), symbol_, SmoothTheme::primaryText(dark));
    } else {
      // No icon from the desktop: the generic application symbol, 24 pt in the secondary style.
      const qreal side = 24;
      SymbolIcons::paint(p, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
                         symbol_, SmoothTheme::secondaryText(dark));
    }
    if (isDown()) p.fillRect(rect(), SmoothTheme::glassTint(dark, 0.04));
    if (hasFocus()) {
      p.setPen(QPen(SmoothTheme::accent(), 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
  }

 private:
  QIcon icon_;
  QString symbol_;
  std::optional<QString> id_;
  bool selected_ = false;
};

// A paging chevron, 20 × 32 on a faint plate that brightens while hovered and enabled.
class AppIconRow::Chevron : public QAbstractButton {
 public:
  Chevron(const QString& symbol, const QString& tooltip, QWidget* parent)
      : QAbstractButton(parent), symbol_(symbol) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(20, 32);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
  }
  bool isHovered() const { return hovered_; }

 protected:
  void enterEvent(QEnterEvent* event) override {
    QAbstractButton::enterEvent(event);
    hovered_ = true;
    update();
  }
  void leaveEvent(QEvent* event) override {
    QAbstractButton::leaveEvent(event);
    hovered_ = false;
    update();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    // Hover counts only while enabled, so a chevron that reaches the end of its range under the
    // pointer dims although hovered_ stays set.
    SmoothTheme::glassPlate(p, rect(), 6, dark, hovered_ && isEnabled() ? 0.12 : 0.05, 0.10);
    QColor color = isEnabled() ? SmoothTheme::primaryText(dark) : SmoothTheme::secondaryText(dark);
    if (!isEnabled()) color.setAlphaF(color.alphaF() * 0.35f);
    const qreal side = 9.5 * 1.15;
    SymbolIcons::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol_, color);
  }

 private:
  QString symbol_;
  bool hovered_ = false;
};

AppIconRow::AppIconRow(QList<AppInfo> apps, std::optional<QString> selectedAppID, bool showGlobal,
                       QWidget* parent)
    : QWidget(parent), apps_(uniqueByID(std::move(apps))), selected_(std::move(selectedAppID)), showGlobal_(showGlobal) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(5);

  left_ = new Chevron(QStringLiteral("chevron.left"), QStringLiteral("Scroll left to previous applications"), this);
  right_ = new Chevron(QStringLiteral("chevron.right"), QStringLiteral("Scroll right to more applications"), this);
  connect(left_, &QAbstractButton::clicked, this, &AppIconRow::scrollLeft);
  connect(right_, &QAbstractButton::clicked, this, &AppIconRow::scrollRight);

  scroll_ = new HorizontalScrollStrip(this);
  strip_ = new QWidget;
  stripRow_ = new QHBoxLayout(strip_);
  stripRow_->setContentsMargins(2, 4, 2, 4);
  stripRow_->setSpacing(6);
  // The stretch keeps the buttons at the left; rebuild() inserts in front of it, so it stays the
  // last item.
  stripRow_->addStretch(1);
  scroll_->setContent(strip_);
  // 28 + 8 for a button and 8 for the strip's top and bottom margins of 4: 44 pixels.
  scroll_->setFixedHeight(kIcon + 2 * kIconPadding + 8);

  row_->addWidget(left_);
  row_->addWidget(scroll_, 1);
  row_->addWidget(right_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  rebuild();
  // On first showing, the paging index starts at the selected app; nothing scrolls.
  if (selected_) {
    const int at = allIDs().indexOf(*selected_);
    if (at >= 0) index_ = at;
  }
  refreshChevrons();
}

void AppIconRow::followApps(RunningAppsMonitor& monitor) {
  setApps(monitor.runningApps());
  connect(&monitor, &RunningAppsMonitor::runningAppsChanged, this,
          [this, &monitor] { setApps(monitor.runningApps()); });
}

QStringList AppIconRow::allIDs() const {
  QStringList ids;
  ids.reserve(apps_.size() + 1);
  if (showGlobal_) ids << kGlobalID;
  for (const AppInfo& app : apps_) ids << app.id;
  return ids;
}

QAbstractButton* AppIconRow::button(const QString& id) const {
  for (IconButton* b : buttons_)
    if (b->id().value_or(kGlobalID) == id) return b;
  return nullptr;
}

void AppIconRow::setApps(QList<AppInfo> apps) {
  // selected_ is not touched: if the selected app quits, no button is lit, and its new button
  // lights up when the app returns.
  apps_ = uniqueByID(std::move(apps));
  rebuild();
  clampIndex();
  refreshChevrons();
}

void AppIconRow::rebuild() {
  // Buttons are kept by id and updated in place, so a launch or quit elsewhere neither drops the
  // keyboard focus nor rebuilds the whole strip.
  QHash<QString, IconButton*> previous;
  for (IconButton* b : buttons_) previous.insert(b->id().value_or(kGlobalID), b);
  QList<IconButton*> next;
  auto take = [&](const QString& key, const QIcon& icon, const QString& symbol, const QString& name,
                  std::optional<QString> id) {
    IconButton* b = previous.take(key);
    if (b) {
      b->setLook(icon, name);
    } else {
      b = new IconButton(icon, symbol, name, std::move(id), strip_);
      connect(b, &QAbstractButton::clicked, this, [this, b] { choose(b->id()); });
    }
    next << b;
  };
  if (showGlobal_) take(kGlobalID, QIcon(), QStringLiteral("globe"), QStringLiteral("Global"), std::nullopt);
  for (const AppInfo& app : apps_) take(app.id, app.icon, QStringLiteral("app.fill"), app.name, app.id);
  // buttons_ still holds these pointers until it is replaced below, so nothing in between may walk
  // it.
  for (IconButton* gone : std::as_const(previous)) delete gone;
  // With the kept buttons taken out, only the stretch is left in the layout, and inserting at 0,
  // 1, 2 and so on gives the new order.
  for (IconButton* b : next) stripRow_->removeWidget(b);
  for (int i = 0; i < next.size(); ++i) stripRow_->insertWidget(i, next[i]);
  buttons_ = next;
  refreshSelection();
}

void AppIconRow::refreshSelection() {
  // A nullopt selection matches the Global button, whose id is nullopt too.
  for (IconButton* b : buttons_) b->setSelected(b->id() == selected_);
}

void AppIconRow::clampIndex() {
  const int count = entryCount();
  // Without the zero case, std::clamp() would get an upper bound of -1 below its lower bound,
  // which is undefined.
  index_ = count == 0 ? 0 : std::clamp(index_, 0, count - 1);
}

int AppIconRow::entryCount() const {
  // Must equal the size of allIDs(), because the clamped index is used to subscript that list.
  return static_cast<int>(apps_.size()) + (showGlobal_ ? 1 : 0);
}

bool AppIconRow::hasChevrons() const {
  return entryCount() >= kChevronThreshold;
}

QScrollArea* AppIconRow::scrollArea() const {
  return scroll_;
}

QAbstractButton* AppIconRow::leftChevron() const {
  return left_;
}

QAbstractButton* AppIconRow::rightChevron() const {
  return right_;
}

void AppIconRow::refreshChevrons() {
  const int count = entryCount();
  left_->setVisible(hasChevrons());
  right_->setVisible(hasChevrons());
  left_->setEnabled(index_ >= 1);
  // With 8 entries the right chevron is enabled for index 0 to 6; with none, 0 is not below -1 and
  // both chevrons are disabled.
  right_->setEnabled(index_ < count - 1);
}

void AppIconRow::scrollLeft() {
  clampIndex();
  const QStringList ids = allIDs();
  if (ids.isEmpty()) return;
  // Moves by entries, not pixels, and leaves the selection alone. With a step of 4, index 6 goes
  // to 2 and then to 0.
  index_ = std::max(index_ - kPageStep, 0);
  refreshChevrons();
  scrollTo(ids[index_], Edge::leading);
}

void AppIconRow::scrollRight() {
  clampIndex();
  const QStringList ids = allIDs();
  if (ids.isEmpty()) return;
  // Stops at the last entry: with 10 entries and a step of 4, index 6 goes to 9. That entry is
  // brought to the right edge, so the ones just before it stay in view.
  index_ = std::min(index_ + kPageStep, static_cast<int>(ids.size()) - 1);
  refreshChevrons();
  scrollTo(ids[index_], Edge::trailing);
}

void AppIconRow::choose(const std::optional<QString>& id) {
  const int at = id ? static_cast<int>(allIDs().indexOf(*id)) : -1;
  // Set even when the same scope is chosen again, so paging goes on from the chosen entry. nullopt
  // gives 0, where Global sits.
  index_ = at >= 0 ? at : 0;
  refreshChevrons();
  // Choosing the current scope again is no change: nothing is written and nothing moves.
  if (id == selected_) return;
  selected_ = id;
  refreshSelection();
  if (id)
    scrollTo(*id, Edge::centre);
  else
    scrollTo(kGlobalID, Edge::leading);
  // Emitted last, so slots find the selection, index and chevrons already settled.
  emit selectedAppIDChangedByUser(selected_);
}

void AppIconRow::setSelectedAppID(const std::optional<QString>& id) {
  if (id == selected_) return;
  // Kept even when the id is not in the row; a later setApps() that brings the app lights its
  // button.
  selected_ = id;
  refreshSelection();
  if (id) {
    const int at = allIDs().indexOf(*id);
    if (at < 0) return;  // not in the row: nothing moves
    index_ = at;
    refreshChevrons();
    scrollTo(*id, Edge::centre);
  } else {
    index_ = 0;
    refreshChevrons();
    scrollTo(kGlobalID, Edge::leading);
  }
}

void AppIconRow::scrollTo(const QString& id, Edge edge) {
  QAbstractButton* target = button(id);
  if (!target) return;
  // Buttons just inserted by rebuild() have no position until the layout runs, so it is run now.
  strip_->layout()->activate();
  QScrollBar* bar = scroll_->horizontalScrollBar();
  const int viewport = scroll_->viewport()->width();
  // The strip's own padding goes with the entry, so the plate of a selected button at either end
  // never touches the edge.
  const int padding = stripRow_->contentsMargins().left();
  int value = target->x() - padding;
  // QRect::right() is x + width - 1, hence the 1. For a button at x 380, 36 wide, with padding 2
  // and a viewport of 200, leading gives 378, trailing 218 and centre 297.
  if (edge == Edge::trailing) value = target->geometry().right() + 1 + padding - viewport;
  if (edge == Edge::centre) value = target->geometry().center().x() - viewport / 2;
  // If the whole strip fits, the bar's range is 0 to 0 and nothing scrolls.
  value = std::clamp(value, bar->minimum(), bar->maximum());
  SmoothTheme::animate(bar, SmoothTheme::snappySpring, bar->value(), value,
                       [bar](const QVariant& v) { bar->setValue(qRound(v.toDouble())); });
}

}  // namespace corvane
