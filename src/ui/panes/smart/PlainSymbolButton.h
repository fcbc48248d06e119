#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace corvane {

// The Smart tab's small buttons: a symbol and a short text side by side (either may be absent),
// drawn plain, on the quiet pill or on a faint accent capsule. The text is shown as given (an
// "&" is no mnemonic).
class PlainSymbolButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum class Background { none, subtlePill, tintedCapsule };
  struct Look {
    qreal symbolSize = 10;
    QColor symbolColor;  // invalid: the text colour
    qreal textSize = 10;
    QFont::Weight textWeight = QFont::DemiBold;
    QColor textColor;  // invalid: the primary text colour
    qreal spacing = 4;
    bool symbolTrailing = false;
    Background background = Background::none;
    qreal padX = 0;
    qreal padY = 0;
  };

  PlainSymbolButton(const QString& symbol, const QString& text, Look look, QWidget* parent = nullptr);

  void setContent(const QString& symbol, const QString& text);
  QString symbol() const { return symbol_; }
  // The text as shown.
  QString label() const { return label_; }
  const Look& look() const { return look_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  qreal symbolBox() const;
  QFont textFont() const;

  QString symbol_;
  QString label_;
  Look look_;
};

}  // namespace corvane
