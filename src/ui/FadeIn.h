#pragma once

class QWidget;

namespace corvane {

// A widget's entrance: its opacity follows the snappy spring from 0 to 1 through a temporary
// opacity effect, which goes as soon as the spring first reaches 1. The effect fades one picture
// of the widget taken at its first frame, so the fade repaints none of its children. With
// animations off it does nothing. Main thread only.
class FadeIn {
 public:
  static void start(QWidget* widget);
};

}  // namespace corvane
