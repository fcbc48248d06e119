/*
 * Drives the devices pane from both ends: simulated HID devices are plugged in below it, and its
 * toggles, pickers and buttons are clicked above it. A plugged device becomes a card in the pane;
 * a click on a card's switch changes that device's record in the store, and a change in the store
 * comes back into the controls. The tests share the fixture's platform, store, device list and
 * window controller. After a device comes or goes, the due simulated work and the Qt events must
 * run before the cards are read, which plug() and unplug() take care of.
 */
#include "ui/panes/devices/DevicesSettingsView.h"

#include "ui/ElasticToggle.h"
#include "ui/PremiumSection.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsPicker.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/ScreenshotSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/panes/devices/DeviceCardView.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>

namespace corvane {
namespace {

// The key names the plugged-in input and is what unplug() takes. It plays no part in recognizing a
// device again, as the replug under "input9" shows.
HidDeviceInfo hid(const char* key, const char* product, int vendor, int productId, const char* transport = "USB",
                  HidDeviceInfo::Kind kind = HidDeviceInfo::Kind::mouse) {
  HidDeviceInfo info;
  info.key = QString::fromLatin1(key);
  info.kind = kind;
  info.vendorId = vendor;
  info.productId = productId;
  info.transport = QString::fromLatin1(transport);
  info.product = QString::fromUtf8(product);
  return info;
}

class DevicesSettingsViewTest : public test::SettingsFixture {
 protected:
  std::unique_ptr<DevicesSettingsView> makePane() {
    // A report click is noted in the fixture's list and then opens the feedback window with that
    // device. The callback captures the fixture, so a pane must not be used after the fixture is
    // gone.
    auto pane = std::make_unique<DevicesSettingsView>(store, devices, [this](const PointingDevice& d) {
      reportedDevices << d;
      controller.showFeedback(toString(FeedbackTopic::mouseHardwareSupport), QVariant::fromValue(d));
    });
    pane->resize(700, 900);
    // Qt reports the children of a hidden window as not visible, so the isVisible() checks need
    // the pane shown; running the events then settles its layout.
    pane->show();
    QApplication::processEvents();
    return pane;
  }
  void plug(const HidDeviceInfo& info) {
    // The order matters: the change is made on the simulated platform, runDue() runs the work that
    // is due, and then Qt delivers the pending events to a pane that may be open.
    platform.simHidDevices().plug(info);
    platform.runDue();
    QApplication::processEvents();
  }
  void unplug(const char* key) {
    platform.simHidDevices().unplug(QString::fromLatin1(key));
    platform.runDue();
    QApplication::processEvents();
  }
  void recordWrites() {
    written.clear();
    defaults.setWriteObserver([this](const QString& key) { written << key; });
  }
  QStringList written;
};

TEST_F(DevicesSettingsViewTest, IsolationTogglesFollowTheMasterSwitch) {
  auto pane = makePane();
  // A toggle is found by its object name, which is also the key of the setting it writes.
  auto toggle = [&](const char* key) { return pane->findChild<ElasticToggle*>(QString::fromLatin1(key)); };
  ASSERT_NE(toggle("deviceIsolationEnabled"), nullptr);
  EXPECT_TRUE(toggle("deviceIsolationEnabled")->isOn());
  EXPECT_TRUE(toggle("bypassTrackpads")->isOn());
  EXPECT_FALSE(toggle("bypassMagicMouse")->isOn());
  ASSERT_EQ(pane->isolationRows().size(), 4);
  for (QWidget* row : pane->isolationRows()) EXPECT_TRUE(row->isVisible());

  // A value other than the default, so the later check can tell a kept setting from a reset one.
  store.bypassMagicMouse.set(true);
  recordWrites();
  test::click(toggle("deviceIsolationEnabled"));
  EXPECT_EQ(written, QStringList{QStringLiteral("deviceIsolationEnabled")});
  for (QWidget* row : pane->isolationRows()) EXPECT_FALSE(row->isVisible());
  // Hidden, not changed; back as they were.
  EXPECT_TRUE(store.bypassTrackpads());
  EXPECT_TRUE(store.bypassMagicMouse());
  // Set in the store and not by a click: the rows must follow the setting whoever changes it.
  store.deviceIsolationEnabled.set(true);
  for (QWidget* row : pane->isolationRows()) EXPECT_TRUE(row->isVisible());
  EXPECT_TRUE(toggle("bypassMagicMouse")->isOn());

  for (const char* key : {"bypassTrackpads", "bypassMagicMouse"}) {
    recordWrites();
    test::click(toggle(key));
    EXPECT_EQ(written, QStringList{QString::fromLatin1(key)});
  }
  // Texts that would be false on Linux say what this build does.
  for (ElasticToggle* t : pane->findChildren<ElasticToggle*>()) {
    EXPECT_FALSE(t->helpText().contains(QStringLiteral("IOKit"))) << t->helpText().toStdString();
    EXPECT_FALSE(t->helpText().contains(QStringLiteral("MacBook"))) << t->helpText().toStdString();
  }
}

TEST_F(DevicesSettingsViewTest, ScanningUntilADeviceThenOneCardPerDeviceInOrder) {
  auto pane = makePane();
  EXPECT_EQ(pane->devicesSection()->shownTitle(), QStringLiteral("CONNECTED POINTING DEVICES (0)"));
  EXPECT_TRUE(pane->scanningNotice()->isVisible());
  EXPECT_TRUE(pane->cards().isEmpty());

  plug(hid("input5", "MX Master 3S", 0x046D, 0xB034));
  plug(hid("input6", "Magic Mouse", 0x05AC, 0x0269, "Bluetooth"));
  plug(hid("input7", "SYNA8004:00 06CB:CD8B Touchpad", 0x06CB, 0xCD8B, "I2C", HidDeviceInfo::Kind::touchpad));
  EXPECT_EQ(pane->devicesSection()->shownTitle(), QStringLiteral("CONNECTED POINTING DEVICES (3)"));
  EXPECT_FALSE(pane->scanningNotice()->isVisible());
  QList<DeviceCardView*> cards = pane->cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[0]->device().name, QStringLiteral("MX Master 3S"));
  EXPECT_EQ(cards[1]->device().deviceType, PointingDeviceType::magicMouse);
  EXPECT_EQ(cards[2]->device().deviceType, PointingDeviceType::builtInTrackpad);
  // Only the external mouse carries the overrides.
  ASSERT_NE(cards[0]->smoothScrollingBox(), nullptr);
  EXPECT_TRUE(cards[0]->smoothScrollingBox()->isVisible());
  EXPECT_TRUE(cards[0]->smoothScrollingBox()->isOn());
  EXPECT_TRUE(cards[0]->buttonRemappingBox()->isOn());
  EXPECT_EQ(cards[0]->profilePicker()->value(), QStringLiteral("logitech-mx-master"));
  EXPECT_FALSE(cards[0]->mmoBox()->isVisible());
  EXPECT_EQ(cards[0]->identifierLabel()->text(), QStringLiteral("0x046D:0xB034"));
  EXPECT_EQ(cards[0]->typeLabel()->text(), QStringLiteral("External Mouse"));
  for (DeviceCardView* card : {cards[1], cards[2]}) {
    EXPECT_EQ(card->smoothScrollingBox(), nullptr);
    // No buttons at all, so these cards have no report button either.
    EXPECT_TRUE(card->findChildren<QAbstractButton*>().isEmpty());
  }

