/*
 * Builds the scroll frame, scope row and tinted lines of a per-app pane. setUpPaneColumn comes
 * first, because addScopeRow adds to the column it returns and parents its row to that column's
 * widget. The two lines create their labels and buttons once; later calls change only texts and
 * visibility, while paintEvent draws the plate behind them. Clicks are not handled here: the
 * buttons are handed out through getters for the owner to connect.
 */
#include "ui/panes/PaneBanners.h"

#include "engine/RunningAppsMonitor.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/AppIconRow.h"
#include "ui/panes/scroll/ScrollChip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {
namespace {
// Takes the colour by value, so the caller's stays as it was; `a` replaces the colour's alpha
// rather than multiplying it.
QColor alpha(QColor c, qreal a) {
  c.setAlphaF(float(a));
  return c;
}
// Call it only from the widget's own paintEvent, the place where Qt lets a painter open on a
// widget.
void tintedPlate(QWidget* widget, const QColor& color, qreal fill, qreal stroke, qreal width) {
  QPainter painter(widget);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on the path, so half its width is taken off each side: a 0.75 stroke insets
  // by 0.375 and stays inside the widget.
  const QRectF r = QRectF(widget->rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
  painter.setPen(QPen(alpha(color, stroke), width));
  painter.setBrush(alpha(color, fill));
  painter.drawRoundedRect(r, 8, 8);
}
}  // namespace

QAbstractButton* makePaneTextButton(const QString& symbol, const QString& text, qreal size, const QColor& color,
                                    QWidget* parent) {
  ScrollChip::Look look;
  look.textSize = size;
  look.textWeight = QFont::DemiBold;
  // Sized even without a symbol: a later setContent may bring one ("+" on "Add F1 Mapping").
  look.symbolSize = size + 2;
  look.symbolWeight = QFont::Normal;
  look.padX = 2;
  look.padY = 1;
  look.foreground = color;
  look.fillColor = Qt::transparent;
  auto* button = new ScrollChip(symbol, text, look, parent);
  button->setInteractive(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

QVBoxLayout* setUpPaneColumn(QScrollArea* pane, int minimumWidth) {
  pane->setFrameShape(QFrame::NoFrame);
  pane->setWidgetResizable(true);
  // Bars show only when the window is smaller than the pane, so every control stays reachable.
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pane->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(pane);
  content->setAutoFillBackground(false);
  // The content follows the viewport's width down to this minimum, then stops shrinking and the
  // horizontal bar appears: a minimum of 600 in a 500 wide viewport leaves 100 to scroll.
  content->setMinimumWidth(minimumWidth);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(18, 14, 18, 28);
  column->setSpacing(16);
  // The scroll area owns `content` from here, and `column` is its layout, so the returned pointer
  // lives as long as that widget.
  pane->setWidget(content);
  return column;
}

AppIconRow* addScopeRow(QVBoxLayout* column, const RunningAppsMonitor* apps) {
  // Without a monitor the row starts with an empty application list and follows nothing.
  auto* row = new AppIconRow(apps ? apps->runningApps() : QList<RunningAppsMonitor::AppInfo>{}, std::nullopt, true,
                             column->parentWidget());
  if (apps) row->followApps(const_cast<RunningAppsMonitor&>(*apps));
  auto* box = new QHBoxLayout;
  // Adds 2 to the column's own side margin of 18, so the row starts 20 from the content's edge.
  box->setContentsMargins(2, 0, 2, 0);
  box->addWidget(row);
  column->addLayout(box);
  return row;
}

PaneProfileBanner::PaneProfileBanner(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 7, 12, 7);
  row->setSpacing(8);
  row->addWidget(new SymbolLabel(QStringLiteral("app.badge.checkmark"), 13, SmoothTheme::accent(), this));
  name_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, this);
  // setContent passes markup, which must be rendered and not shown as tags.
  name_->setTextFormat(Qt::RichText);
  name_->setFont(SmoothTheme::font(11));
  row->addWidget(name_);
  status_ = new ThemedLabel(QString(), ThemedLabel::Style::tertiary, this);
  status_->setFont(SmoothTheme::font(10));
  row->addWidget(status_);
  // Takes the spare width, which holds the texts at the leading edge and the buttons at the
  // trailing one.
  row->addStretch(1);
  reset_ = makePaneTextButton(QString(), QStringLiteral("Reset to Global"), 10, alpha(SmoothTheme::red(), 0.85),
                              this);
  row->addWidget(reset_);
  return_ = makePaneTextButton(QStringLiteral("xmark.circle.fill"), QString(), 11,
                               SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), this);
  return_->setToolTip(QStringLiteral("Return to Global Mappings"));
  return_->setAccessibleName(QStringLiteral("Return to Global Mappings"));
  row->addWidget(return_);
}

void PaneProfileBanner::setContent(const QString& appName, const QString& status, bool showsReset) {
  // The name comes from another application: escaped, never read as markup.
  const bool dark = SmoothTheme::isDark(palette());
  // Both values go in through one arg call, which substitutes in a single pass, so a name
  // containing "%1" stays as it is. HexArgb keeps the secondary colour's alpha, which the default
  // name() would drop.
  name_->setText(QStringLiteral("<span style=\"color:%1\">Profile: </span><b>%2</b>")
                     .arg(SmoothTheme::secondaryText(dark).name(QColor::HexArgb), appName.toHtmlEscaped()));
  status_->setText(status);
  // A hidden button takes no room in the row, so the return button stays at the edge either way.
  reset_->setVisible(showsReset);
}

void PaneProfileBanner::paintEvent(QPaintEvent*) {
  tintedPlate(this, SmoothTheme::accent(), 0.08, 0.2, 0.75);
}

PaneWarningLine::PaneWarningLine(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 7, 10, 7);
  row->setSpacing(8);
  row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 11, SmoothTheme::orange(), this));
  text_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, this);
  // Keeps a text that happens to look like markup literal; a label's default would guess the
  // format.
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setFont(SmoothTheme::font(11, QFont::Medium));
  // The stretch gives the text all the width left over, so it wraps only when needed and the close
  // button stays at the edge.
  row->addWidget(text_, 1);
  close_ = makePaneTextButton(QStringLiteral("xmark"), QString(), 8,
                              SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), this);
  close_->setAccessibleName(QStringLiteral("Dismiss"));
  row->addWidget(close_);
}

void PaneWarningLine::setText(const QString& text) {
  text_->setText(text);
}

QString PaneWarningLine::text() const {
  return text_->text();
}

void PaneWarningLine::paintEvent(QPaintEvent*) {
  tintedPlate(this, SmoothTheme::orange(), 0.12, 0.3, 0.75);
}

}  // namespace corvane
