/*
 * Feeds batches of Linux input events to an X server as XTEST requests. post() only hands a batch
 * to the queue, whose callback runs replay(), which translates each event and sends it through
 * fake(). replay() and warp() share one connection under the mutex and end in sync(), while
 * pointer() asks over a second connection without taking that lock.
 */
#include "XTestReplay.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace corvane::test {

namespace {

// The X button of an evdev button, as the server's input drivers number them; 0 for none.
uint8_t xButton(uint16_t code) {
  // The side buttons continue at 8 because X numbers 4 to 7 stand for wheel clicks.
  switch (code) {
    case BTN_LEFT: return 1;
    case BTN_MIDDLE: return 2;
    case BTN_RIGHT: return 3;
    case BTN_SIDE: return 8;
    case BTN_EXTRA: return 9;
    default: return 0;
  }
}

// The server's keymap numbers keys as evdev does, 8 higher.
constexpr int kKeycodeOffset = 8;

}  // namespace

XTestReplay::XTestReplay(const QByteArray& display) {
  c_ = xcb_connect(display.constData(), nullptr);
  if (xcb_connection_has_error(c_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  query_ = xcb_connect(display.constData(), nullptr);
  // No acceleration: a device's count moves the pointer as far, so the test knows where it is.
  xcb_change_pointer_control(c_, 1, 1, 1, 1, 1);
  sync();
  // The queue starts last because its callback uses the connections and root_. After a failed
  // connect it is never started.
  queue_.start([this](const std::vector<input_event>& events) { replay(events); });
}

XTestReplay::~XTestReplay() {
  // The queue stops before the connections close, since its callback still sends on c_.
  queue_.stop();
  if (c_) xcb_disconnect(c_);
  if (query_) xcb_disconnect(query_);
}

void XTestReplay::post(const std::vector<input_event>& events) { queue_.post(events); }

size_t XTestReplay::replayed() const { return queue_.replayed(); }

bool XTestReplay::isConnected() const {
  return c_ && !xcb_connection_has_error(c_) && query_ && !xcb_connection_has_error(query_);
}

void XTestReplay::fake(uint8_t type, uint8_t detail, int16_t x, int16_t y, bool relative) {
  // For motion, a detail of 1 marks x and y as relative, and then no root window is named.
  xcb_test_fake_input(c_, type, relative ? 1 : detail, XCB_CURRENT_TIME, relative ? XCB_NONE : root_, x, y, 0);
}

void XTestReplay::sync() {
  // The reply can only come after the server has handled the requests sent before it, so waiting
  // for it flushes and confirms them.
  free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

void XTestReplay::replay(const std::vector<input_event>& events) {
  std::lock_guard lock(mutex_);
  if (!isConnected()) return;
  auto click = [this](uint8_t button, int times) {
    for (int i = 0; i < times; ++i) {
      fake(XCB_BUTTON_PRESS, button);
      fake(XCB_BUTTON_RELEASE, button);
    }
  };
  for (const input_event& e : events) {
    if (e.type == EV_REL) {
      if (e.code == REL_X) dx_ += e.value;
      if (e.code == REL_Y) dy_ += e.value;
      if (e.code == REL_WHEEL) click(e.value > 0 ? 4 : 5, std::abs(e.value));
      if (e.code == REL_HWHEEL) click(e.value > 0 ? 7 : 6, std::abs(e.value));
    } else if (e.type == EV_KEY) {
      if (const uint8_t button = xButton(e.code)) {
        fake(e.value ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button);
      } else if (e.value != 2 && e.code + kKeycodeOffset < 256) {
        fake(e.value ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(e.code + kKeycodeOffset));
      }
    } else if (e.type == EV_SYN && e.code == SYN_REPORT && (dx_ || dy_)) {
      fake(XCB_MOTION_NOTIFY, 0, int16_t(dx_), int16_t(dy_), true);
      dx_ = dy_ = 0;
    }
  }
  sync();
}

bool XTestReplay::warp(QPoint to) {
  std::lock_guard lock(mutex_);
  if (!isConnected()) return false;
  fake(XCB_MOTION_NOTIFY, 0, int16_t(to.x()), int16_t(to.y()));
  sync();
  return isConnected();
}

std::optional<QPoint> XTestReplay::pointer() {
  if (!isConnected()) return std::nullopt;
  xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(query_, xcb_query_pointer(query_, root_), nullptr);
  if (!r) return std::nullopt;
  const QPoint at(r->root_x, r->root_y);
  free(r);
  return at;
}

}  // namespace corvane::test
