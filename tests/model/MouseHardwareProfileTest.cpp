/*
 * Checks the built-in mouse profiles from four sides: their fixed order and contents, lookup by
 * id, the profile suggested for a device, and JSON coding. Expected values sit in tables that
 * loops walk through, so a new profile or naming rule mostly means a new row. One helper builds
 * devices for the suggestion cases, the other reduces a profile's default mappings to button and
 * action pairs. The tests change no shared state and can run in any order.
 */
#include "model/MouseHardwareProfile.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace corvane;

namespace {

// Varies just the name and the vendor id. Product id 1, the transport and the device type stay
// fixed, so a difference between two suggestion cases must come from those two arguments.
PointingDevice device(const char* name, int64_t vendor) {
  return PointingDevice{"id", name,        "maker", vendor, 1, "USB", PointingDeviceType::externalMouse,
                        true, std::nullopt};
}

// Besides collecting pairs, this checks the fields that default mappings have in common: a plain
// click, no modifiers, enabled, no click-through and a real id. It uses EXPECT because gtest's
// ASSERT macros return without a value and need a void function.
std::vector<std::pair<int64_t, SystemAction>> rows(const MouseHardwareProfile& profile) {
  std::vector<std::pair<int64_t, SystemAction>> out;
  for (const ButtonMapping& m : profile.defaultMappings) {
    EXPECT_EQ(m.event.trigger, ButtonTrigger::click);
    EXPECT_EQ(m.event.modifiers, EventModifiers());
    EXPECT_TRUE(m.isEnabled);
    EXPECT_FALSE(m.clickThrough);
    EXPECT_FALSE(m.id.isNull());
    // Every mapping passed in must hold a system action, as the result is dereferenced directly.
    out.emplace_back(m.event.buttonNumber, *m.action.asSystemAction());
  }
  return out;
}

}  // namespace

TEST(MouseHardwareProfile, BuiltInProfiles) {
  using P = MouseHardwareProfile;
  const auto& all = P::allBuiltInProfiles();
  // Must stop the test on a mismatch: the lines below index the list up to 4, and the loop uses
  // one index for both the list and the table.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0], P::generic5Button());
  EXPECT_EQ(all[1], P::generic8Button());
  EXPECT_EQ(all[2], P::mmo12Button());
  EXPECT_EQ(all[3], P::logitechMXMaster());
  EXPECT_EQ(all[4], P::appleMagicMouse());
  // Compares addresses, not values: repeated calls have to return the same object.
  EXPECT_EQ(&P::generic5Button(), &P::generic5Button());

  // Rows follow the order of allBuiltInProfiles(). The last field is just a count of mappings;
  // which button does what is checked after the loop.
  struct Row {
    const char* id;
    const char* name;
    const char* manufacturer;
    const char* icon;
    int64_t buttons;
    bool keypad;
    std::vector<int64_t> vendors;
    size_t mappings;
  } table[] = {
      {"generic-5-button",
       "Generic 5-Button Mouse",
       "Universal Office / Ergonomic",
       "computermouse.fill",
       5,
       false,
       {},
       3},
      {"generic-8-button",
       "Generic 8-Button Gaming Mouse",
       "Universal Gaming",
       "gamecontroller.fill",
       8,
       false,
       {},
       6},
      {"mmo-12-button",
       "12-Button MMO Gaming Mouse",
       "Razer / Corsair / Logitech / Redragon",
       "circle.grid.3x3.fill",
       14,
       true,
       {0x1532, 0x1B1C, 0x046D},
       12},
      {"logitech-mx-master",
       "Logitech MX Master Series",
       "Logitech",
       "computermouse.fill",
       7,
       false,
       {0x046D},
       4},
      {"apple-magic-mouse", "Apple Magic Mouse", "Apple Inc.", "computermouse", 2, false, {0x05AC}, 0},
  };
  for (size_t i = 0; i < all.size(); ++i) {
    const Row& r = table[i];
    EXPECT_EQ(all[i].id, r.id);
    EXPECT_EQ(all[i].name, r.name);
    EXPECT_EQ(all[i].manufacturer, r.manufacturer);
    EXPECT_EQ(all[i].iconName, r.icon);
    EXPECT_EQ(all[i].expectedButtons, r.buttons);
    EXPECT_EQ(all[i].isMMOKeypad, r.keypad);
    EXPECT_EQ(all[i].matchingVendorIDs, r.vendors);
    EXPECT_EQ(all[i].defaultMappings.size(), r.mappings) << r.id;
    EXPECT_FALSE(all[i].summary.isEmpty());
  }
  // The literal holds a non-ASCII dash, so it is decoded explicitly as UTF-8.
  EXPECT_EQ(P::mmo12Button().summary,
            QString::fromUtf8("High button-count mouse with a 12-button side thumb grid. Supports Buttons "
                              "3\u201316 and side keypad translation."));
  using A = SystemAction;
  // Compares the whole list, so order matters too. Of the 8 expected buttons, numbers 2 to 7 are
  // mapped, which gives the 6 mappings in the table; 0 and 1 have none.
  EXPECT_EQ(rows(P::generic8Button()), (std::vector<std::pair<int64_t, SystemAction>>{{2, A::smartZoom},
                                                                                      {3, A::swipeBack},
                                                                                      {4, A::swipeForward},
                                                                                      {5, A::missionControl},
                                                                                      {6, A::spaceLeft},
                                                                                      {7, A::spaceRight}}));
  // Spot checks that fit numbering from 2: index 4 is button 6, and the last of 12 entries is
  // button 13. The int64_t casts give make_pair the same pair type that rows() returns.
  const auto mmo = rows(P::mmo12Button());
  EXPECT_EQ(mmo[4], std::make_pair(int64_t(6), A::appExpose));
  EXPECT_EQ(mmo.back(), std::make_pair(int64_t(13), A::playPause));
  EXPECT_EQ(rows(P::logitechMXMaster()).back(), std::make_pair(int64_t(5), A::showRadialMenu));
}

