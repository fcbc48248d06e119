/*
 * Stores one device's settings as a JSON object and reads them back. The five switches are always
 * written, while the speed and the profile id appear only when set, so that absence survives a
 * round trip. Decoding collects the results for all seven fields, checks them together and only
 * then fills the record.
 */
#include "model/DeviceOverride.h"

#include "model/JsonCoding.h"

namespace corvane {

QJsonObject DeviceOverride::toJson() const {
  QJsonObject object{
      {"isEnabled", isEnabled},
      {"smoothScrollEnabled", smoothScrollEnabled},
      {"buttonMappingEnabled", buttonMappingEnabled},
      {"verticalInvert", verticalInvert},
      {"mmoKeypadEnabled", mmoKeypadEnabled},
  };
  if (customSpeed) object.insert("customSpeed", *customSpeed);
  if (assignedProfileId) object.insert("assignedProfileId", *assignedProfileId);
  return object;
}

DecodeResult<DeviceOverride> DeviceOverride::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"device override");
  if (!object) return object.error();
  auto enabled = json::boolean(*object, u"isEnabled");
  auto smooth = json::boolean(*object, u"smoothScrollEnabled");
  auto buttons = json::boolean(*object, u"buttonMappingEnabled");
  auto invert = json::boolean(*object, u"verticalInvert");
  auto speed = json::optionalField(*object, u"customSpeed", json::asNumber);
  auto profile = json::optionalField(*object, u"assignedProfileId", json::asString);
  auto keypad = json::boolean(*object, u"mmoKeypadEnabled");
  if (auto error = json::firstError(enabled, smooth, buttons, invert, speed, profile, keypad)) return *error;
  DeviceOverride override;
  override.isEnabled = *enabled;
  override.smoothScrollEnabled = *smooth;
  override.buttonMappingEnabled = *buttons;
  override.verticalInvert = *invert;
  // The result wraps an optional: a missing key is a success whose value is empty, and that
  // emptiness is copied here.
  override.customSpeed = *speed;
  override.assignedProfileId = *profile;
  override.mmoKeypadEnabled = *keypad;
  return override;
}

size_t qHash(const DeviceOverride& o, size_t seed) noexcept {
  // Presence is hashed beside the value, so an unset speed contributes (false, 0) and a speed of 0
  // contributes (true, 0). The same holds for an unset profile and an empty profile id.
  return qHashMulti(seed, o.isEnabled, o.smoothScrollEnabled, o.buttonMappingEnabled, o.verticalInvert,
                    o.customSpeed.has_value(), o.customSpeed.value_or(0), o.assignedProfileId.has_value(),
                    o.assignedProfileId.value_or(QString()), o.mmoKeypadEnabled);
}

}  // namespace corvane
