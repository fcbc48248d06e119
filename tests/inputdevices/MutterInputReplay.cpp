#include "MutterInputReplay.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <algorithm>
#include <atomic>

namespace corvane::test {

namespace {

constexpr int kCallMs = 15000;
const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
std::atomic<int> gReplays{0};

}  // namespace

MutterInputReplay::MutterInputReplay(const QString& busAddress, QSize screen)
    : connectionName_(QStringLiteral("corvane-mutter-replay-%1").arg(gReplays.fetch_add(1))),
      bus_(QDBusConnection::connectToBus(busAddress, connectionName_)),
      screen_(screen) {
  // Mutter takes a session's input only from the connection that made it.
  QDBusMessage create = QDBusMessage::createMethodCall(
      kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kService, QStringLiteral("CreateSession"));
  const QDBusMessage created = bus_.call(create, QDBus::Block, kCallMs);
  if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) {
    broken_ = true;
    return;
  }
  session_ = qdbus_cast<QDBusObjectPath>(created.arguments().constFirst()).path();
  std::lock_guard lock(mutex_);
  if (!call(QStringLiteral("Start"), {})) return;
  // Mutter makes the session's keyboard at its first key, and only then do clients learn that
  // the seat has one: the keys of that first chord reach them as already held, which is no key
  // press. A shift tap makes it now, as a real seat has its keyboard from the start.
  if (!call(QStringLiteral("NotifyKeyboardKeycode"), {uint(KEY_LEFTSHIFT), true}) ||
      !call(QStringLiteral("NotifyKeyboardKeycode"), {uint(KEY_LEFTSHIFT), false}))
    return;
  queue_.start([this](const std::vector<input_event>& events) { replay(events); });
}

MutterInputReplay::~MutterInputReplay() {
  queue_.stop();
  {
    std::lock_guard lock(mutex_);
    if (!session_.isEmpty() && !broken_) call(QStringLiteral("Stop"), {});
  }
  QDBusConnection::disconnectFromBus(connectionName_);
}

bool MutterInputReplay::isConnected() const {
  std::lock_guard lock(mutex_);
  return !broken_;
}

void MutterInputReplay::post(const std::vector<input_event>& events) {
  queue_.post(events);
}

size_t MutterInputReplay::replayed() const {
  return queue_.replayed();
}

void MutterInputReplay::setPointer(QPoint at) {
  std::lock_guard lock(mutex_);
  at_ = at;
}

QPoint MutterInputReplay::pointer() const {
  std::lock_guard lock(mutex_);
  return at_;
}

bool MutterInputReplay::call(const QString& method, const QVariantList& args) {
  if (broken_) return false;
  QDBusMessage message = QDBusMessage::createMethodCall(kService, session_, kSessionInterface, method);
  message.setArguments(args);
  // Blocking: each event is Mutter's before the next one goes.
  broken_ = bus_.call(message, QDBus::Block, kCallMs).type() != QDBusMessage::ReplyMessage;
  return !broken_;
}

void MutterInputReplay::send(const QString& method, const QVariantList& args) {
  if (broken_) return;
  QDBusMessage message = QDBusMessage::createMethodCall(kService, session_, kSessionInterface, method);
  message.setArguments(args);
  // Not waiting for Mutter: a keyboard's keys come as fast as they are typed. The bus keeps them in
  // order with the calls after them.
  broken_ = !bus_.send(message);
}

bool MutterInputReplay::moveBy(int dx, int dy) {
  if (!call(QStringLiteral("NotifyPointerMotionRelative"), {double(dx), double(dy)})) return false;
  at_ = QPoint(std::clamp(at_.x() + dx, 0, screen_.width() - 1),
               std::clamp(at_.y() + dy, 0, screen_.height() - 1));
  return true;
}

void MutterInputReplay::replay(const std::vector<input_event>& events) {
  std::lock_guard lock(mutex_);
  // A frame's motion goes before a key or button that follows it in the frame, as the kernel's
  // reader takes them.
  auto flushMotion = [this] {
    if (dx_ || dy_) moveBy(dx_, dy_);
    dx_ = dy_ = 0;
  };
  for (const input_event& e : events) {
    if (e.type == EV_REL) {
      if (e.code == REL_X) dx_ += e.value;
      if (e.code == REL_Y) dy_ += e.value;
      // The high-resolution wheel, in libinput's 15 degrees to a notch; the same turn's legacy
      // notches are left out. Up is negative to Mutter.
      if (e.code == REL_WHEEL_HI_RES || e.code == REL_HWHEEL_HI_RES) {
        flushMotion();
        const double degrees = e.value * 15.0 / 120.0;
        call(QStringLiteral("NotifyPointerAxis"),
             {e.code == REL_HWHEEL_HI_RES ? degrees : 0.0, e.code == REL_WHEEL_HI_RES ? -degrees : 0.0, 0u});
      }
    } else if (e.type == EV_KEY && e.value != 2) {
      flushMotion();
      if (e.code >= BTN_LEFT && e.code <= BTN_TASK)
        call(QStringLiteral("NotifyPointerButton"), {int(e.code), e.value != 0});
      else if (e.code < BTN_MISC)
        send(QStringLiteral("NotifyKeyboardKeycode"), {uint(e.code), e.value != 0});
    } else if (e.type == EV_SYN && e.code == SYN_REPORT) {
      flushMotion();
    }
  }
}

bool MutterInputReplay::warp(QPoint to) {
  std::lock_guard lock(mutex_);
  return moveBy(to.x() - at_.x(), to.y() - at_.y());
}

}  // namespace corvane::test
