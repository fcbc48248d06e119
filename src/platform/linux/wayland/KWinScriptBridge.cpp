/*
 * Loads a script into KWin over D-Bus and exchanges messages with it. The script reports windows
 * and the pointer by calling in, and those reports are published through the session. Requests
 * travel the other way as answers: they are queued until the script calls Next, or answer a Next
 * call that is already held open. Loading comes first, since it records the bus name that incoming
 * calls are checked against. When KWin's name changes owner, all of this state is dropped and
 * loading starts over with the new owner.
 */
#include "platform/linux/wayland/KWinScriptBridge.h"

#include "platform/SafeFile.h"
#include "platform/linux/wayland/KWinWindowScript.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cmath>

namespace corvane {

namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
// A request that waited this long for the script is out of date.
constexpr auto kRequestLifetime = std::chrono::seconds(10);
// D-Bus gives up on a call after 25 s: the open "Next" is answered before that.
constexpr int kKeepAliveMs = 10'000;
// When the queue is full the oldest request gives way: the 257th pushes out the first.
constexpr size_t kMostQueued = 256;

// The window is named by the key from the script's own report; only a move carries a frame.
QJsonObject requestJson(const CompositorRequest& r, const QString& key) {
  QJsonObject o{{QStringLiteral("key"), key}};
  switch (r.kind) {
    case CompositorRequest::Kind::moveResize:
      o.insert(QStringLiteral("op"), QStringLiteral("move"));
      o.insert(QStringLiteral("x"), r.frame.x());
      o.insert(QStringLiteral("y"), r.frame.y());
      o.insert(QStringLiteral("w"), r.frame.width());
      o.insert(QStringLiteral("h"), r.frame.height());
      break;
    case CompositorRequest::Kind::activate:
      o.insert(QStringLiteral("op"), QStringLiteral("activate"));
      break;
  }
  return o;
}


}  // namespace

KWinScriptBridge::KWinScriptBridge(KWinSession& session, const KWinSession::Options& options,
                                   QString objectPath)
    : session_(session), options_(options), objectPath_(std::move(objectPath)) {}

KWinScriptBridge::~KWinScriptBridge() = default;

// Blocks the calling thread until KWin answers or the time-out ends, which is held between 50 ms
// and 60 s. An error reply and a time-out both come back as absent.
std::optional<QDBusMessage> KWinScriptBridge::callKWin(QDBusMessage call) {
  QDBusConnection bus = options_.bus;
  const QDBusMessage reply =
      bus.call(call, QDBus::Block, int(std::lround(std::clamp(options_.callTimeout, 0.05, 60.0) * 1000)));
  if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
  return reply;
}

