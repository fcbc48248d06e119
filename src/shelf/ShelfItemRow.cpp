/*
 * Shows one shelf item as a rounded row with an icon, two lines of text and buttons to copy and
 * remove it. The icon and buttons are child widgets, while the row paints the texts itself, inside
 * the rectangle the layout gives to an empty placeholder widget. The row keeps its own copy of the
 * item, which setItem() replaces; buttons and menu pass its id to the store or its file URL to the
 * workspace. Entering or leaving with the pointer only sets a flag and asks for a repaint.
 */
#include "shelf/ShelfItemRow.h"

#include "platform/Workspace.h"
#include "shelf/DropShelfStore.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace corvane {

namespace {

constexpr qreal kTitleSize = 10.5;
constexpr qreal kSubtitleSize = 8.5;

QToolButton* symbolButton(const QString& symbol, qreal size, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  // A widget without a cursor of its own shows its parent's, so the arrow is set explicitly.
  button->setCursor(Qt::ArrowCursor);
  button->setToolTip(tip);
  const bool dark = SmoothTheme::isDark(parent->palette());
  button->setIcon(SymbolIcons::icon(symbol, SmoothTheme::secondaryText(dark)));
  button->setIconSize(QSize(qRound(size), qRound(size)));
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; padding: 3px; background: transparent; }"));
  return button;
}

}  // namespace

ShelfItemRow::ShelfItemRow(const ShelfItem& item, DropShelfStore& store, Workspace& workspace,
                           QWidget* parent)
    : QWidget(parent), item_(item), store_(store), workspace_(workspace) {
  setAttribute(Qt::WA_Hover);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 5, 8, 5);
  layout->setSpacing(8);

  icon_ = new QLabel(this);
  icon_->setFixedSize(24, 24);
  icon_->setAlignment(Qt::AlignCenter);
  // With no offset the shadow spreads evenly around the icon. The label owns the effect once it is
  // set.
  auto* shadow = new QGraphicsDropShadowEffect(icon_);
  shadow->setBlurRadius(2);
  shadow->setOffset(0, 0);
  shadow->setColor(QColor(0, 0, 0, 84));
  icon_->setGraphicsEffect(shadow);
  layout->addWidget(icon_);

  // The texts are drawn by the row so they elide to whatever width the column gets.
  textArea_ = new QWidget(this);
  textArea_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Room for both lines and the 1 px gap that paintEvent() leaves between them; the two places
  // must change together, or the texts outgrow their area.
  textArea_->setMinimumHeight(QFontMetrics(SmoothTheme::font(kTitleSize, QFont::DemiBold)).height() + 1 +
                              QFontMetrics(SmoothTheme::font(kSubtitleSize)).height());
  textArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  layout->addWidget(textArea_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  copyButton_ = symbolButton(QStringLiteral("doc.on.doc"), 9.5, QStringLiteral("Copy to clipboard"), this);
  removeButton_ =
      symbolButton(QStringLiteral("xmark.circle.fill"), 11.5, QStringLiteral("Remove from shelf"), this);
  buttons->addWidget(copyButton_);
  buttons->addWidget(removeButton_);
  layout->addLayout(buttons);

  // The id is read at click time, so after setItem() the buttons act on the new item.
  connect(copyButton_, &QToolButton::clicked, this, [this] { store_.copyItem(item_.id); });
  connect(removeButton_, &QToolButton::clicked, this, [this] { store_.removeItem(item_.id); });
  setItem(item);
}

void ShelfItemRow::setItem(const ShelfItem& item) {
  item_ = item;
  // Rendered at the screen's pixel ratio to stay sharp on scaled displays; 22 px in the 24 px
  // label leaves 1 px on each side.
  icon_->setPixmap(item_.icon().pixmap(QSize(22, 22), devicePixelRatioF()));
  update();
}

// The placeholder is a direct child, so its geometry is already in the row's coordinates and the
// painter can use it as it is.
QRectF ShelfItemRow::textRect() const {
  return QRectF(textArea_->geometry());
}

// Eliding in the middle keeps the end of a long title visible, such as a file extension. The font
// must match the one in paintEvent(), or the measured width is wrong.
QString ShelfItemRow::shownTitle() const {
  return QFontMetrics(SmoothTheme::font(kTitleSize, QFont::DemiBold))
      .elidedText(item_.title, Qt::ElideMiddle, int(textRect().width()));
}

QString ShelfItemRow::shownSubtitle() const {
  return QFontMetrics(SmoothTheme::font(kSubtitleSize))
      .elidedText(item_.subtitle, Qt::ElideRight, int(textRect().width()));
}

void ShelfItemRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The inset is half the 0.75 pen width, which keeps the whole stroke inside the widget instead
  // of clipping its outer half.
  path.addRoundedRect(QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375), 8, 8);
  painter.fillPath(path, QColor::fromRgbF(1, 1, 1, float(fillOpacity())));
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, float(borderOpacity())), 0.75));
  painter.drawPath(path);

  const bool dark = SmoothTheme::isDark(palette());
  const QRectF area = textRect();
  const QFont titleFont = SmoothTheme::font(kTitleSize, QFont::DemiBold);
  const QFont subtitleFont = SmoothTheme::font(kSubtitleSize);
  const int titleHeight = QFontMetrics(titleFont).height();
  const int subtitleHeight = QFontMetrics(subtitleFont).height();
  // Centres the two lines and their gap as one block: with heights 14 and 11 around a centre of
  // 20, top is 20 - 26 / 2 = 7 and the subtitle starts at 22.
  const qreal top = area.center().y() - (titleHeight + 1 + subtitleHeight) / 2.0;
  painter.setFont(titleFont);
  painter.setPen(SmoothTheme::primaryText(dark));
  painter.drawText(QRectF(area.left(), top, area.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   shownTitle());
  painter.setFont(subtitleFont);
  painter.setPen(SmoothTheme::secondaryText(dark));
  painter.drawText(QRectF(area.left(), top + titleHeight + 1, area.width(), subtitleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, shownSubtitle());
}

void ShelfItemRow::enterEvent(QEnterEvent* event) {
  hovering_ = true;
  update();
  QWidget::enterEvent(event);
}

void ShelfItemRow::leaveEvent(QEvent* event) {
  hovering_ = false;
  update();
  QWidget::leaveEvent(event);
}

QMenu* ShelfItemRow::makeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  if (item_.fileURL) {
    // The file actions hold their own copy of the URL, so they act on the file the menu was built
    // for even if setItem() runs while it is open.
    const QUrl file = *item_.fileURL;
    // Linux has no Finder: the file manager opens on the containing folder, the file selected where it can
    // be.
    menu->addAction(QStringLiteral("Show in File Manager"), this,
                    [this, file] { workspace_.reveal({file}); });
    menu->addAction(QStringLiteral("Open"), this, [this, file] { workspace_.openUrl(file); });
  }
  menu->addAction(QStringLiteral("Copy"), this, [this] { store_.copyItem(item_.id); });
  menu->addSeparator();
  menu->addAction(QStringLiteral("Remove from Shelf"), this, [this] { store_.removeItem(item_.id); });
  return menu;
}

// Rows are not part of the window's background: pressing one never moves the shelf.
void ShelfItemRow::mousePressEvent(QMouseEvent* event) {
  // QWidget's default handler ignores a press, which would pass it on to the parent; accepting it
  // ends it here.
  event->accept();
}

void ShelfItemRow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = makeContextMenu(this);
  // popup() returns while the menu is still open, so the menu must outlive this call. Each request
  // builds a new one, and without this attribute closed menus would pile up as children of the
  // row.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace corvane
