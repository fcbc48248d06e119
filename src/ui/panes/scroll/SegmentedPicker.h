#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace corvane {

// A segmented control: one segment per choice, each a symbol and a title, the chosen one raised.
// The choice belongs to the caller: setCurrentIndex() mirrors it (no signal); a click on another
// segment emits currentIndexChangedByUser.
class SegmentedPicker : public QWidget {
  Q_OBJECT
 public:
  struct Segment {
    QString symbol;
    QString title;
  };

  explicit SegmentedPicker(QList<Segment> segments, int currentIndex = 0, QWidget* parent = nullptr);

  int currentIndex() const { return current_; }
  void setCurrentIndex(int index);
  int count() const { return int(segments_.size()); }
  QRectF segmentRect(int index) const;

  QSize sizeHint() const override;

 signals:
  void currentIndexChangedByUser(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void choose(int index);

  QList<Segment> segments_;
  int current_;
};

}  // namespace corvane
