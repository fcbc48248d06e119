#pragma once

#include "model/TutorialStep.h"

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace corvane {

// One tutorial illustration: a picture and its captions, built from the `animate` flag alone.
// Only the welcome illustration draws differently for the two values.
class TutorialIllustration : public QWidget {
  Q_OBJECT
 public:
  explicit TutorialIllustration(bool animate, QWidget* parent = nullptr)
      : QWidget(parent), animate_(animate) {}
  bool animate() const { return animate_; }
  virtual void setAnimate(bool animate) { animate_ = animate; }

 protected:
  // The shared row: the picture (fixed `pictureWidth`, or its own width when 0), then a
  // leading-aligned caption column, then a spacer pushing both to the leading edge.
  QVBoxLayout* buildRow(QWidget* picture, int spacing = 20, int padding = 8);

 private:
  bool animate_;
};

// A key or button label in an accent pill, then what it does on one line.
class TutorialPillRow : public QWidget {
  Q_OBJECT
 public:
  TutorialPillRow(const QString& key, const QString& action, QWidget* parent = nullptr);
  QString key() const { return key_; }
  QString action() const { return action_; }
  // The action as drawn: cut to one line with an ellipsis when it does not fit.
  QString shownAction() const;

 private:
  QString key_;
  QString action_;
  QWidget* actionLabel_;
};

// The app tile with its halo, and the engine's readiness.
class TutorialWelcomeVisual : public TutorialIllustration {
  Q_OBJECT
 public:
  explicit TutorialWelcomeVisual(bool animate, QWidget* parent = nullptr);
  void setAnimate(bool animate) override;
  // The halo's scale: 1.05 animated, 0.95 not; the tile and symbol never scale.
  qreal haloScale() const { return animate() ? 1.05 : 0.95; }

 private:
  QWidget* picture_;
};

// A momentum curve and the scroll modifier keys.
class TutorialScrollVisual : public TutorialIllustration {
  Q_OBJECT
 public:
  static constexpr int kBarCount = 18;
  explicit TutorialScrollVisual(bool animate, QWidget* parent = nullptr);
  // Bar i's height in points: at least 4, (1 − i/18) × 38 × sin(0.22 i) above that.
  static qreal barHeight(int index);
};

// The tag beside a caption header: short heavy text on a capsule of its colour.
QWidget* makeTutorialTag(const QString& text, const QColor& color, QWidget* parent);
// A caption header in the shared style (9.5 pt bold, secondary, tracking 0.5).
QWidget* makeTutorialHeader(const QString& text, QWidget* parent);

// The illustration of a step.
TutorialIllustration* makeTutorialIllustration(TutorialStep step, bool animate, QWidget* parent);

// The framed illustration of a tutorial page: 140 pt high on the card background. Its
// illustration starts not animated and springs to animated when the frame comes on screen.
class TutorialStepVisual : public QWidget {
  Q_OBJECT
 public:
  explicit TutorialStepVisual(TutorialStep step, QWidget* parent = nullptr);
  TutorialStep step() const { return step_; }
  bool animateVisual() const { return animateVisual_; }
  TutorialIllustration* illustration() const { return illustration_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TutorialStep step_;
  bool animateVisual_ = false;
  TutorialIllustration* illustration_;
};

}  // namespace corvane
