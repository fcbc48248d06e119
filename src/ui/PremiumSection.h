#pragma once

#include <QWidget>

class QVBoxLayout;

namespace corvane {

class SymbolLabel;
class ThemedLabel;

// A titled section card: an upper-case header (with an optional symbol) over a card that holds
// the content. Without a title there is no header at all.
class PremiumSection : public QWidget {
  Q_OBJECT
 public:
  explicit PremiumSection(const QString& title = {}, const QString& systemImage = {},
                          QWidget* parent = nullptr);

  // The card's vertical layout (spacing 12): add the content here.
  QVBoxLayout* contentLayout() const { return content_; }
  void addWidget(QWidget* widget);
  QWidget* card() const { return card_; }
  // A new title for a section made with one (a section without a header keeps none).
  void setTitle(const QString& title);
  // The header's text as shown (upper case), empty without a title.
  QString shownTitle() const;
  bool hasHeader() const { return header_ != nullptr; }
  bool hasHeaderSymbol() const { return symbol_ != nullptr; }

 private:
  QWidget* header_ = nullptr;
  ThemedLabel* title_ = nullptr;
  SymbolLabel* symbol_ = nullptr;
  QWidget* card_;
  QVBoxLayout* content_;
};

}  // namespace corvane
