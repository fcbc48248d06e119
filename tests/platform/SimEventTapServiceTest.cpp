/*
 * Runs the simulated platform's event taps and system services through the interfaces the program
 * uses, and checks them through the simulator's own controls. An event handed to deliver goes to
 * the enabled taps whose mask holds its type, in list order, and what they let through goes on to
 * the global monitors. Taps are made disabled, so a test must enable one before it delivers
 * anything to it. The taps, the monitors, the idle times, the pointer and the clock all belong to
 * one SimPlatform, and each test has its own, so no counter carries over from another test.
 */
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;

namespace {

// keyDown and leftMouseUp are left out, and the tests rely on that: they deliver these types to
// show what happens to an event that no tap asked for.
constexpr uint64_t kPointerMask = eventMaskBit(EventType::mouseMoved) | eventMaskBit(EventType::scrollWheel) |
                                  eventMaskBit(EventType::otherMouseDown);

InputEvent wheel(int lines) {
  InputEvent e(EventType::scrollWheel, QPointF(300, 200));
  e.setIntegerField(EventField::scrollWheelEventDeltaAxis1, lines);
  return e;
}

class SimEventTapTest : public ::testing::Test {
 protected:
  // Both accessors lead to the same taps: what is created through service() shows up in the lists
  // and counters of sim().
  EventTapService& service() { return platform.eventTaps(); }
  SimEventTapService& sim() { return platform.simEventTaps(); }

  // A test's own tap handles go out of scope before the fixture is destroyed, so the platform
  // outlives them.
  SimPlatform platform;
};

}  // namespace

TEST_F(SimEventTapTest, EventsPassSwallowOrReplaceThroughTheRealCallback) {
  std::vector<EventType> seen;
  auto tap = service().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                 kPointerMask, [&](EventType type, InputEvent& event) {
                                   // Recorded before the verdict, so a swallowed event is listed
                                   // as well.
                                   seen.push_back(type);
                                   if (type == EventType::scrollWheel) return TapVerdict::swallow;
                                   if (type == EventType::mouseMoved)
                                     event.setDoubleField(EventField::mouseEventDeltaX, 6);
                                   // There is no separate verdict for a replaced event: the edit
                                   // made in place above, together with pass, is what the delivery
                                   // reports as replaced.
                                   return TapVerdict::pass;
                                 });
  ASSERT_TRUE(tap);
  EXPECT_FALSE(tap->isEnabled());  // made disabled
  // A disabled tap is skipped: the wheel passes although the callback would have swallowed it, and
  // seen stays empty.
  EXPECT_TRUE(sim().deliver(wheel(1)).passed());
  EXPECT_TRUE(seen.empty());

  tap->setEnabled(true);
  EXPECT_TRUE(sim().deliver(wheel(1)).swallowed());
  InputEvent move(EventType::mouseMoved, QPointF(10, 20));
  // Starts at 3, so the 6 read back below can only come from the callback.
  move.setDoubleField(EventField::mouseEventDeltaX, 3);
  const TapDelivery moved = sim().deliver(move);
  EXPECT_TRUE(moved.replaced());
  EXPECT_DOUBLE_EQ(moved.event.doubleField(EventField::mouseEventDeltaX), 6);
  // Delivering a move also takes the simulated desktop's pointer to the event's location.
  EXPECT_EQ(platform.desktop().pointer(), QPointF(10, 20));
  EXPECT_TRUE(sim().deliver(InputEvent(EventType::keyDown)).passed());  // not in the mask
  // Two entries for four deliveries: the first wheel met a disabled tap and the keyDown is outside
  // the mask.
  EXPECT_EQ(seen, (std::vector<EventType>{EventType::scrollWheel, EventType::mouseMoved}));
}

