/*
 * Stacks an optional heading row over a painted card and lets callers fill the card's layout. The
 * heading's pointers stay null when there is no title, and the later title calls test for that.
 */
#include "ui/PremiumSection.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {
namespace {

class Card : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The lower edge stops 3 px short for the shadow, plus the half pixel taken off every side: in
    // a card 100 high the face runs from 0.5 to 96.5.
    SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5), 12,
                                SmoothTheme::isDark(palette()));
  }
};

}  // namespace

PremiumSection::PremiumSection(const QString& title, const QString& systemImage, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // The symbol is made only inside this branch, so an image name given without a title is ignored.
  if (!title.isEmpty()) {
    header_ = new QWidget(this);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    if (!systemImage.isEmpty()) {
      symbol_ = new SymbolLabel(systemImage, 11, SmoothTheme::accent(), header_);
      row->addWidget(symbol_);
    }
    title_ = new ThemedLabel(title.toUpper(), ThemedLabel::Style::secondary, header_);
    title_->setFont(SmoothTheme::font(10, QFont::Bold, 0.9));
    row->addWidget(title_);
    row->addStretch(1);
    column->addWidget(header_);
  }
  card_ = new Card(this);
  content_ = new QVBoxLayout(card_);
  // The card's own bottom 3 px hold its shadow.
  content_->setContentsMargins(14, 14, 14, 17);
  content_->setSpacing(12);
  column->addWidget(card_);
}

void PremiumSection::addWidget(QWidget* widget) {
  content_->addWidget(widget);
}

void PremiumSection::setTitle(const QString& title) {
  // Upper-cased as in the constructor. An empty title here blanks the text but leaves the header
  // in place.
  if (title_) title_->setText(title.toUpper());
}

QString PremiumSection::shownTitle() const {
  return title_ ? title_->text() : QString();
}

}  // namespace corvane
