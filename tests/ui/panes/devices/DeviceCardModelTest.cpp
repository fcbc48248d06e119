/*
 * Checks how the card of one pointing device reads and edits that device's record in the stored
 * overrides. Each test builds a device with mouse(), puts a DeviceCardModel over the fixture's
 * store, calls the model and compares the store, the recorded write keys or the raw JSON. A model
 * works on the record under its own device's id, while the button mappings it merges go into one
 * list for the whole store. Recording starts after a test's setup, so the writes counted are those
 * of the model.
 */
#include "ui/panes/devices/DeviceCardModel.h"

#include "model/MouseHardwareProfile.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace corvane {
namespace {

PointingDevice mouse(const char* name, int64_t vendor = 0x046D, const char* transport = "USB") {
  PointingDevice d;
  d.name = QString::fromUtf8(name);
  d.manufacturer = QStringLiteral("Logitech");
  d.vendorID = vendor;
  d.productID = 0xC52B;
  d.transport = QString::fromLatin1(transport);
  d.deviceType = PointingDeviceType::externalMouse;
  d.isConnected = true;
  // The id joins vendor, product, transport and name, with the numbers in decimal: mouse("MX
  // Master 3S") gets "1133-50475-USB-MX Master 3S". A change in one of the four gives the device a
  // different record. Transport and name go in through one arg() call, so a percent sign in the
  // transport is not taken for a placeholder.
  d.id = QStringLiteral("%1-%2-%3-%4").arg(d.vendorID).arg(d.productID).arg(d.transport, d.name);
  return d;
}

class DeviceCardModelTest : public ::testing::Test {
 protected:
  // Starts counting from here: earlier keys are dropped and each later write to the defaults adds
  // its key. Call it after the setup writes, or they show up in the list.
  void recordWrites() {
    written.clear();
    defaults.setWriteObserver([this](const QString& key) { written << key; });
  }
  // The record as stored in the user defaults.
  QJsonObject storedRecord(const QString& id) const {
    // Reads the bytes from the defaults and not through the store, so a test sees what was really
    // serialized. A missing setting or an unknown id gives an empty object.
    const std::optional<QByteArray> bytes = defaults.data(QStringLiteral("deviceOverrides"));
    if (!bytes) return {};
    return QJsonDocument::fromJson(*bytes).object().value(id).toObject();
  }