TEST_F(SimEventTapTest, HeadInsertedTapsComeFirstAndListenOnlyTapsChangeNothing) {
  std::vector<int> order;
  // Created first but expected to be called second, so the order {1, 2} cannot come from the order
  // of creation.
  auto tail = service().createTap(EventTapLocation::session, TapPlacement::tailAppend, TapOptions::active,
                                  kPointerMask, [&](EventType, InputEvent&) {
                                    order.push_back(2);
                                    return TapVerdict::pass;
                                  });
  auto listener = service().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::listenOnly,
                                      kPointerMask, [&](EventType, InputEvent& e) {
                                        order.push_back(1);
                                        // The edit and the swallow are both attempted on purpose.
                                        // From a listen-only tap neither counts, so the tail tap
                                        // is still called and the event comes out as passed, not
                                        // replaced.
                                        e.setLocation(QPointF(-1, -1));
                                        return TapVerdict::swallow;
                                      });
  tail->setEnabled(true);
  listener->setEnabled(true);
  const TapDelivery d = sim().deliver(wheel(-1));
  EXPECT_TRUE(d.passed());
  EXPECT_EQ(d.tapsCalled, 2);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  ASSERT_EQ(sim().taps().size(), 2u);
  EXPECT_EQ(sim().taps()[0]->options(), TapOptions::listenOnly);
  // lastTap() is the tap created last, not the last in the list: the listener is that tap and also
  // stands at index 0.
  EXPECT_EQ(sim().lastTap()->location(), EventTapLocation::hid);
}

TEST_F(SimEventTapTest, GlobalMonitorsSeeOnlyWhatTheTapsLetThrough) {
  auto tap = service().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                 kPointerMask, [](EventType type, InputEvent& e) {
                                   if (type == EventType::scrollWheel) return TapVerdict::swallow;
                                   e.setLocation(QPointF(1, 1));
                                   return TapVerdict::pass;
                                 });
  tap->setEnabled(true);
  std::vector<InputEvent> seen;
  // The monitor's mask is wider than the tap's by leftMouseUp, which gives it one event type that
  // no tap handles.
  auto id =
      service().addGlobalMonitor(eventMaskBit(EventType::scrollWheel) | eventMaskBit(EventType::mouseMoved) |
                                     eventMaskBit(EventType::leftMouseUp),
                                 [&](const InputEvent& e) { seen.push_back(e); });
  // Id 0 means the monitor was refused, as the last check of this test shows.
  ASSERT_NE(id, 0u);
  sim().deliver(wheel(1));  // swallowed: one notch never reaches the overlay twice
  sim().deliver(InputEvent(EventType::mouseMoved, QPointF(50, 50)));
  sim().deliver(InputEvent(EventType::leftMouseUp, QPointF(5, 5)));  // not tapped, still seen
  ASSERT_EQ(seen.size(), 2u);
  // Of three deliveries the wheel was swallowed, so index 0 is the move, at the tap's (1, 1)
  // instead of (50, 50).
  EXPECT_EQ(seen[0].location(), QPointF(1, 1));  // as replaced
  EXPECT_EQ(seen[1].type(), EventType::leftMouseUp);

  service().removeGlobalMonitor(id);
  // The tap would swallow the next wheel and hide it from any monitor. With it off, only the
  // removal can explain why seen stays at 2.
  tap->setEnabled(false);
  sim().deliver(wheel(1));
  EXPECT_EQ(seen.size(), 2u);
  // Refusal wins over the mask: even a monitor for every bit gets id 0.
  sim().setRefusesMonitors(true);
  EXPECT_EQ(service().addGlobalMonitor(~0ULL, [](const InputEvent&) {}), 0u);
}

