#pragma once

#include "ui/onboarding/TutorialVisuals.h"

namespace corvane {

// A mouse outline with the extra buttons' default roles.
class TutorialButtonsVisual : public TutorialIllustration {
  Q_OBJECT
 public:
  explicit TutorialButtonsVisual(bool animate, QWidget* parent = nullptr);
};

// A drawn ink stroke and the gesture trigger.
class TutorialGesturesVisual : public TutorialIllustration {
  Q_OBJECT
 public:
  explicit TutorialGesturesVisual(bool animate, QWidget* parent = nullptr);
};

// The eight-way dial and its snap targets.
class TutorialRadialSnappingVisual : public TutorialIllustration {
  Q_OBJECT
 public:
  static constexpr int kDotCount = 8;
  static constexpr int kAccentDot = 1;
  explicit TutorialRadialSnappingVisual(bool animate, QWidget* parent = nullptr);
  // Dot i's offset from the dial's centre: 32 pt at i × 45°, clockwise from the right (y down).
  static QPointF dotOffset(int index);
};

// The drop shelf and media scrubbing, as two feature cards.
class TutorialSmartFeaturesVisual : public TutorialIllustration {
  Q_OBJECT
 public:
  explicit TutorialSmartFeaturesVisual(bool animate, QWidget* parent = nullptr);
};

}  // namespace corvane
