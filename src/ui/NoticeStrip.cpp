/*
 * Lays out a warning sign beside a bold title and a message that starts out empty, for subclasses
 * to fill through messageLabel().
 */
#include "ui/NoticeStrip.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

NoticeStrip::NoticeStrip(const QString& title, QWidget* parent) : QWidget(parent) {
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(28, 10, 28, 10);
  row_->setSpacing(12);
  row_->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 16, SmoothTheme::orange(), this),
                  0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = new ThemedLabel(title, ThemedLabel::Style::primary, this);
  heading->setFont(SmoothTheme::font(12, QFont::Bold));
  message_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  message_->setFont(SmoothTheme::font(10.5));
  message_->setWordWrap(true);
  // Markup in a message is shown as typed, not interpreted.
  message_->setTextFormat(Qt::PlainText);
  texts->addWidget(heading);
  texts->addWidget(message_);
  // The texts take the spare width, which pushes widgets added to row() later to the right end.
  row_->addLayout(texts, 1);
}

QString NoticeStrip::text() const {
  return message_->text();
}

}  // namespace corvane
