#pragma once

class QPainter;

namespace corvane {

// The ruler of the scroll studio's canvas: a labelled tick every 50 pt, from 0 px to 700 px, for
// checking how far one notch moves the page. Drawn, not laid out, so the canvas can zoom it.
class CalibrationRulerView {
 public:
  static constexpr int kRows = 15;
  static constexpr double kRowHeight = 50;

  static void paint(QPainter& painter, double width, bool dark);
  static double height();
};

}  // namespace corvane