  SimPlatform platform;
  UserDefaults defaults;
  // Members are built in declaration order and this initializer uses platform and defaults, so
  // both must stay above the store.
  SettingsStore store{defaults, platform.mainScheduler(), platform.clock()};
  QStringList written;
};

TEST_F(DeviceCardModelTest, ShowingAMouseWithoutAnEntryWritesNothing) {
  recordWrites();
  DeviceCardModel model(store, mouse("MX Master 3S"));
  EXPECT_TRUE(model.showsOverrides());
  // Without an entry the model answers with a default record, and the profile below is a
  // suggestion for this mouse that is not stored.
  EXPECT_EQ(model.currentOverride(), DeviceOverride{});
  EXPECT_EQ(model.shownProfileId(), QStringLiteral("logitech-mx-master"));
  EXPECT_FALSE(model.showsMmoSwitch());
  EXPECT_FALSE(model.hasStoredOverride());
  EXPECT_TRUE(written.isEmpty());
}

TEST_F(DeviceCardModelTest, EveryEditStoresTheWholeRecord) {
  // The first function makes the edit through the model; the second makes the same change by hand
  // on a default record, which is then compared with the stored one.
  struct Edit {
    const char* what;
    std::function<void(DeviceCardModel&)> apply;
    std::function<void(DeviceOverride&)> expect;
  } edits[] = {
      {"smooth off", [](DeviceCardModel& m) { m.setSmoothScrollEnabled(false); },
       [](DeviceOverride& r) { r.smoothScrollEnabled = false; }},
      {"remapping off", [](DeviceCardModel& m) { m.setButtonMappingEnabled(false); },
       [](DeviceOverride& r) { r.buttonMappingEnabled = false; }},
      {"keypad on", [](DeviceCardModel& m) { m.setMmoKeypadEnabled(true); },
       [](DeviceOverride& r) { r.mmoKeypadEnabled = true; }},
      {"pick MMO", [](DeviceCardModel& m) { m.selectProfile(QStringLiteral("mmo-12-button")); },
       [](DeviceOverride& r) {
         // Picking a profile sets two fields: the keypad goes on with the MMO profile and off with
         // the 5-button one.
         r.assignedProfileId = QStringLiteral("mmo-12-button");
         r.mmoKeypadEnabled = true;
       }},
      {"pick 5-button", [](DeviceCardModel& m) { m.selectProfile(QStringLiteral("generic-5-button")); },
       [](DeviceOverride& r) {
         r.assignedProfileId = QStringLiteral("generic-5-button");
         r.mmoKeypadEnabled = false;
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    store.deviceOverrides.set({});
    // Another device's record is kept as it is.
    DeviceOverride other;
    other.verticalInvert = true;
    other.customSpeed = 2.0;
    store.deviceOverrides.set({{QStringLiteral("other"), other}});
    DeviceCardModel model(store, mouse("Generic Mouse"));
    recordWrites();
    edit.apply(model);
    // One key means one write, even for a profile pick that sets two fields.
    EXPECT_EQ(written, QStringList{QStringLiteral("deviceOverrides")});
    DeviceOverride expected;
    edit.expect(expected);
    EXPECT_EQ(store.override(model.device().id), expected);
    EXPECT_EQ(store.override(QStringLiteral("other")), other);
    // The whole record reaches the defaults, with no speed and no profile where there is none.
    const QJsonObject stored = storedRecord(model.device().id);
    EXPECT_EQ(stored.value(QStringLiteral("isEnabled")).toBool(), true);
    EXPECT_EQ(stored.value(QStringLiteral("smoothScrollEnabled")).toBool(), expected.smoothScrollEnabled);
    EXPECT_EQ(stored.value(QStringLiteral("verticalInvert")).toBool(), false);
    // A missing key and a JSON null both pass as no speed.
    EXPECT_FALSE(stored.contains(QStringLiteral("customSpeed")) &&
                 !stored.value(QStringLiteral("customSpeed")).isNull());
  }
}

TEST_F(DeviceCardModelTest, EditsKeepFieldsTheCardDoesNotShow) {
  const PointingDevice device = mouse("Generic Mouse");
  DeviceOverride stored;
  // These values differ from the defaults, so an edit that rebuilt the record from scratch would
  // lose them and fail the last comparison.
  stored.isEnabled = false;
  stored.verticalInvert = true;
  stored.customSpeed = 3.5;
  stored.assignedProfileId = QStringLiteral("someone-elses-profile");
  store.deviceOverrides.set({{device.id, stored}});
  DeviceCardModel model(store, device);
  // An unknown stored profile is shown as is, keeps the keypad switch as it was, and
  // "Apply Defaults" does nothing with it.
  EXPECT_EQ(model.shownProfileId(), QStringLiteral("someone-elses-profile"));
  recordWrites();
  EXPECT_FALSE(model.applyDefaults());
  EXPECT_TRUE(written.isEmpty());
  model.setButtonMappingEnabled(false);
  stored.buttonMappingEnabled = false;
  EXPECT_EQ(store.override(device.id), stored);
}

// The switch depends on the stored record: it shows while the MMO profile is assigned or the
// keypad is on. The steps go through the combinations in turn: neither, both, profile alone,
// neither, keypad alone.
TEST_F(DeviceCardModelTest, MmoSwitchShowsForTheAssignedProfileOrTheSwitchOnly) {
  DeviceCardModel naga(store, mouse("Razer Naga Pro", 0x1532));
  // Suggested, not assigned: no switch.
  EXPECT_EQ(naga.shownProfileId(), QStringLiteral("mmo-12-button"));
  EXPECT_FALSE(naga.showsMmoSwitch());
  naga.selectProfile(QStringLiteral("mmo-12-button"));
  EXPECT_TRUE(naga.showsMmoSwitch());
  EXPECT_TRUE(naga.currentOverride().mmoKeypadEnabled);
  // Switched off under the MMO profile: still offered.
  naga.setMmoKeypadEnabled(false);
  EXPECT_TRUE(naga.showsMmoSwitch());
  naga.selectProfile(QStringLiteral("generic-5-button"));
  EXPECT_FALSE(naga.showsMmoSwitch());
  // Switched on under another profile: offered.
  naga.setMmoKeypadEnabled(true);
  EXPECT_TRUE(naga.showsMmoSwitch());
}

TEST_F(DeviceCardModelTest, ApplyDefaultsAssignsTheShownProfileAndMergesItsMappingsOnce) {
  DeviceCardModel mx(store, mouse("MX Master 3S"));
  const MouseHardwareProfile& profile = MouseHardwareProfile::logitechMXMaster();
  ASSERT_TRUE(mx.applyDefaults());
  const DeviceOverride record = mx.currentOverride();
  EXPECT_EQ(record.assignedProfileId, profile.id);
  EXPECT_FALSE(record.mmoKeypadEnabled);
  EXPECT_EQ(mx.shownProfileId(), profile.id);
  const std::vector<ButtonMapping> once = store.buttonMappings();
  for (const ButtonMapping& m : profile.defaultMappings)
    EXPECT_NE(std::find(once.begin(), once.end(), m), once.end());
  // A second run still returns true, but mappings already in the list are not added again, so the
  // list keeps its length and order.
  ASSERT_TRUE(mx.applyDefaults());
  EXPECT_EQ(store.buttonMappings(), once);

  // The MMO profile switches the keypad on.
  DeviceCardModel naga(store, mouse("Razer Naga Pro", 0x1532));
  ASSERT_TRUE(naga.applyDefaults());
  EXPECT_TRUE(naga.currentOverride().mmoKeypadEnabled);
  EXPECT_TRUE(naga.showsMmoSwitch());
}

TEST_F(DeviceCardModelTest, OneMouseOverTwoTransportsHasTwoRecords) {
  DeviceCardModel usb(store, mouse("MX Master 3S", 0x046D, "USB"));
  DeviceCardModel bluetooth(store, mouse("MX Master 3S", 0x046D, "Bluetooth"));
  // The two ids differ in the transport part alone, so the edit on one leaves the other at its
  // defaults with no entry.
  usb.setSmoothScrollEnabled(false);
  EXPECT_FALSE(usb.currentOverride().smoothScrollEnabled);
  EXPECT_TRUE(bluetooth.currentOverride().smoothScrollEnabled);
  EXPECT_FALSE(bluetooth.hasStoredOverride());
}

TEST_F(DeviceCardModelTest, TypeSymbolsAndLabels) {
  struct Row {
    PointingDeviceType type;
    const char* symbol;
    const char* label;
  } rows[] = {
      {PointingDeviceType::builtInTrackpad, "laptopcomputer", "Built-in Trackpad"},
      {PointingDeviceType::magicTrackpad, "rectangle.and.hand.point.up.left.fill", "Magic Trackpad"},
      {PointingDeviceType::magicMouse, "computermouse.fill", "Magic Mouse"},
      {PointingDeviceType::externalMouse, "cable.connector.horizontal", "External Mouse"},
      {PointingDeviceType::other, "gamecontroller.fill", "Other Pointing Device"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DeviceCardModel::typeSymbol(row.type), QString::fromLatin1(row.symbol));
    EXPECT_EQ(DeviceCardModel::typeLabel(row.type), QString::fromLatin1(row.label));
    PointingDevice d = mouse("Device");
    // mouse() makes an external mouse, so the type is set afterwards; the id does not contain the
    // type.
    d.deviceType = row.type;
    EXPECT_EQ(DeviceCardModel(store, d).showsOverrides(), row.type == PointingDeviceType::externalMouse);
  }
}

}  // namespace
}  // namespace corvane
