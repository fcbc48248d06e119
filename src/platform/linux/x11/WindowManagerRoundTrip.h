#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace corvane {

// A round trip through the X11 window manager: asks the owner of its selection (WM_S<screen>, which
// answers every conversion of it timed no earlier than when it took the selection) for the
// selection's targets, and calls back once it has answered.
// It has then handled every event the server sent it before, such as the destruction of a window
// made on the same connection before the request. Where no window manager runs, the server answers
// at once. Each request carries a time of its own, which its answer repeats (a refusal too), so an
// answer that never comes delays no other request; an answer without a time (KWin's) is the oldest
// waiting request's. A window manager that answers none (openbox and jwm do not) leaves each wait
// to its caller's limit. Main thread.
class WindowManagerRoundTrip : public QAbstractNativeEventFilter {
 public:
  // Requests go on `connection`; answers reach handle() (nativeEventFilter() where the connection
  // is the toolkit's).
  WindowManagerRoundTrip(xcb_connection_t* connection, int screen);
  ~WindowManagerRoundTrip() override;
  WindowManagerRoundTrip(const WindowManagerRoundTrip&) = delete;
  WindowManagerRoundTrip& operator=(const WindowManagerRoundTrip&) = delete;

  // `done` runs once the window manager has answered, unless `context` is gone by then.
  void request(QObject* context, std::function<void()> done);
  // Whether `event` was an answer (and taken).
  bool handle(const xcb_generic_event_t* event);
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // Requests still unanswered beyond this many are forgotten, oldest first: a window manager that
  // never answers costs nothing but the waits it leaves to their own limits.
  static constexpr size_t kMaxWaiting = 64;

 private:
  xcb_connection_t* connection_;
  xcb_window_t requestor_ = XCB_NONE;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t targets_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  xcb_atom_t clock_ = XCB_ATOM_NONE;
  struct Waiting {
    xcb_timestamp_t time;
    QPointer<QObject> context;
    std::function<void()> done;
  };
  // Oldest first.
  std::deque<Waiting> waiting_;
  xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
  // The latest time the server gave a change of the requestor's properties; none before the first.
  xcb_timestamp_t serverTime_ = XCB_CURRENT_TIME;

  void readClock();
};

}  // namespace corvane
