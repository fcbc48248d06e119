/*
 * Paints the rows of the exceptions list directly from the model, without a widget for each. The
 * static geometry functions derive the plate, delete button and text boxes from the rectangle the
 * view passes in, and both paint() and helpEvent() use them, so what is drawn and what the mouse
 * meets stay in agreement. The pressed row and the focus flag are the only state changed between
 * calls. Their setters do not repaint, so whoever calls them has to update the view.
 */
#include "ui/panes/exceptions/ExceptionRowDelegate.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/panes/exceptions/ExceptionListModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kPadX = 12;
constexpr int kSpacing = 12;
constexpr int kIcon = 26;
constexpr qreal kGlyph = 10.5;
constexpr int kGlyphSpacing = 4;
constexpr int kDeleteWidth = 16;
constexpr qreal kDeleteSymbol = 11.5 * 1.15;
// 68.5 in all, for five categories; the counts have to follow the enum.
constexpr qreal kStripWidth = 5 * kGlyph + 4 * kGlyphSpacing;

// The same names as in ExceptionRow.cpp. A new category needs a case in both, or it gets an empty
// symbol name.
QString categorySymbol(OverrideCategory category) {
  switch (category) {
    case OverrideCategory::scroll:
      return QStringLiteral("scroll");
    case OverrideCategory::cursor:
      return QStringLiteral("cursorarrow.motionlines");
    case OverrideCategory::buttons:
      return QStringLiteral("button.programmable");
    case OverrideCategory::radialMenu:
      return QStringLiteral("circle.grid.cross.fill");
    case OverrideCategory::keyboard:
      return QStringLiteral("keyboard");
  }
  return {};
}

QColor mixed(const QColor& from, const QColor& to, qreal k) {
  return QColor::fromRgbF(
      from.redF() + (to.redF() - from.redF()) * k, from.greenF() + (to.greenF() - from.greenF()) * k,
      from.blueF() + (to.blueF() - from.blueF()) * k, from.alphaF() + (to.alphaF() - from.alphaF()) * k);
}

// Static inside the function, so the font is made on first use and not at program start, before
// the application object exists. It is not rebuilt afterwards.
const QFont& nameFont() {
  static const QFont font = SmoothTheme::font(12, QFont::DemiBold);
  return font;
}

const QFont& identifierFont() {
  static const QFont font = SmoothTheme::font(9.5);
  return font;
}

// Right to left from the delete button: the selection glyph, then the category strip.
QRectF selectionGlyph(const QRect& plate) {
  // QRect::right() is one less than the real edge, hence the + 1. A plate from 0 to 400 gives 360
  // here, and a glyph from 348 to 360.
  const qreal right = plate.right() + 1 - kPadX - kDeleteWidth - kSpacing;
  return {right - 12, plate.top() + plate.height() / 2.0 - 6, 12, 12};
}

qreal stripLeft(const QRect& plate) {
  // In the same plate, 400 wide: 348 - 12 - 68.5 = 267.5.
  return selectionGlyph(plate).left() - kSpacing - kStripWidth;
}

QRectF textColumn(const QRect& plate) {
  const qreal left = plate.left() + kPadX + kIcon + kSpacing;
  // Again at 400 wide, the text runs from 50 to 255.5, which is 205.5. In a plate too narrow for
  // any text the width stops at 0.
  return {left, qreal(plate.top()), std::max<qreal>(0, stripLeft(plate) - kSpacing - left),
          qreal(plate.height())};
}

qreal textTop(const QRect& plate) {
  // The 2 is the gap between the lines and has to match the one in identifierBox(), or the pair
  // sits off centre.
  const qreal lines = QFontMetricsF(nameFont()).height() + 2 + QFontMetricsF(identifierFont()).height();
  return plate.top() + plate.height() / 2.0 - lines / 2;
}

}  // namespace

ExceptionRowDelegate::ExceptionRowDelegate(const ExceptionListModel& model, QObject* parent)
    : QAbstractItemDelegate(parent), model_(model) {}

QRect ExceptionRowDelegate::plate(const QRect& item) {
  // The item's own height is ignored, because it can include the spacing below the row: of a pitch
  // of 52, the plate takes the upper 46.
  return {item.left(), item.top(), item.width(), rowHeight};
}

QRect ExceptionRowDelegate::deleteButton(const QRect& item) {
  const QRect row = plate(item);
  // 4 wider than its column and as tall as the plate: from 372 to 392 in a plate 400 wide.
  return {row.right() + 1 - kPadX - kDeleteWidth, row.top(), kDeleteWidth + 4, row.height()};
}

QRectF ExceptionRowDelegate::nameBox(const QRect& item) {
  const QRectF column = textColumn(plate(item));
  return {column.left(), textTop(plate(item)), column.width(), QFontMetricsF(nameFont()).height()};
}

QRectF ExceptionRowDelegate::identifierBox(const QRect& item) {
  const QRectF name = nameBox(item);
  return {name.left(), name.bottom() + 2, name.width(), QFontMetricsF(identifierFont()).height()};
}

bool ExceptionRowDelegate::elides(const AppException& exception, const QRect& item) {
  // The same box and fonts as in paint(), so the full-text tooltip is offered by the widths that
  // decide the ellipsis. One line being too wide is enough.
  const qreal width = nameBox(item).width();
  return QFontMetricsF(nameFont()).horizontalAdvance(exception.appName) > width ||
         QFontMetricsF(identifierFont()).horizontalAdvance(exception.bundleIdentifier) > width;
}

