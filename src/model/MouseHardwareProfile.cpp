/*
 * Holds a fixed table of mouse profiles, suggests one for a pointing device, and converts profiles
 * to and from JSON. The table is built on first use and then shared: the named accessors, the
 * lookup by id and the suggestion all read it. The lookup returns a copy, the others references
 * into the table. A suggestion tests the device's vendor ID and words in its name in a fixed
 * order, and the first matching rule wins.
 */
#include "model/MouseHardwareProfile.h"

#include "model/JsonCoding.h"

namespace corvane {

namespace {

// suggestedProfile compares some of these with a device's vendorID; the table lists some in
// matchingVendorIDs, which the suggestion does not consult.
constexpr int64_t kApple = 0x05AC;
constexpr int64_t kLogitech = 0x046D;
constexpr int64_t kRazer = 0x1532;
constexpr int64_t kCorsair = 0x1B1C;
constexpr int64_t kSteelSeries = 0x1038;

// Plain clicks, no modifiers, enabled, not clicked through; buttons count from 0.
std::vector<ButtonMapping> clicks(std::initializer_list<std::pair<int64_t, SystemAction>> rows) {
  std::vector<ButtonMapping> mappings;
  for (const auto& [button, action] : rows) {
    // Each row gets a random id, so the same built-in mapping carries a different id in the next
    // run of the program.
    mappings.push_back(ButtonMapping{QUuid::createUuid(), ButtonEvent{button, ButtonTrigger::click, {}},
                                     ButtonAction::systemAction(action), true, false});
  }
  return mappings;
}

const std::vector<MouseHardwareProfile>& builtIns() {
  using A = SystemAction;
  // A function-local static is initialised once, even when threads race to the first call, and
  // lives until exit, so references into it stay valid. The order matters, since the accessors
  // below pick profiles by position. With buttons counted from 0, a profile expecting 8 buttons
  // covers 0 to 7; its rows map 2 to 7 and leave 0 and 1 without a mapping.
  static const std::vector<MouseHardwareProfile> profiles = {
      {"generic-5-button",
       "Generic 5-Button Mouse",
       "Universal Office / Ergonomic",
       "Standard office or ergonomic mouse with Middle Click, Back, and Forward buttons.",
       "computermouse.fill",
       5,
       false,
       clicks({{2, A::smartZoom}, {3, A::swipeBack}, {4, A::swipeForward}}),
       {}},
      {"generic-8-button",
       "Generic 8-Button Gaming Mouse",
       "Universal Gaming",
       "Multi-button gaming mouse with DPI switch and extra side thumb buttons.",
       "gamecontroller.fill",
       8,
       false,
       clicks({{2, A::smartZoom},
               {3, A::swipeBack},
               {4, A::swipeForward},
               {5, A::missionControl},
               {6, A::spaceLeft},
               {7, A::spaceRight}}),
       {}},
      {"mmo-12-button",
       "12-Button MMO Gaming Mouse",
       "Razer / Corsair / Logitech / Redragon",
       QString::fromUtf8(
           "High button-count mouse with a 12-button side thumb grid. Supports Buttons 3\u201316 and "
           "side keypad translation."),
       "circle.grid.3x3.fill",
       14,
       true,
       clicks({{2, A::smartZoom},
               {3, A::swipeBack},
               {4, A::swipeForward},
               {5, A::missionControl},
               {6, A::appExpose},
               {7, A::showDesktop},
               {8, A::spaceLeft},
               {9, A::spaceRight},
               {10, A::toggleDropShelf},
               {11, A::showRadialMenu},
               {12, A::appSwitcher},
               {13, A::playPause}}),
       {kRazer, kCorsair, kLogitech}},
      {"logitech-mx-master",
       "Logitech MX Master Series",
       "Logitech",
       "Thumb wheel, gesture thumb button, smart-shift scroll, and dual side navigation buttons.",
       "computermouse.fill",
       7,
       false,
       clicks({{2, A::smartZoom}, {3, A::swipeBack}, {4, A::swipeForward}, {5, A::showRadialMenu}}),
       {kLogitech}},
      {"apple-magic-mouse",
       "Apple Magic Mouse",
       "Apple Inc.",
       "Multi-touch surface mouse with its own momentum scrolling and gesture pass-through.",
       "computermouse",
       2,
       false,
       {},
       {kApple}},
  };
  return profiles;
}

}  // namespace

const MouseHardwareProfile& MouseHardwareProfile::generic5Button() {
  return builtIns()[0];
}
const MouseHardwareProfile& MouseHardwareProfile::generic8Button() {
  return builtIns()[1];
}
const MouseHardwareProfile& MouseHardwareProfile::mmo12Button() {
  return builtIns()[2];
}
const MouseHardwareProfile& MouseHardwareProfile::logitechMXMaster() {
  return builtIns()[3];
}
const MouseHardwareProfile& MouseHardwareProfile::appleMagicMouse() {
  return builtIns()[4];
}
const std::vector<MouseHardwareProfile>& MouseHardwareProfile::allBuiltInProfiles() {
  return builtIns();
}

// An absent id and an id outside the table both give nothing. Ids must match exactly, including
// case.
std::optional<MouseHardwareProfile> MouseHardwareProfile::profile(const std::optional<QString>& id) {
  if (!id) return std::nullopt;
  for (const MouseHardwareProfile& p : builtIns()) {
    if (p.id == *id) return p;
  }
  return std::nullopt;
}

const MouseHardwareProfile& MouseHardwareProfile::suggestedProfile(const PointingDevice& device) {
  // The name is lowered once here, so any word added to the lists below must be in lower case to
  // match.
  const QString name = device.name.toLower();
  auto containsAny = [&name](std::initializer_list<const char*> words) {
    for (const char* word : words) {
      if (name.contains(QLatin1String(word))) return true;
    }
    return false;
  };
  if (device.vendorID == kApple || containsAny({"magic mouse"})) return appleMagicMouse();
  if (containsAny({"mx master", "mx anywhere"})) return logitechMXMaster();
  // Must stay ahead of the vendor test: a device with vendor ID 0x1532 and "naga" in its name gets
  // the 12-button profile here, but the next rule would give it the 8-button one.
  if (containsAny({"naga", "scimitar", "g600", "aerox 9", "mmo", "12 button"})) return mmo12Button();
  if (device.vendorID == kSteelSeries || device.vendorID == kRazer || device.vendorID == kCorsair)
    return generic8Button();
  if (containsAny({"gaming", "deathadder", "basilisk", "viper"})) return generic8Button();
  return generic5Button();
}

QJsonObject MouseHardwareProfile::toJson() const {
  QJsonArray vendors;
  // QJsonValue takes qint64, which on 64-bit Linux is a different type from int64_t (long long
  // against long); without the cast the conversion would be ambiguous.
  for (int64_t vendor : matchingVendorIDs) vendors.append(qint64(vendor));
  return QJsonObject{
      {"id", id},
      {"name", name},
      {"manufacturer", manufacturer},
      {"summary", summary},
      {"iconName", iconName},
      {"expectedButtons", qint64(expectedButtons)},
      {"isMMOKeypad", isMMOKeypad},
      {"defaultMappings",
       json::encodeArray(defaultMappings, [](const ButtonMapping& m) { return m.toJson(); })},
      {"matchingVendorIDs", vendors},
  };
}

DecodeResult<MouseHardwareProfile> MouseHardwareProfile::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"hardware profile");
  if (!object) return object.error();
  auto id = json::string(*object, u"id");
  auto name = json::string(*object, u"name");
  auto manufacturer = json::string(*object, u"manufacturer");
  auto summary = json::string(*object, u"summary");
  auto icon = json::string(*object, u"iconName");
  auto buttons = json::integer<int64_t>(*object, u"expectedButtons");
  auto keypad = json::boolean(*object, u"isMMOKeypad");
  auto mappingList = json::array(*object, u"defaultMappings");
  auto vendorList = json::array(*object, u"matchingVendorIDs");
  // The fields are read first and checked together, so no result is dereferenced before this test
  // has passed. Only then are the rows of the two lists decoded, and an error there is passed on
  // with its list's key.
  if (auto error =
          json::firstError(id, name, manufacturer, summary, icon, buttons, keypad, mappingList, vendorList))
    return *error;
  auto mappings = json::decodeArray<ButtonMapping>(*mappingList, ButtonMapping::fromJson);
  if (!mappings) return json::within(u"defaultMappings", mappings.error());
  auto vendors = json::decodeArray<int64_t>(
      *vendorList, [](const QJsonValue& v) { return json::asInteger<int64_t>(v, u"vendor id"); });
  if (!vendors) return json::within(u"matchingVendorIDs", vendors.error());
  return MouseHardwareProfile{*id,      *name,   *manufacturer, *summary, *icon,
                              *buttons, *keypad, *mappings,     *vendors};
}

size_t qHash(const MouseHardwareProfile& p, size_t seed) noexcept {
  size_t h =
      qHashMulti(seed, p.id, p.name, p.manufacturer, p.summary, p.iconName, p.expectedButtons, p.isMMOKeypad);
  // The running hash seeds the next step, so row order counts and an empty list leaves it
  // unchanged. Mapping ids take part, so a built-in profile with mappings hashes differently from
  // one run to the next.
  for (const ButtonMapping& m : p.defaultMappings)
    h = qHashMulti(h, m.id, m.event, m.action, m.isEnabled, m.clickThrough);
  for (int64_t vendor : p.matchingVendorIDs) h = qHashMulti(h, qint64(vendor));
  return h;
}

}  // namespace corvane
