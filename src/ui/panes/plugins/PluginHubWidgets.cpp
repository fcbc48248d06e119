/*
 * Paints small rounded pieces: a gradient tile with a white symbol in its middle, and a plate of
 * one translucent colour. The chip is such a plate with an optional symbol and a text laid out in
 * a row, so it inherits the painting and adds only content.
 */
#include "ui/panes/plugins/PluginHubWidgets.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

PluginIconTile::PluginIconTile(const QString& symbol, int side, qreal cornerRadius, qreal symbolSize, QWidget* parent)
    : QWidget(parent), symbol_(symbol), radius_(cornerRadius), symbolSize_(symbolSize) {
  setFixedSize(side, side);
}

void PluginIconTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect());
  QPainterPath path;
  path.addRoundedRect(box, radius_, radius_);
  p.fillPath(path, SmoothTheme::accentGradient(box));
  // The symbol's square is 1.15 times the nominal size: 20 gives a side of 23.
  const qreal side = symbolSize_ * 1.15;
  SymbolIcons::paint(p, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), symbol_,
                     Qt::white);
}

TintedPlate::TintedPlate(const QColor& color, qreal alpha, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), color_(color), alpha_(alpha), radius_(cornerRadius) {}

void TintedPlate::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // Half the height already gives fully round ends, so a radius of 20 on a plate 24 high is drawn
  // as 12.
  const qreal radius = std::min(radius_, height() / 2.0);
  path.addRoundedRect(QRectF(rect()), radius, radius);
  p.fillPath(path, SmoothTheme::withAlpha(color_, alpha_));
}

TextChip::TextChip(const QString& symbol, const QString& text, const QColor& color, qreal alpha, const QFont& font,
                   QWidget* parent)
    : TintedPlate(color, alpha, 4, parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 2, 6, 2);
  row->setSpacing(3);
  // pixelSize() is -1 for a font sized in points; the symbol then takes 10.
  if (!symbol.isEmpty()) row->addWidget(new SymbolLabel(symbol, font.pixelSize() > 0 ? font.pixelSize() : 10, color, this));
  label_ = new ThemedLabel(text, ThemedLabel::Style::custom, this);
  label_->setColor(color);
  label_->setFont(font);
  row->addWidget(label_);
  // Maximum keeps the chip from growing past its size hint when the row around it has room to
  // spare.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QString TextChip::text() const {
  return label_->text();
}

}  // namespace corvane
