#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// One display. Rectangles are in global desktop coordinates, the ones Qt places windows in and
// the window system reports windows and the pointer in: y grows downwards, and the primary
// display (the first one listed) need not start at the origin.
struct DisplayInfo {
  uint32_t id = 0;  // stable while the display stays connected
  QString name;
  QRectF frame;
  QRectF visibleFrame;        // the frame minus panels, docks and menu bars
  double refreshRate = 60.0;  // Hz
  double scale = 1.0;         // device pixels per point

  friend bool operator==(const DisplayInfo&, const DisplayInfo&) = default;
};

// The connected displays. Main thread only.
class Displays : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Displays() override = default;

  // Primary display first, then the others in the system's order. Empty when
  // there is no display at all.
  virtual QList<DisplayInfo> displays() const = 0;
  // The display that holds the keyboard focus (else the primary display).
  virtual std::optional<DisplayInfo> mainDisplay() const = 0;

  // The first display whose frame contains the point (edges: left/top inclusive).
  std::optional<DisplayInfo> displayAt(QPointF point) const {
    for (const DisplayInfo& d : displays())
      if (d.frame.contains(point)) return d;
    return std::nullopt;
  }
  std::optional<DisplayInfo> display(uint32_t id) const {
    for (const DisplayInfo& d : displays())
      if (d.id == id) return d;
    return std::nullopt;
  }
  // Height of the primary display's frame, the height that converts between
  // top-left and bottom-left origins; `fallback` without displays.
  double primaryHeight(double fallback = 1080.0) const {
    const QList<DisplayInfo> all = displays();
    return all.isEmpty() ? fallback : all.first().frame.height();
  }

 signals:
  // A display was added, removed or changed its geometry or refresh rate.
  void displaysChanged();
};

}  // namespace corvane