  // Unplugged: the card stays in its place, greyed; the count stays.
  DeviceCardView* first = cards[0];
  unplug("input5");
  cards = pane->cards();
  ASSERT_EQ(cards.size(), 3);
  // Compares pointers: the pane updates the existing card instead of building a new one, so a card
  // pointer stays good across the unplug.
  EXPECT_EQ(cards[0], first);
  EXPECT_FALSE(first->device().isConnected);
  EXPECT_EQ(first->typeSymbol()->color(), SmoothTheme::secondaryText(SmoothTheme::isDark(first->palette())));
  EXPECT_EQ(pane->devicesSection()->shownTitle(), QStringLiteral("CONNECTED POINTING DEVICES (3)"));
  // Its switches still work.
  test::click(first->smoothScrollingBox());
  EXPECT_FALSE(store.override(first->device().id)->smoothScrollEnabled);
  // Plugged in under another key but with the same product, ids and transport, it is taken as the
  // same device, so the old card goes back to connected.
  plug(hid("input9", "MX Master 3S", 0x046D, 0xB034));
  EXPECT_EQ(pane->cards()[0], first);
  EXPECT_TRUE(first->device().isConnected);
  EXPECT_EQ(first->typeSymbol()->color(), SmoothTheme::accent());
}

TEST_F(DevicesSettingsViewTest, CardControlsWriteTheDevicesRecordAndFollowOtherWriters) {
  // Plugged in before the pane exists, so this card comes from the devices already known when the
  // pane opens and not from a later change.
  plug(hid("input5", "Razer Naga Pro", 0x1532, 0x008F));
  auto pane = makePane();
  DeviceCardView* card = pane->cards().value(0);
  ASSERT_NE(card, nullptr);
  const QString id = card->device().id;
  EXPECT_EQ(card->profilePicker()->value(), QStringLiteral("mmo-12-button"));
  EXPECT_FALSE(card->mmoBox()->isVisible());
  EXPECT_FALSE(store.override(id).has_value());

  recordWrites();
  test::click(card->buttonRemappingBox());
  EXPECT_EQ(written, QStringList{QStringLiteral("deviceOverrides")});
  EXPECT_FALSE(store.override(id)->buttonMappingEnabled);
  EXPECT_FALSE(card->buttonRemappingBox()->isOn());

  // Picking through the menu.
  card->profilePicker()->showMenu();
  QMenu* menu = card->profilePicker()->menu();
  ASSERT_NE(menu, nullptr);
  QList<QAction*> actions = menu->actions();
  // The entry's text is checked before it is triggered, so a changed order of profiles fails here
  // and not in the record checks below.
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[2]->text(), QStringLiteral("12-Button MMO Gaming Mouse"));
  actions[2]->trigger();
  menu->close();
  EXPECT_EQ(store.override(id)->assignedProfileId, QStringLiteral("mmo-12-button"));
  EXPECT_TRUE(card->mmoBox()->isVisible());
  EXPECT_TRUE(card->mmoBox()->isOn());
  test::click(card->mmoBox());
  EXPECT_FALSE(store.override(id)->mmoKeypadEnabled);
  EXPECT_TRUE(card->mmoBox()->isVisible());