TEST(MouseHardwareProfile, ProfileByExactId) {
  EXPECT_EQ(MouseHardwareProfile::profile(QString("mmo-12-button")), MouseHardwareProfile::mmo12Button());
  // A profile without mappings is still a successful lookup, not a miss.
  EXPECT_EQ(MouseHardwareProfile::profile(QString("apple-magic-mouse"))->defaultMappings.size(), 0u);
  // Ids match in full and with exact case, so neither other capitals nor a leading part of an id
  // finds a profile.
  for (const char* id : {"MMO-12-button", "generic", ""})
    EXPECT_FALSE(MouseHardwareProfile::profile(QString(id))) << id;
  EXPECT_FALSE(MouseHardwareProfile::profile(std::nullopt));
}

// The cases fix which hint wins. Vendor 0x05AC beats a name that leads to another profile under
// vendor 0x046D. A vendor alone often does not settle it: 0x1532, 0x046D and 0x1038 each lead to
// different profiles depending on the name, and some names decide under the unrelated vendor
// 0x1234. One name merely has the letters "mmo" inside a longer word and still expects the
// 12-button profile.
TEST(MouseHardwareProfile, SuggestedProfileByVendorAndName) {
  struct Case {
    const char* name;
    int64_t vendor;
    const char* profile;
  } cases[] = {
      {"Magic Trackpad", 0x05AC, "apple-magic-mouse"},
      {"MX Master 3S", 0x05AC, "apple-magic-mouse"},
      {"Some Magic Mouse clone", 0x1234, "apple-magic-mouse"},
      {"MX Master 3S", 0x046D, "logitech-mx-master"},
      {"MX Anywhere 3", 0x1234, "logitech-mx-master"},
      {"Razer Naga Pro", 0x1532, "mmo-12-button"},
      {"G600", 0x046D, "mmo-12-button"},
      {"Commodore Mouse", 0x1234, "mmo-12-button"},
      {"SteelSeries Aerox 9", 0x1038, "mmo-12-button"},
      {"My 12 Button Mouse", 0, "mmo-12-button"},
      {"SteelSeries Rival 3", 0x1038, "generic-8-button"},
      {"Razer Orochi", 0x1532, "generic-8-button"},
      {"Corsair Katar", 0x1B1C, "generic-8-button"},
      {"Gaming Mouse", 0x1234, "generic-8-button"},
      {"DeathAdder V2", 0x9999, "generic-8-button"},
      {"Logitech M705", 0x046D, "generic-5-button"},
      {"", 0, "generic-5-button"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MouseHardwareProfile::suggestedProfile(device(c.name, c.vendor)).id, c.profile) << c.name;
}

TEST(MouseHardwareProfile, JsonRoundTripAndStrictness) {
  for (const MouseHardwareProfile& profile : MouseHardwareProfile::allBuiltInProfiles()) {
    const auto decoded = MouseHardwareProfile::fromJson(profile.toJson());
    // Stops here on failure, because the next lines dereference the result; the decoder's own
    // message is printed.
    ASSERT_TRUE(decoded) << decoded.errorDescription().toStdString();
    EXPECT_EQ(*decoded, profile);
    // Equal profiles need equal hashes, or lookups in hashed Qt containers would miss them.
    EXPECT_EQ(qHash(*decoded), qHash(profile));
  }
  const QJsonObject good = MouseHardwareProfile::mmo12Button().toJson();
  for (const char* key : {"id", "name", "manufacturer", "summary", "iconName", "expectedButtons",
                          "isMMOKeypad", "defaultMappings", "matchingVendorIDs"}) {
    // Starts again from the full object, so exactly one key is missing per pass and a failure
    // names it.
    QJsonObject missing = good;
    missing.remove(key);
    EXPECT_FALSE(MouseHardwareProfile::fromJson(missing)) << key;
  }
  QJsonObject badVendor = good;
  // One element of the wrong type fails the whole profile; it is not dropped from the list.
  badVendor.insert("matchingVendorIDs", QJsonArray{0x1532, "Razer"});
  EXPECT_FALSE(MouseHardwareProfile::fromJson(badVendor));
  QJsonObject badMapping = good;
  // The same holds for mappings: one incomplete entry makes the profile undecodable.
  badMapping.insert("defaultMappings", QJsonArray{QJsonObject{{"id", "x"}}});
  EXPECT_FALSE(MouseHardwareProfile::fromJson(badMapping));
}
