// Round trips through the X11 window manager's selection, on a private X server whose selection
// owner the test plays itself, answering, refusing or ignoring each conversion as it chooses.
#include "platform/linux/x11/WindowManagerRoundTrip.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QObject>

#include <poll.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace corvane;
using namespace corvane::test;

namespace {

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// The next event of `type` the connection receives (others are dropped); null when none comes
// within ten seconds.
Event nextEvent(xcb_connection_t* connection, uint8_t type) {
  const QDeadlineTimer deadline(10000);
  while (!xcb_connection_has_error(connection)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == type) return Event(event, &std::free);
      std::free(event);
    }
    if (deadline.hasExpired()) break;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&fd, 1, int(deadline.remainingTime()));
  }
  return Event(nullptr, &std::free);
}

// Owns WM_S0 on a connection of its own, as a window manager does, and answers as the ICCCM has
// an owner answer: the request's requestor, selection, target and time, with its property, or None
// for a refusal.
class SelectionOwner {
 public:
  explicit SelectionOwner(const QString& display)
      : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const QByteArray name = "WM_S0";
    auto* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom) return;
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, window, atom->atom, XCB_CURRENT_TIME);
    auto* owner =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr);
    owns_ = owner && owner->owner == window;
    std::free(owner);
    std::free(atom);
  }
  ~SelectionOwner() { xcb_disconnect(connection_); }

  bool owns() const { return owns_; }
  // The next conversion asked of it.
  std::optional<xcb_selection_request_event_t> nextRequest() {
    const Event event = nextEvent(connection_, XCB_SELECTION_REQUEST);
    if (!event) return std::nullopt;
    return *reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
  }
  // `withoutTime`: the answer carries no time (CurrentTime), as KWin's do.
  void answer(const xcb_selection_request_event_t& request, bool refuse, bool withoutTime = false) {
    if (!refuse) {
      const xcb_atom_t targets[] = {request.target};
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                          XCB_ATOM_ATOM, 32, 1, targets);
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = withoutTime ? xcb_timestamp_t(XCB_CURRENT_TIME) : request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = refuse ? xcb_atom_t(XCB_ATOM_NONE) : request.property;
    xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(connection_);
  }

 private:
  xcb_connection_t* connection_;
  bool owns_ = false;
};

}  // namespace

// An answer that never comes answers nothing else: each request is answered by its own answer (a
// refusal too), whenever that comes, and an answer to no waiting request is taken and dropped.
TEST(WindowManagerRoundTrip, EachRequestIsAnsweredByItsOwnAnswer) {
  QString error;
  const std::unique_ptr<XvfbServer> server = XvfbServer::start({}, &error);
  ASSERT_TRUE(server) << error.toStdString();
  auto owner = std::make_unique<SelectionOwner>(server->display());
  ASSERT_TRUE(owner->owns());
  xcb_connection_t* const connection = xcb_connect(server->display().toLocal8Bit().constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(connection));
  QObject context;
  auto roundTrip = std::make_unique<WindowManagerRoundTrip>(connection, 0);
  std::vector<int> answered;
  auto request = [&](int i) { roundTrip->request(&context, [&answered, i] { answered.push_back(i); }); };
  // Whether the next answer that reaches the connection is taken.
  auto handleNext = [&] {
    const Event answer = nextEvent(connection, XCB_SELECTION_NOTIFY);
    return answer && roundTrip->handle(answer.get());
  };

  constexpr int kRequests = 4;
  std::vector<xcb_selection_request_event_t> asked;
  for (int i = 0; i < kRequests; ++i) {
    request(i);
    const auto conversion = owner->nextRequest();
    ASSERT_TRUE(conversion) << "request " << i << " never reached the owner";
    asked.push_back(*conversion);
  }
  // The first waits unanswered; the others are answered, the third one refused.
  for (int i = 1; i < kRequests; ++i) {
    owner->answer(asked[size_t(i)], i == 2);
    ASSERT_TRUE(handleNext());
    EXPECT_EQ(answered.back(), i);
  }
  EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
  owner->answer(asked[0], false);
  ASSERT_TRUE(handleNext());
  EXPECT_EQ(answered, (std::vector<int>{1, 2, 3, 0})) << "late, the first one's answer";
  owner->answer(asked[1], false);
  ASSERT_TRUE(handleNext()) << "an answer again";
  EXPECT_EQ(answered.size(), size_t(kRequests));

  // With no owner, the server answers at once, as its own.
  owner.reset();
  request(kRequests);
  ASSERT_TRUE(handleNext());
  EXPECT_EQ(answered.back(), kRequests);

  roundTrip.reset();
  xcb_disconnect(connection);
}

// KWin answers without a time, each request in turn, and ignores every request timed before it took
// its selection: requests are timed no earlier than the server's clock as the program last saw it,
// and an answer without a time is the oldest waiting request's.
TEST(WindowManagerRoundTrip, RequestsFollowTheServersClockAndAnAnswerWithoutATimeIsTheOldestRequests) {
  QString error;
  const std::unique_ptr<XvfbServer> server = XvfbServer::start({}, &error);
  ASSERT_TRUE(server) << error.toStdString();
  SelectionOwner owner(server->display());
  ASSERT_TRUE(owner.owns());
  xcb_connection_t* const connection = xcb_connect(server->display().toLocal8Bit().constData(), nullptr);
  ASSERT_FALSE(xcb_connection_has_error(connection));
  // The server's time now, from a property change of a window of the test's.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(connection);
  const Event changed = nextEvent(connection, XCB_PROPERTY_NOTIFY);
  ASSERT_TRUE(changed);
  const xcb_timestamp_t before = reinterpret_cast<const xcb_property_notify_event_t*>(changed.get())->time;

  QObject context;
  auto roundTrip = std::make_unique<WindowManagerRoundTrip>(connection, 0);
  // What the program's event loop hands it before the first request.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
    roundTrip->handle(event);
    std::free(event);
  }
  std::vector<int> answered;
  std::vector<xcb_selection_request_event_t> asked;
  for (int i = 0; i < 2; ++i) {
    roundTrip->request(&context, [&answered, i] { answered.push_back(i); });
    const auto conversion = owner.nextRequest();
    ASSERT_TRUE(conversion);
    EXPECT_GE(conversion->time, before) << "request " << i << " timed before the server's clock";
    asked.push_back(*conversion);
  }
  EXPECT_NE(asked[0].time, asked[1].time);
  for (int i = 0; i < 2; ++i) {
    owner.answer(asked[size_t(i)], false, true);
    const Event answer = nextEvent(connection, XCB_SELECTION_NOTIFY);
    ASSERT_TRUE(answer && roundTrip->handle(answer.get()));
  }
  EXPECT_EQ(answered, (std::vector<int>{0, 1}));
  roundTrip.reset();
  xcb_disconnect(connection);
}