  // Another writer's record shows at once.
  DeviceOverride record;
  record.smoothScrollEnabled = false;
  record.assignedProfileId = QStringLiteral("generic-8-button");
  // This replaces the whole map, so the remapping switched off earlier is back to its default, on,
  // and the keypad flag is off. With the 8-button profile assigned, nothing is left that would
  // show the keypad box.
  store.deviceOverrides.set({{id, record}});
  EXPECT_FALSE(card->smoothScrollingBox()->isOn());
  EXPECT_TRUE(card->buttonRemappingBox()->isOn());
  EXPECT_EQ(card->profilePicker()->value(), QStringLiteral("generic-8-button"));
  EXPECT_FALSE(card->mmoBox()->isVisible());

  test::click(card->applyDefaultsButton());
  EXPECT_EQ(store.override(id)->assignedProfileId, QStringLiteral("generic-8-button"));
  // Applying defaults takes over the profile and its mappings; smooth scrolling stays off as the
  // other writer left it.
  EXPECT_FALSE(store.override(id)->smoothScrollEnabled);
  // The profile's mappings joined the global list.
  const std::vector<ButtonMapping> mappings = store.buttonMappings();
  for (const ButtonMapping& m : MouseHardwareProfile::generic8Button().defaultMappings)
    EXPECT_NE(std::find(mappings.begin(), mappings.end(), m), mappings.end());
}

TEST_F(DevicesSettingsViewTest, ReportOpensTheFeedbackFormForThatDevice) {
  QStringList topics;
  QList<QVariant> devicesAsked;
  // Replaces the form with an empty widget owned by the parent it is given, and notes the topic
  // and device of each request.
  controller.setFeedbackFormBuilder([&](const QString& topic, const QVariant& device, QWidget* parent) {
    topics << topic;
    devicesAsked << device;
    return new QWidget(parent);
  });
  plug(hid("input5", "MX Master 3S", 0x046D, 0xB034));
  plug(hid("input6", "Razer DeathAdder V3", 0x1532, 0x00B2));
  auto pane = makePane();
  const QList<DeviceCardView*> cards = pane->cards();
  ASSERT_EQ(cards.size(), 2);
  test::click(cards[0]->reportButton());
  ASSERT_EQ(topics.size(), 1);
  EXPECT_EQ(topics[0], QStringLiteral("New Mouse Hardware Support"));
  // The device travels from the card through the pane's callback and the controller to the builder
  // inside a QVariant, and must still equal the card's device.
  EXPECT_EQ(devicesAsked[0].value<PointingDevice>(), cards[0]->device());
  // Dismissed, then the other card: the form opens with the other device.
  controller.feedbackWindow()->close();
  QApplication::processEvents();
  test::click(cards[1]->reportButton());
  ASSERT_EQ(topics.size(), 2);
  EXPECT_EQ(devicesAsked[1].value<PointingDevice>(), cards[1]->device());
  EXPECT_EQ(reportedDevices.size(), 2);
  // A card without a report action does nothing.
  DeviceCardView lone(cards[0]->device(), store, {});
  lone.show();
  int clicks = 0;
  QObject::connect(lone.reportButton(), &QAbstractButton::clicked, [&] { ++clicks; });
  test::click(lone.reportButton());
  // The click signal still comes, so the button was really pressed; with an empty callback no form
  // is asked for and the topics stay at two.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(topics.size(), 2);
}

