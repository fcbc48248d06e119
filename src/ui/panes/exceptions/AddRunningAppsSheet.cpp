/*
 * Offers a tickable list of running applications and passes the ticked ones on. The constructor
 * filters the given list by bundle identifier and builds one row per remaining application; from
 * then on the set of selected ids is the single source of truth. A click goes through toggle(),
 * which changes the set, and refresh() then copies the set back to the ticks, the button's count
 * and its enabled state. addSelected() turns the set into a list again and accepts the dialog.
 */
#include "ui/panes/exceptions/AddRunningAppsSheet.h"

#include "ui/MenuBarDivider.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

// One offered application: the tick, its icon when it has one, and its name; a click toggles it.
class AddRunningAppsSheet::AppRow : public QAbstractButton {
 public:
  AppRow(const AppInfo& app, QWidget* parent) : QAbstractButton(parent), app_(app) {
    setText(app.name);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("runningApp_") + app.id);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  const AppInfo& app() const { return app_; }
  // The 22 pixel icon plus 6 above and 6 below; the fixed vertical policy holds rows to this
  // height, with or without an icon.
  QSize sizeHint() const override { return {340, 22 + 12}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const bool on = isChecked();
    if (on) {
      QPainterPath plate;
      plate.addRoundedRect(QRectF(rect()), 6, 6);
      p.fillPath(plate, SmoothTheme::withAlpha(SmoothTheme::accent(), 0.10));
    }
    // x is a running left edge: the tick starts at 10, the next item at 34, and after an icon the
    // text starts at 66. In a row 340 wide that leaves 340 - 66 - 10 = 264 for the name before it
    // is elided. Without an icon the name moves left to 34.
    qreal x = 10;
    const qreal mid = height() / 2.0;
    SymbolIcons::paint(p, QRectF(x, mid - 7, 14, 14),
                       on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       on ? SmoothTheme::accent() : QColor(Qt::gray));
    x += 14 + 10;
    if (!app_.icon.isNull()) {
      app_.icon.paint(&p, QRect(int(x), int(mid - 11), 22, 22));
      x += 22 + 10;
    }
    const QFont font = SmoothTheme::font(12, QFont::Medium);
    p.setFont(font);
    p.setPen(SmoothTheme::primaryText(dark));
    p.drawText(QRectF(x, 0, width() - x - 10, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(text(), Qt::ElideRight, width() - x - 10));
  }

 private:
  AppInfo app_;
};

AddRunningAppsSheet::AddRunningAppsSheet(QList<AppInfo> runningApps, ExceptionKeySet existing,
                                         std::function<void(const QList<AppInfo>&)> onAdd, QWidget* parent)
    : QDialog(parent), runningApps_(std::move(runningApps)), onAdd_(std::move(onAdd)) {
  setObjectName(QStringLiteral("addRunningAppsSheet"));
  setWindowTitle(QStringLiteral("Select Running Applications"));
  setFixedWidth(380);
  // Exceptions are matched by bundleIdentifier, while rows and the selection below are keyed by
  // id.
  for (const AppInfo& app : runningApps_)
    if (!existing.contains(app.bundleIdentifier)) available_.append(app);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* title =
      new ThemedLabel(QStringLiteral("Select Running Applications"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(14, QFont::Bold));
  auto* titleRow = new QVBoxLayout;
  titleRow->setContentsMargins(16, 16, 16, 16);
  titleRow->addWidget(title);
  column->addLayout(titleRow);
  column->addWidget(new MenuBarDivider(0.3, this));

  auto* scroll = new QScrollArea(this);
  scroll->setFixedHeight(300);
  // Lets the list follow the viewport's width, so the expanding rows fill it and long names elide
  // instead of scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);
  auto* list = new QWidget;
  list->setAutoFillBackground(false);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(10, 10, 10, 10);
  rows->setSpacing(3);
  for (const AppInfo& app : available_) {
    auto* row = new AppRow(app, list);
    rows_.append(row);
    rows->addWidget(row);
    const QString id = app.id;
    // Connected to clicked and not to toggled: refresh() calls setChecked(), which emits toggled
    // but not clicked, so updating the ticks does not lead back into toggle().
    connect(row, &QAbstractButton::clicked, this, [this, id] { toggle(id); });
  }
  // Takes up the spare height when few applications are listed, keeping the rows together at the
  // top.
  rows->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll);
  column->addWidget(new MenuBarDivider(0.3, this));

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(14, 14, 14, 14);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setAutoDefault(false);
  bar->addWidget(cancel_);
  bar->addStretch(1);
  add_ = new QPushButton(this);
  add_->setObjectName(QStringLiteral("addRunningAppsButton"));
  add_->setDefault(true);
  bar->addWidget(add_);
  column->addLayout(bar);
  // QDialog closes on Escape as a rejection: the cancel action.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, &AddRunningAppsSheet::addSelected);
  refresh();
}

QString AddRunningAppsSheet::addTitle(qsizetype count) {
  return QStringLiteral("Add %1 App%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// Changes the set and not the row, so a call from code and a click on the row end in the same
// state.
void AddRunningAppsSheet::toggle(const QString& id) {
  if (selected_.contains(id))
    selected_.remove(id);
  else
    selected_.insert(id);
  refresh();
}

// A clicked row has already flipped its own tick; setting it again from the set confirms it. This
// also gives the add button its first text, as the constructor creates it without one.
void AddRunningAppsSheet::refresh() {
  for (AppRow* row : rows_) row->setChecked(selected_.contains(row->app().id));
  add_->setText(addTitle(selected_.size()));
  add_->setEnabled(!selected_.isEmpty());
}

QAbstractButton* AddRunningAppsSheet::row(const QString& id) const {
  for (AppRow* row : rows_)
    if (row->app().id == id) return row;
  return nullptr;
}

void AddRunningAppsSheet::addSelected() {
  if (selected_.isEmpty()) return;
  QList<AppInfo> chosen;
  // Walks the list and not the set, because a QSet has no defined order and the result must keep
  // the list's order.
  for (const AppInfo& app : runningApps_)
    if (selected_.contains(app.id)) chosen.append(app);
  if (onAdd_) onAdd_(chosen);
  accept();
}

}  // namespace corvane
