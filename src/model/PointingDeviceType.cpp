/*
 * Maps each device type to the text that PointingDevice writes to JSON and looks up again on
 * reading, so changing a text here stops devices stored under the old one from decoding.
 */
#include "model/PointingDeviceType.h"

namespace corvane {

QString toString(PointingDeviceType type) {
  switch (type) {
    case PointingDeviceType::builtInTrackpad:
      return QStringLiteral("Built-in Trackpad");
    case PointingDeviceType::magicTrackpad:
      return QStringLiteral("Magic Trackpad");
    case PointingDeviceType::magicMouse:
      return QStringLiteral("Magic Mouse");
    case PointingDeviceType::externalMouse:
      return QStringLiteral("External Mouse");
    case PointingDeviceType::other:
      return QStringLiteral("Other Pointing Device");
  }
  return {};
}

}  // namespace corvane
