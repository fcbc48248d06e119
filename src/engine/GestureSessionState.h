#pragma once

#include <QPointF>
#include <QString>

namespace corvane {

// Where a drawn gesture stands. `buttonNumber` is the zero-based mouse-button
// number events carry (1 right, 2 middle, 3 and up the side buttons).
struct GestureSessionState {
  enum class Kind {
    pending,  // the trigger is down and the pointer has not yet moved far enough
    drawing,  // a stroke is being drawn
    idle,     // no session
  };

  Kind kind = Kind::idle;
  QPointF startPoint;    // pending: where the trigger went down
  double startTime = 0;  // pending: media time of the press, in seconds
  int buttonNumber = 0;  // pending and drawing

  static GestureSessionState idle() { return {}; }
  static GestureSessionState pending(QPointF startPoint, double startTime, int buttonNumber) {
    return {Kind::pending, startPoint, startTime, buttonNumber};
  }
  static GestureSessionState drawing(int buttonNumber) { return {Kind::drawing, {}, 0, buttonNumber}; }

  bool isIdle() const { return kind == Kind::idle; }
  bool isPending() const { return kind == Kind::pending; }
  bool isDrawing() const { return kind == Kind::drawing; }

  // "idle", "pending(x,y,t,b)", "drawing(b)"; for logs and test output.
  QString toString() const {
    switch (kind) {
      case Kind::pending:
        return QString::asprintf("pending(%g,%g,%g,%d)", startPoint.x(), startPoint.y(), startTime,
                                 buttonNumber);
      case Kind::drawing:
        return QString::asprintf("drawing(%d)", buttonNumber);
      case Kind::idle:
        break;
    }
    return QStringLiteral("idle");
  }

  friend bool operator==(const GestureSessionState& a, const GestureSessionState& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Kind::pending:
        return a.startPoint == b.startPoint && a.startTime == b.startTime && a.buttonNumber == b.buttonNumber;
      case Kind::drawing:
        return a.buttonNumber == b.buttonNumber;
      case Kind::idle:
        break;
    }
    return true;
  }
};

}  // namespace corvane