TEST_F(SimEventTapTest, RefusalFollowsTrustAndTheGhostState) {
  EXPECT_TRUE(service().probe());
  platform.simAccessibilityTrust().setTrusted(false);
  EXPECT_FALSE(service().probe());
  // Mask 0 and an empty callback are enough here, since no tap comes of the call.
  EXPECT_EQ(service().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, 0, {}),
            nullptr);
  platform.simAccessibilityTrust().setTrusted(true);
  // Trust is given back first, so the refusals that follow come from this switch alone.
  sim().setRefusesTaps(true);  // trusted, yet refused
  EXPECT_FALSE(service().probe());
  EXPECT_EQ(service().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active, 0, {}),
            nullptr);
  // The three probes are the trusted, the untrusted and the refused one. createCount counts
  // attempts, not taps: both calls returned null and both count as refused.
  EXPECT_EQ(sim().probeCount(), 3);
  EXPECT_EQ(sim().createCount(), 2);
  EXPECT_EQ(sim().refusedCount(), 2);
}

TEST_F(SimEventTapTest, SystemDisablesNotifyTheCallbackAndSilencedTapsStall) {
  std::vector<EventType> seen;
  auto tap = service().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                 kPointerMask, [&](EventType type, InputEvent&) {
                                   seen.push_back(type);
                                   return TapVerdict::pass;
                                 });
  tap->setEnabled(true);
  // The simulated time-out switches the tap off and tells its callback.
  sim().timeOut(*tap);
  EXPECT_FALSE(tap->isEnabled());
  // Enabled again so that the next disable also starts from a working tap.
  tap->setEnabled(true);
  sim().disableByUserInput(*tap);
  // The callback gets both notices although neither type is in kPointerMask: the mask filters
  // input events, not these.
  EXPECT_EQ(seen,
            (std::vector<EventType>{EventType::tapDisabledByTimeout, EventType::tapDisabledByUserInput}));
  EXPECT_TRUE(tap->isValid());

  tap->setEnabled(true);
  auto* simTap = sim().lastTap().get();
  // Counts the three setEnabled(true) calls so far. The two disables in between take nothing off.
  EXPECT_EQ(simTap->enableCount(), 3);
  simTap->setSilenced(true);
  // Lets 5 seconds pass first, so the idle time of 0 below shows that the move reset it.
  platform.advance(5);
  sim().deliver(InputEvent(EventType::mouseMoved, QPointF(3, 3)));
  EXPECT_EQ(seen.size(), 2u);  // the stalled tap heard nothing
  EXPECT_DOUBLE_EQ(platform.inputIdle().secondsSinceLastEvent(EventType::mouseMoved), 0);  // the user moved
  platform.advance(1.5);
  EXPECT_DOUBLE_EQ(platform.inputIdle().secondsSinceLastEvent(EventType::mouseMoved), 1.5);
  // No wheel was delivered in this test, and a type never seen has been idle forever, not for 0
  // seconds.
  EXPECT_TRUE(std::isinf(platform.inputIdle().secondsSinceLastEvent(EventType::scrollWheel)));

  // Invalidation is final, unlike a disable: enabling afterwards changes nothing, and the tap
  // leaves the simulator's list.
  tap->invalidate();
  tap->setEnabled(true);
  EXPECT_FALSE(tap->isValid());
  EXPECT_FALSE(tap->isEnabled());
  EXPECT_TRUE(sim().taps().empty());
}