QSize ExceptionRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The spacing below each row is part of it; the view cuts the last one's.
  return {260, rowPitch};
}

void ExceptionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  // Keeps the lookups below from running past the end of the model.
  if (!index.isValid() || index.row() >= model_.rowCount()) return;
  const int row = index.row();
  const AppException& exception = model_.exceptionAt(row);
  QPainter& p = *painter;
  // The painter belongs to the view and goes on to other rows; without the matching restore() the
  // opacity, pen and font set here would carry over.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(option.palette);
  const QColor accent = SmoothTheme::accent();
  const QRect box = plate(option.rect);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  // The model's highlight may pass 1 on a spring; opacities and colour mixing need 0 to 1.
  const qreal k = std::clamp(model_.highlightAt(row), 0.0, 1.0);
  p.fillPath(outline, mixed(SmoothTheme::glassTint(dark, 0.04), SmoothTheme::withAlpha(accent, 0.16), k));
  p.setPen(QPen(mixed(SmoothTheme::glassTint(dark, 0.08), SmoothTheme::withAlpha(accent, 0.45), k), 0.75));
  p.drawPath(outline);
  if (showsFocus_ && (option.state & QStyle::State_HasFocus)) {
    p.setPen(QPen(accent, 1.5));
    // The brush is whatever the painter came with. A filled one would cover the plate just drawn.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 7, 7);
  }

  const qreal midY = box.top() + box.height() / 2.0;
  const QRectF iconBox(box.left() + kPadX, midY - kIcon / 2.0, kIcon, kIcon);
  if (const QIcon icon = model_.iconAt(row); !icon.isNull()) {
    icon.paint(&p, iconBox.toRect());
  } else {
    SymbolIcons::paint(p, QRectF(iconBox.center() - QPointF(11, 11), QSizeF(22, 22)),
                       QStringLiteral("app.fill"), SmoothTheme::secondaryText(dark));
  }

  // The two glyphs cross-fade while the highlight moves.
  const QRectF selection = selectionGlyph(box);
  if (k < 1) {
    p.setOpacity(1 - k);
    SymbolIcons::paint(p, selection, QStringLiteral("slider.horizontal.3"),
                       SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(dark), 0.6));
  }
  if (k > 0) {
    p.setOpacity(k);
    SymbolIcons::paint(p, selection, QStringLiteral("chevron.up.circle.fill"), accent);
  }
  // The strip, text and trash symbol must not inherit the fading glyph's opacity.
  p.setOpacity(1);
  const QSet<OverrideCategory> lit = exception.activeOverrideCategories();
  qreal x = stripLeft(box);
  for (OverrideCategory category : allCases<OverrideCategory>()) {
    const QColor color = lit.contains(category) ? accent : SmoothTheme::glassTint(dark, 0.12);
    SymbolIcons::paint(p, QRectF(x, midY - kGlyph / 2, kGlyph, kGlyph), categorySymbol(category), color);
    x += kGlyph + kGlyphSpacing;
  }

  const QRectF name = nameBox(option.rect);
  const QRectF identifier = identifierBox(option.rect);
  p.setFont(nameFont());
  p.setPen(SmoothTheme::primaryText(dark));
  p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(nameFont()).elidedText(exception.appName, Qt::ElideRight, name.width()));
  p.setFont(identifierFont());
  p.setPen(SmoothTheme::tertiaryText(dark));
  p.drawText(identifier, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(identifierFont())
                 .elidedText(exception.bundleIdentifier, Qt::ElideRight, identifier.width()));

  const QRect trash = deleteButton(option.rect);
  // At -1 this matches no row. The fill comes before the symbol, which would otherwise be covered.
  if (row == pressedDeleteRow_) {
    QPainterPath pressed;
    pressed.addRoundedRect(QRectF(trash).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(pressed, SmoothTheme::glassTint(dark, 0.08));
  }
  // Taken through QRectF because QRect::center() works in whole pixels: for 372 to 392 it would
  // give 381 instead of 382.
  const QPointF trashCenter = QRectF(trash).center();
  SymbolIcons::paint(p,
                     QRectF(trashCenter - QPointF(kDeleteSymbol / 2, kDeleteSymbol / 2),
                            QSizeF(kDeleteSymbol, kDeleteSymbol)),
                     QStringLiteral("trash"), SmoothTheme::tertiaryText(dark));
  p.restore();
}

bool ExceptionRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
  // False leaves the event unhandled; every path below returns true.
  if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid()) return false;
  const AppException& exception = model_.exceptionAt(index.row());
  // Tested before the plate, which contains the button. The rectangle passed along makes Qt hide
  // the tip once the mouse leaves it.
  if (deleteButton(option.rect).contains(event->pos())) {
    QToolTip::showText(event->globalPos(), QStringLiteral("Delete"), view->viewport(),
                       deleteButton(option.rect));
    return true;
  }
  // Both strings go into one arg() call, which substitutes in a single pass, so a "%2" inside a
  // name stays as it is.
  if (plate(option.rect).contains(event->pos()) && elides(exception, option.rect)) {
    // Names come from other programs' files: shown as text, never as markup.
    QToolTip::showText(
        event->globalPos(),
        QStringLiteral("<p style='white-space:pre'>%1<br>%2</p>")
            .arg(exception.appName.toHtmlEscaped(), exception.bundleIdentifier.toHtmlEscaped()),
        view->viewport(), plate(option.rect));
    return true;
  }
  // Takes down a tip still showing from another spot. Ignoring the event lets a parent widget
  // answer it.
  QToolTip::hideText();
  event->ignore();
  return true;
}

}  // namespace corvane
