#pragma once

#include "ui/Spring.h"
#include "ui/panes/scroll/CodeDocumentView.h"
#include "ui/panes/scroll/FeedCardsView.h"
#include "ui/panes/scroll/PlaygroundContentMode.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class ScrollChip;

// The scroll studio's canvas: the demo content of a mode, moved and zoomed by the simulator's
// offsets and zoom, with edge glows while a burst coasts and two buttons that reset the
// simulation. It computes nothing about scrolling.
class ScrollPlaygroundViewport : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 124;

  struct State {
    PlaygroundContentMode mode = PlaygroundContentMode::ruler;
    double offsetY = 0;  // positive moves the content up
    double offsetX = 0;  // positive moves the content left
    double zoomScale = 1;
    // Positive while the page moves towards its end, negative towards its top.
    double velocity = 0;
    bool isCoasting = false;
  };

  explicit ScrollPlaygroundViewport(QWidget* parent = nullptr);
  ~ScrollPlaygroundViewport() override;

  // Shows a new state; offsets and zoom move there with `spring`, or at once without one.
  void setState(const State& state, std::optional<Spring> spring = std::nullopt);
  const State& state() const { return state_; }
  // Run by both buttons.
  void setOnReset(std::function<void()> onReset) { onReset_ = std::move(onReset); }

  // Opacity of the cyan glow at the top and the accent glow at the bottom.
  static double topGlowOpacity(double velocity, bool isCoasting);
  static double bottomGlowOpacity(double velocity, bool isCoasting);
  // The zoom as a whole percentage, truncated: "150%".
  static QString zoomText(double zoomScale);

  ScrollChip* zoomButton() const { return zoomButton_; }
  ScrollChip* topButton() const { return topButton_; }
  // Where the content's top-left corner is drawn, and its scale, as shown now.
  QPointF contentOrigin() const { return {-shownOffsetX_, -shownOffsetY_}; }
  double shownZoom() const { return shownZoom_; }

  QSize sizeHint() const override { return {400, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutButtons();

  State state_;
  double shownOffsetY_ = 0;
  double shownOffsetX_ = 0;
  double shownZoom_ = 1;
  std::unique_ptr<QObject> animation_;
  std::function<void()> onReset_;
  CodeDocumentView code_;
  FeedCardsView feed_;
  ScrollChip* zoomButton_;
  ScrollChip* topButton_;
};

}  // namespace corvane
