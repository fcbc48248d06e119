#pragma once

#include <QColor>
#include <QString>

#include <vector>

class QPainter;

namespace corvane {

// The feed of the scroll studio's canvas: cards of the product's features, for checking long
// coasting. Drawn, not laid out, so the canvas can zoom it.
class FeedCardsView {
 public:
  struct Item {
    QString symbol;
    QString title;
    QString subtitle;
    QColor color;
    QString badge;
  };

  FeedCardsView();

  const std::vector<Item>& feedItems() const { return feedItems_; }
  void paint(QPainter& painter, double width, bool dark) const;
  double height() const;

 private:
  std::vector<Item> feedItems_;
};

}  // namespace corvane
