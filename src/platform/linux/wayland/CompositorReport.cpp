/*
 * Builds a whole snapshot from one JSON report; of the report before it, just the numbers of
 * windows whose keys appear again carry over. read() looks keys up in the old map while filling a
 * new one, then swaps it in and rebuilds the reverse map behind keyOf(). Text that is no JSON
 * object gives a connected snapshot without windows and forgets the numbers.
 */
#include "platform/linux/wayland/CompositorReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// A value that is missing or no number becomes 0. The clamp comes before the cast because
// converting a double outside int's range is undefined: 2.7 gives 2, 5e9 gives 1000000.
int reportedInt(const QJsonValue& v) {
  const double d = v.toDouble();
  return std::isfinite(d) ? int(std::clamp(d, -1e6, 1e6)) : 0;
}

}  // namespace

void CompositorReport::clear() {
  ids_.clear();
  keys_.clear();
}

WindowSnapshot CompositorReport::read(const QString& json) {
  const QJsonObject state = QJsonDocument::fromJson(json.toUtf8()).object();
  const QString activeKey = state.value(QStringLiteral("active")).toString();
  WindowSnapshot snapshot;
  snapshot.connected = true;
  QHash<QString, uint32_t> ids;
  const QJsonArray windows = state.value(QStringLiteral("windows")).toArray();
  for (const QJsonValue& value : windows) {
    const QJsonObject o = value.toObject();
    const QString key = o.value(QStringLiteral("key")).toString();
    // Of two entries with the same key the first, which is nearer the front, counts.
    if (key.isEmpty() || ids.contains(key)) continue;
    // value() gives 0 for an unknown key, so 0 is never handed out: after 4294967295 the counter
    // goes on at 1.
    uint32_t id = ids_.value(key);
    if (!id) {
      id = nextId_++;
      if (nextId_ == 0) nextId_ = 1;
    }
    ids.insert(key, id);
    ManagedWindow w;
    w.client = id;
    w.pid = reportedInt(o.value(QStringLiteral("pid")));
    w.title = o.value(QStringLiteral("title")).toString();
    w.windowClass = o.value(QStringLiteral("app")).toString();
    w.instance = o.value(QStringLiteral("instance")).toString();
    w.frameRect = QRect(reportedInt(o.value(QStringLiteral("x"))), reportedInt(o.value(QStringLiteral("y"))),
                        reportedInt(o.value(QStringLiteral("w"))), reportedInt(o.value(QStringLiteral("h"))));
    w.layer = reportedInt(o.value(QStringLiteral("layer")));
    w.onScreen = o.value(QStringLiteral("shown")).toBool();
    w.desktop = o.value(QStringLiteral("desktop")).toBool();
    w.moving = o.value(QStringLiteral("moving")).toBool();
    if (key == activeKey) snapshot.active = id;
    snapshot.windows.push_back(std::move(w));
  }
  for (const QJsonValue& value : state.value(QStringLiteral("screens")).toArray()) {
    const QJsonObject o = value.toObject();
    auto rect = [&](const char* x, const char* y, const char* w, const char* h) {
      return QRect(reportedInt(o.value(QLatin1String(x))), reportedInt(o.value(QLatin1String(y))),
                   reportedInt(o.value(QLatin1String(w))), reportedInt(o.value(QLatin1String(h))));
    };
    const QRect screen = rect("x", "y", "w", "h");
    // A work area outside its screen is no work area of it.
    const QRect area = rect("ax", "ay", "aw", "ah").intersected(screen);
    // A screen reported without its work area is left out too, since the missing numbers make an
    // empty rectangle.
    if (screen.isEmpty() || area.isEmpty()) continue;
    snapshot.workAreas.push_back({screen, area});
  }
  // On screen first, keeping the order among each.
  std::stable_partition(snapshot.windows.begin(), snapshot.windows.end(),
                        [](const ManagedWindow& w) { return w.onScreen; });
  ids_ = std::move(ids);
  keys_.clear();
  for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) keys_.insert(it.value(), it.key());
  return snapshot;
}

}  // namespace corvane
