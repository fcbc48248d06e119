#pragma once

#include "platform/linux/WindowSnapshot.h"

#include <QHash>
#include <QString>

namespace corvane {

// Reads the window reports that our adapters inside the compositors send (the same JSON
// from the KWin script and the GNOME Shell extension): {"windows": [{key, pid, title, app,
// instance, x, y, w, h, shown, desktop, layer, moving}, ...] front to back, "active": key, "screens":
// [{x, y, w, h, ax, ay, aw, ah}, ...] (each screen and its work area)}. Gives
// each compositor window key a number of ours for as long as the window is reported.
class CompositorReport {
 public:
  // A connected snapshot of the report; on screen windows first, in the reported order.
  WindowSnapshot read(const QString& json);
  // The compositor's key of one of our numbers; empty when the window is gone.
  QString keyOf(uint32_t window) const { return keys_.value(window); }
  void clear();

 private:
  QHash<QString, uint32_t> ids_;
  QHash<uint32_t, QString> keys_;
  uint32_t nextId_ = 1;
};

}  // namespace corvane