TEST_F(DevicesSettingsViewTest, ShowingUnusualStoredValuesWritesNothing) {
  plug(hid("input5", "Razer Naga Pro", 0x1532, 0x008F));
  plug(hid("input6", "", 0, 0));
  DeviceOverride odd;
  odd.assignedProfileId = QStringLiteral("no-such-profile");
  odd.customSpeed = std::numeric_limits<double>::infinity();
  QMap<QString, DeviceOverride> map;
  map.insert(devices.connectedDevices()[0].id, odd);
  map.insert(QStringLiteral("unknown-device"), DeviceOverride{});
  store.deviceOverrides.set(map);
  store.deviceIsolationEnabled.set(false);
  recordWrites();
  // Building, painting, scrolling to the end and letting simulated time pass are moments in which
  // a control could write back a corrected value. Advancing the clock also brings out a delayed
  // write.
  auto pane = makePane();
  pane->grab();
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
  platform.advance(2);
  EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
  DeviceCardView* card = pane->cards().value(0);
  ASSERT_NE(card, nullptr);
  // An unknown profile matches no entry and stays stored.
  EXPECT_EQ(card->profilePicker()->currentIndex(), -1);
  EXPECT_FALSE(card->mmoBox()->isVisible());
  test::click(card->applyDefaultsButton());
  EXPECT_TRUE(written.isEmpty());
  // Infinity equals itself, unlike NaN, so the record can be compared as a whole.
  EXPECT_EQ(store.override(card->device().id), odd);
  // A device that names nothing still gets a card.
  EXPECT_EQ(pane->cards().size(), 2);
}

TEST_F(DevicesSettingsViewTest, TheWindowShowsThePaneForTheDevicesTab) {
  store.hasCompletedQuickTutorial.set(true);
  controller.show(SettingsTab::devices);
  ASSERT_NE(controller.window(), nullptr);
  auto* pane = controller.window()->findChild<DevicesSettingsView*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QWidget* window = controller.window();
  // At its smallest size the window must still fit the pane's content in width; wider content
  // would be cut off or need sideways scrolling.
  window->resize(window->minimumSize());
  QApplication::processEvents();
  EXPECT_LE(pane->widget()->minimumSizeHint().width(), pane->viewport()->width());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The whole pane at the window's width, written next to the test program (devices-pane-*.png).
TEST_F(DevicesSettingsViewTest, WholePaneLooksFinished) {
  plug(hid("input5", "MX Master 3S for Business", 0x046D, 0xB034, "Bluetooth"));
  plug(hid("input6", "Razer Naga V2 Pro", 0x1532, 0x00A8));
  plug(hid("input7", "SYNA8004:00 06CB:CD8B Touchpad", 0x06CB, 0xCD8B, "I2C", HidDeviceInfo::Kind::touchpad));
  plug(hid("input8", "Magic Mouse", 0x05AC, 0x0269, "Bluetooth"));
  // Unplugged again so the picture has a disconnected card next to connected ones.
  unplug("input8");
  // A temporary model assigns the MMO profile in the store before the pane is built, so that
  // device's card shows its keypad switch.
  DeviceCardModel(store, devices.connectedDevices()[1]).selectProfile(QStringLiteral("mmo-12-button"));
  for (bool dark : {false, true}) {
    auto pane = makePane();
    if (dark) pane->setPalette(test::darkPalette(pane->palette()));
    // Wrapped texts settle at the width: grow by what still scrolls.
    pane->resize(664, pane->widget()->sizeHint().height());
    QApplication::processEvents();
    // Text that wraps at this width can need more height than the size hint gave. The scroll bar's
    // maximum is the part that does not fit: with 1000 pixels shown and 40 left to scroll, the
    // pane becomes 1040 high and the maximum should drop to 0.
    pane->resize(664, pane->height() + pane->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0);
    test::expectNothingClipped(pane.get());
    test::saveScreenshot(pane.get(),
                         dark ? QStringLiteral("devices-pane-dark.png") : QStringLiteral("devices-pane.png"));
  }
  // No devices: the scanning notice.
  store.deviceOverrides.set({});
}

}  // namespace
}  // namespace corvane