TEST(SimSystemState, SessionPowerPermissionsDevicesAndLoginItems) {
  SimPlatform platform;
  EXPECT_EQ(platform.sessionInfo().currentSession(), (SessionState{true, false}));
  platform.simSessionInfo().setSession(SessionState{true, true});
  EXPECT_EQ(platform.sessionInfo().currentSession()->screenLocked, true);
  // With no session to report, the reader gets an empty optional instead of a default state.
  platform.simSessionInfo().setSession(std::nullopt);
  EXPECT_FALSE(platform.sessionInfo().currentSession());

  std::vector<std::string> power;
  QObject::connect(&platform.powerEvents(), &PowerEvents::willSleep, [&] { power.push_back("sleep"); });
  QObject::connect(&platform.powerEvents(), &PowerEvents::screensDidWake,
                   [&] { power.push_back("screens"); });
  platform.simPowerEvents().sleep();
  platform.simPowerEvents().wakeScreens();
  EXPECT_EQ(power, (std::vector<std::string>{"sleep", "screens"}));

  int changes = 0;
  QObject::connect(&platform.permissionNotifications(), &PermissionNotifications::accessMayHaveChanged,
                   [&] { ++changes; });
  platform.simPermissionNotifications().notify();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(platform.permissionNotifications().isWatching());

  std::vector<QString> added, removed;
  QObject::connect(&platform.hidDevices(), &HidDevices::deviceAdded,
                   [&](const HidDeviceInfo& d) { added.push_back(d.key); });
  QObject::connect(&platform.hidDevices(), &HidDevices::deviceRemoved,
                   [&](const HidDeviceInfo& d) { removed.push_back(d.key); });
  HidDeviceInfo mouse;
  mouse.key = "input7";
  mouse.vendorId = 0x046D;
  platform.simHidDevices().plug(mouse);
  // Plugging in a device puts it in the list besides emitting deviceAdded.
  EXPECT_EQ(platform.hidDevices().pointingDevices().size(), 1);
  platform.simHidDevices().unplug("input7");
  // The second unplug finds no such device and emits nothing, so removed holds one key.
  platform.simHidDevices().unplug("input7");
  EXPECT_EQ(added, std::vector<QString>{"input7"});
  EXPECT_EQ(removed, std::vector<QString>{"input7"});
  EXPECT_TRUE(platform.hidDevices().pointingDevices().isEmpty());

  LoginItems& login = platform.loginItems();
  // setEnabled returns the error, if there is one: an empty result is success, hence EXPECT_FALSE.
  EXPECT_FALSE(login.setEnabled(true));
  EXPECT_TRUE(login.isEnabled());
  platform.simLoginItems().setFailure(QString("denied"));
  // A failed request leaves the login item as it was, enabled, yet it is still recorded among the
  // requests.
  EXPECT_EQ(login.setEnabled(false), QString("denied"));
  EXPECT_TRUE(login.isEnabled());
  EXPECT_EQ(platform.simLoginItems().requests(), (std::vector<bool>{true, false}));
}

TEST_F(SimEventTapTest, CallbacksMayCreateTapsAndMonitorsMayRemoveThemselves) {
  // Declared outside the callback that fills it, so the new tap's handle outlives that call.
  std::shared_ptr<EventTap> second;
  int secondCalls = 0;
  auto first = service().createTap(EventTapLocation::hid, TapPlacement::tailAppend, TapOptions::active,
                                   kPointerMask, [&](EventType, InputEvent&) {
                                     // Without this check every further event would add another
                                     // tap.
                                     if (!second) {
                                       second = service().createTap(
                                           EventTapLocation::hid, TapPlacement::headInsert,
                                           TapOptions::active, kPointerMask, [&](EventType, InputEvent&) {
                                             ++secondCalls;
                                             return TapVerdict::pass;
                                           });
                                       second->setEnabled(true);
                                     }
                                     return TapVerdict::pass;
                                   });
  first->setEnabled(true);
  int monitorCalls = 0;
  EventTapService::MonitorId id = 0;
  // The callback captures id by reference because the value exists only once addGlobalMonitor has
  // returned. A copy would hold 0 and remove nothing.
  id = service().addGlobalMonitor(kPointerMask, [&](const InputEvent&) {
    ++monitorCalls;
    service().removeGlobalMonitor(id);
  });
  EXPECT_EQ(sim().deliver(wheel(1)).tapsCalled, 1);  // the new tap starts with the next event
  // Now the second tap, at the head, and then the first are called, which makes secondCalls 1.
  EXPECT_EQ(sim().deliver(wheel(1)).tapsCalled, 2);
  EXPECT_EQ(secondCalls, 1);
  // Both wheels passed the taps, but the monitor removed itself during the first.
  EXPECT_EQ(monitorCalls, 1);
  EXPECT_EQ(sim().monitorCount(), 0);
  EXPECT_EQ(sim().taps().front().get(), second.get());  // head-inserted
}