// The watcher and timers are made once, on the first call. A failure before the script is loaded
// leaves loaded_ false, so a later call tries again from the start.
void KWinScriptBridge::load() {
  if (!watcher_) {
    watcher_ = new QDBusServiceWatcher(kKWinService, options_.bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
              // Must come before load, which returns early while loaded_ is still set.
              forgetKWin();
              if (!newOwner.isEmpty()) load();
            });
    keepAlive_ = new QTimer(this);
    keepAlive_->setInterval(kKeepAliveMs);
    connect(keepAlive_, &QTimer::timeout, this, &KWinScriptBridge::answerNext);
    keepAlive_->start();
    firstReport_ = new QTimer(this);
    firstReport_->setSingleShot(true);
    connect(firstReport_, &QTimer::timeout, this, [this] {
      // Script errors reach only KWin's log: a script that never reports is a broken one.
      if (!reported_) session_.failed_ = true;
    });
  }
  if (loaded_) return;
  session_.failed_ = false;
  QDBusMessage ownerCall = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
  ownerCall << kKWinService;
  const std::optional<QDBusMessage> owner = callKWin(ownerCall);
  if (!owner || owner->arguments().isEmpty()) {
    session_.failed_ = true;
    return;
  }
  kwinOwner_ = owner->arguments().first().toString();
  // KWin 6 renamed its scripting interface and moved the loaded script's object: the script and
  // its path follow the running KWin.
  const std::optional<QDBusMessage> support = callKWin(QDBusMessage::createMethodCall(
      kKWinService, QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"), QStringLiteral("supportInformation")));
  const int major =
      support && !support->arguments().isEmpty() ? kwinMajorVersion(support->arguments().first().toString()) : 0;
  // Without a version neither the script's text nor its object path can be chosen.
  if (!major) {
    session_.failed_ = true;
    return;
  }
  session_.kwinMajor_ = major;

  // Held as a member because the folder is deleted along with this object, and KWin is given only
  // the path. A reload replaces it and so removes the previous folder.
  scriptDir_ = std::make_unique<QTemporaryDir>();
  const QString path = scriptDir_->filePath(QStringLiteral("corvane-windows.js"));
  const QByteArray text = options_.scriptText.isEmpty()
                              ? kwinWindowScript(major, options_.bus.baseService(), objectPath_,
                                                 QString::fromLatin1(kInterface))
                              : options_.scriptText;
  // A script cut short by a full disk would load as a broken one.
  if (!scriptDir_->isValid() || SafeFile::write(path, text)) {
    session_.failed_ = true;
    return;
  }

  auto scripting = [](const QString& method) {
    return QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"),
                                          QStringLiteral("org.kde.kwin.Scripting"), method);
  };
  // A script of ours left behind by an earlier run would report to a name that is gone.
  callKWin(scripting(QStringLiteral("unloadScript")) << options_.scriptName);
  const std::optional<QDBusMessage> loaded =
      callKWin(scripting(QStringLiteral("loadScript")) << path << options_.scriptName);
  bool ok = false;
  // No reply gives -1, and a reply that is not a number clears ok; both count as a failed load, as
  // does a negative id from KWin.
  const int id = loaded && !loaded->arguments().isEmpty() ? loaded->arguments().first().toInt(&ok) : -1;
  if (!ok || id < 0) {
    session_.failed_ = true;
    return;
  }
  // Set before the script is run, so that its first report finds the state ready and unload will
  // remove the script even if running it fails.
  loaded_ = true;
  reported_ = false;
  firstReport_->start(int(std::lround(std::clamp(options_.callTimeout, 0.05, 60.0) * 1000)));
  const std::optional<QDBusMessage> ran = callKWin(QDBusMessage::createMethodCall(
      kKWinService, kwinScriptObjectPath(major, id), QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run")));
  if (!ran) session_.failed_ = true;
}

// KWin is told first, since forgetKWin clears the flag that says there is a script to remove.
// Disconnecting the watcher keeps a later change of owner from loading it again.
void KWinScriptBridge::unload() {
  if (loaded_) {
    callKWin(QDBusMessage::createMethodCall(kKWinService, QStringLiteral("/Scripting"),
                                            QStringLiteral("org.kde.kwin.Scripting"),
                                            QStringLiteral("unloadScript"))
             << options_.scriptName);
  }
  forgetKWin();
  if (watcher_) watcher_->disconnect(this);
}

void KWinScriptBridge::forgetKWin() {
  loaded_ = false;
  reported_ = false;
  kwinOwner_.clear();
  // A held call is answered with an error here, so the caller is not left waiting for its
  // time-out.
  if (openNext_) {
    options_.bus.send(openNext_->createErrorReply(QDBusError::Disconnected, QStringLiteral("Corvane stopped")));
    openNext_.reset();
  }
  requests_.clear();
  report_.clear();
  // An empty snapshot takes the old windows away from the session's users.
  session_.publishFromBridge(WindowSnapshot{});
}

// True only for a D-Bus call whose sender is the connection that owned KWin's name at load. Other
// D-Bus callers have already been sent an error when this returns false, so the slots just return.
bool KWinScriptBridge::fromKWin() {
  if (!calledFromDBus()) return false;
  if (!kwinOwner_.isEmpty() && message().service() == kwinOwner_) return true;
  sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Only KWin reports windows"));
  return false;
}

void KWinScriptBridge::Windows(const QString& json) {
  if (!fromKWin()) return;
  WindowSnapshot snapshot = report_.read(json);
  reported_ = true;
  // A report proves that the script runs, so one arriving after the first-report timer has expired
  // still lifts the failure.
  session_.failed_ = false;
  session_.publishFromBridge(std::move(snapshot));
}

void KWinScriptBridge::Pointer(int x, int y) {
  Pointer(double(x), double(y));
}

void KWinScriptBridge::Pointer(double x, double y) {
  if (!fromKWin() || !std::isfinite(x) || !std::isfinite(y)) return;
  session_.publishPointerFromBridge(QPointF(x, y));
}

// Returns waiting requests at once; otherwise the call is kept open and answered later by enqueue
// or the keep-alive timer.
QString KWinScriptBridge::Next() {
  if (!fromKWin()) return {};
  if (openNext_) {
    // Only one call is held open; an older one is answered now.
    options_.bus.send(openNext_->createReply(QStringLiteral("[]")));
    openNext_.reset();
  }
  if (!requests_.empty()) return takeRequests();
  // Tells QtDBus to send no reply of its own, so the empty string returned below never reaches the
  // script.
  setDelayedReply(true);
  openNext_ = message();
  return {};
}

// Empties the queue whether or not its entries are used. Expired requests are dropped, and so are
// those whose window has no key in the latest report; with nothing left the result is "[]".
QString KWinScriptBridge::takeRequests() {
  QJsonArray list;
  const Clock::time_point now = Clock::now();
  for (const Queued& q : requests_) {
    if (now - q.at > kRequestLifetime) continue;
    const QString key = report_.keyOf(q.request.window);
    if (!key.isEmpty()) list.append(requestJson(q.request, key));
  }
  requests_.clear();
  return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// Each answer uses up the held call, so further requests wait for the next one. On a timer tick
// the queue is normally empty and the script gets "[]".
void KWinScriptBridge::answerNext() {
  if (!openNext_) return;
  options_.bus.send(openNext_->createReply(takeRequests()));
  openNext_.reset();
}

// Requests made while no script is loaded are dropped, not kept for a later one.
void KWinScriptBridge::enqueue(const CompositorRequest& request) {
  if (!loaded_) return;
  if (requests_.size() >= kMostQueued) requests_.pop_front();
  requests_.push_back({request, Clock::now()});
  answerNext();
}

}  // namespace corvane
