#include "platform/linux/x11/WindowManagerRoundTrip.h"

#include <algorithm>
#include <cstdlib>

namespace corvane {
namespace {

xcb_atom_t intern(xcb_connection_t* c, const QByteArray& name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

}  // namespace

WindowManagerRoundTrip::WindowManagerRoundTrip(xcb_connection_t* connection, int screen)
    : connection_(connection) {
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen && roots.rem > 0; ++i) xcb_screen_next(&roots);
  if (roots.rem == 0) return;
  selection_ = intern(connection_, "WM_S" + QByteArray::number(screen));
  targets_ = intern(connection_, "TARGETS");
  property_ = intern(connection_, "_CORVANE_WINDOW_MANAGER_ROUND_TRIP");
  clock_ = intern(connection_, "_CORVANE_WINDOW_MANAGER_CLOCK");
  // The answer goes to whoever made the requestor window: this connection. Its property changes
  // tell the server's time.
  requestor_ = xcb_generate_id(connection_);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, requestor_, roots.data->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  readClock();
  xcb_flush(connection_);
}

void WindowManagerRoundTrip::readClock() {
  // An empty append changes nothing but still reports the change, with the server's time.
  if (clock_ != XCB_ATOM_NONE)
    xcb_change_property(connection_, XCB_PROP_MODE_APPEND, requestor_, clock_, XCB_ATOM_STRING, 8, 0, nullptr);
}

WindowManagerRoundTrip::~WindowManagerRoundTrip() {
  if (requestor_ != XCB_NONE) xcb_destroy_window(connection_, requestor_);
  xcb_flush(connection_);
}

void WindowManagerRoundTrip::request(QObject* context, std::function<void()> done) {
  if (requestor_ == XCB_NONE || selection_ == XCB_ATOM_NONE) {
    if (context) done();
    return;
  }
  if (waiting_.size() == kMaxWaiting) waiting_.pop_front();
  // A name for this request, which the answer repeats, and no earlier than the server's time last
  // seen: KWin (KSelectionOwner) answers no request timed before it took the selection, not even
  // with a refusal. Names stay distinct when the clock has not moved on.
  if (++lastTime_ == XCB_CURRENT_TIME) ++lastTime_;
  if (serverTime_ != XCB_CURRENT_TIME && int32_t(serverTime_ - lastTime_) > 0) lastTime_ = serverTime_;
  waiting_.push_back({lastTime_, context, std::move(done)});
  xcb_convert_selection(connection_, requestor_, selection_, targets_, property_, lastTime_);
  // For the next request: the window manager may take its selection again (a restart) later.
  readClock();
  xcb_flush(connection_);
}

bool WindowManagerRoundTrip::handle(const xcb_generic_event_t* event) {
  if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != requestor_ || requestor_ == XCB_NONE) return false;
    if (serverTime_ == XCB_CURRENT_TIME || int32_t(notify->time - serverTime_) > 0) serverTime_ = notify->time;
    return true;
  }
  if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
  const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
  if (notify->requestor != requestor_ || requestor_ == XCB_NONE) return false;
  if (notify->property != XCB_ATOM_NONE) xcb_delete_property(connection_, requestor_, notify->property);
  // KWin answers with no time (CurrentTime), each request in turn: such an answer is the oldest
  // waiting request's, or a later one's, whose answer tells as much about the older ones.
  const auto own = notify->time == XCB_CURRENT_TIME
                       ? waiting_.begin()
                       : std::find_if(waiting_.begin(), waiting_.end(),
                                      [&](const Waiting& w) { return w.time == notify->time; });
  if (own == waiting_.end()) return true;  // its request was forgotten
  const Waiting answered = std::move(*own);
  waiting_.erase(own);
  if (answered.context) answered.done();
  return true;
}

bool WindowManagerRoundTrip::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  return eventType == "xcb_generic_event_t" && handle(static_cast<const xcb_generic_event_t*>(message));
}

}  // namespace corvane
