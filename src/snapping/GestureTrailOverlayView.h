#pragma once

#include "snapping/AnimatedValue.h"
#include "snapping/GestureStrokePath.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

namespace corvane {

class GestureTrailSource;
class SettingsStore;

// The gesture trail's content: the glowing stroke that follows the pointer while a
// gesture is drawn and, next to its end, a pill naming the shape the recogniser sees
// and the action it would run. Reads the gesture manager (through its source) and the
// settings, never changes them; the binder calls the slots when the manager changes.
class GestureTrailOverlayView : public QWidget {
  Q_OBJECT

 public:
  // The stored line width as drawn: never negative, never wider than a trail can be seen.
  static double strokeWidth(double stored);
  struct TrailColors {
    QColor leading;
    QColor trailing;
    QColor glow;
    friend bool operator==(const TrailColors&, const TrailColors&) = default;
  };
  // By the exact colour name; any unknown name draws the accent colours.
  static TrailColors trailColors(const QString& name);
  // The pill's centre for a stroke ending at `last` in a view of `size`: beside and
  // above the end, kept 90 points from the sides and 40 from the top and bottom.
  static QPointF pillCenter(QPointF last, QSizeF size);

  GestureTrailOverlayView(GestureTrailSource* source, SettingsStore& settings, QWidget* parent = nullptr);

  void setSource(GestureTrailSource* source);
  // The global top-left corner of the screen the panel covers; the panel sets it.
  void setScreenOrigin(QPointF origin);
  QPointF screenOrigin() const { return screenOrigin_; }

  // The stroke in global space (the view draws it shifted by the screen origin).
  const GestureStrokePath& stroke() const { return stroke_; }
  bool isShown() const { return shown_.target() > 0; }
  // A pill is drawn now: the setting is on, a candidate exists and the stroke has points.
  bool showsPill() const;
  // The pill's symbol and its texts.
  QString pillSymbol() const;
  QString pillName() const;
  // Absent when no action name is set or it is empty (then no bullet either).
  std::optional<QString> pillActionName() const;
  // The pill's rectangle in view coordinates (empty when none is drawn).
  QRectF pillRect() const;

 public slots:
  void drawingChanged();
  void pointsChanged();
  void candidateChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double now() const;
  void animate();
  bool isAnimating(double now) const;
  void paintStroke(QPainter& painter);
  void paintPill(QPainter& painter, double now);

  GestureTrailSource* source_;
  SettingsStore& settings_;
  GestureStrokePath stroke_;
  QPointF screenOrigin_;
  bool wasDrawing_ = false;
  AnimatedValue shown_;
  AnimatedValue pill_;
  QElapsedTimer clock_;
  QTimer frameTimer_;
};

}  // namespace corvane
