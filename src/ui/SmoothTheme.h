#pragma once

#include "model/ThemeColor.h"
#include "ui/Spring.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>
#include <QVariant>

#include <functional>

class QObject;
class QPainter;
class QPainterPath;
class QWidget;

namespace corvane {

// The one look of every view: palette, accent gradient, springs and the card, control and pill
// backgrounds. Dark or light comes from the palette (a dark window colour means dark).
class SmoothTheme {
 public:
  SmoothTheme() = delete;

  static QColor accent() { return QColor::fromRgbF(0.08f, 0.52f, 1.0f); }
  static QColor accentSecondary() { return QColor::fromRgbF(0.38f, 0.36f, 0.98f); }
  static QColor cyan() { return QColor::fromRgbF(0.12f, 0.72f, 0.98f); }
  static QColor teal() { return QColor::fromRgbF(0.18f, 0.78f, 0.75f); }
  static QColor green() { return QColor::fromRgbF(0.2f, 0.82f, 0.5f); }
  static QColor purple() { return QColor::fromRgbF(0.65f, 0.42f, 0.98f); }
  static QColor blue() { return QColor::fromRgbF(0.15f, 0.56f, 0.98f); }
  // The system red and orange the banners and status dots use.
  static QColor red() { return QColor(255, 59, 48); }
  static QColor orange() { return QColor(255, 149, 0); }

  // The colour a model record names.
  static QColor color(ThemeColor name);

  // accent → accentSecondary from the top-left to the bottom-right corner of rect.
  static QLinearGradient accentGradient(const QRectF& rect);

  static constexpr Spring snappySpring{0.24, 0.78, 0};
  static constexpr Spring bouncySpring{0.32, 0.66, 0};
  static constexpr Spring fluidSpring{0.42, 0.82, 0};
  static constexpr Spring interactiveSpring{0.2, 0.76, 0.25};

  // Runs a spring animation owned by `owner` from `from` to `to`, calling apply with each value.
  // With animations disabled apply gets the end value at once. Returns nothing: the animation
  // deletes itself when done, or with its owner.
  static void animate(QObject* owner, const Spring& spring, const QVariant& from, const QVariant& to,
                      std::function<void(const QVariant&)> apply);
  // Tests and captures switch animations off so every change lands at once. Off by default when
  // CORVANE_TEST_ENVIRONMENT is set.
  static void setAnimationsEnabled(bool enabled);
  static bool animationsEnabled();

  static bool isDark(const QPalette& palette);

  // Materials become translucent fills over the window.
  static QColor ultraThinMaterial(bool dark);
  static QColor thinMaterial(bool dark);
  // Foreground styles.
  static QColor primaryText(bool dark);
  static QColor secondaryText(bool dark);
  static QColor tertiaryText(bool dark);
  // The faint white washes the controls are drawn with on dark windows; on light windows the
  // same wash in black, a little lighter, so it still shows.
  static QColor glassTint(bool dark, qreal whiteAlpha);
  // `color` with its opacity set to `alpha` (clamped to 0…1), or multiplied by `factor`.
  static QColor withAlpha(QColor color, qreal alpha);
  static QColor scaledAlpha(QColor color, qreal factor);
  // A rounded plate in that wash with a 0.75-point outline in a stronger one, drawn inside rect;
  // a radius of half the height gives a capsule.
  static void glassPlate(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool dark, qreal fillAlpha,
                         qreal outlineAlpha);

  // Card: translucent fill, a white gradient outline and a faint shadow.
  static void cardBackground(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool dark);
  // Control background of buttons and rows, following hover and appearance.
  static void controlBackground(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool isHovered,
                                bool dark);
  // Quiet background of small labels and badges.
  static void subtlePill(QPainter& painter, const QRectF& rect, qreal cornerRadius, bool dark);
  // A soft drop shadow under path (blur radius and offset in pixels). Each shape is blurred once
  // and cached; prefer paintRoundedShadow for rounded rectangles.
  static void paintShadow(QPainter& painter, const QPainterPath& path, const QColor& color, qreal radius,
                          QPointF offset);
  // The same under a rounded rectangle, from one stretched image per corner and blur radius, so
  // that a card of any size costs a few image copies and no blur.
  static void paintRoundedShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, const QColor& color,
                                 qreal radius, QPointF offset);

  // The system font at a pixel size (the sizes here are screen points), with weight, optional
  // monospaced digits and letter tracking.
  static QFont font(qreal size, QFont::Weight weight = QFont::Normal, qreal tracking = 0,
                    bool monospaced = false);
};

}  // namespace corvane
