/*
 * Builds the default slices of the radial menu and converts slices to and from JSON. The defaults
 * come from a small table of labels, image names and system actions, each row gaining a fresh id.
 * Reading checks the slice's own fields first and only then decodes the nested action, so either
 * stage can end it with an error.
 */
#include "model/RadialMenuItem.h"

#include "model/JsonCoding.h"

namespace corvane {

const std::vector<RadialMenuItem>& RadialMenuItem::defaults() {
  // The lambda runs on the first call only, so later calls return the same list with the same ids,
  // and the reference stays valid until the program's statics are destroyed.
  static const std::vector<RadialMenuItem> items = [] {
    struct Row {
      const char* label;
      const char* image;
      SystemAction action;
    };
    const Row rows[] = {
        {"Overview", "rectangle.3.group", SystemAction::missionControl},
        {"App Windows", "squares.below.rectangle", SystemAction::appExpose},
        {"Desktop", "menubar.dock.rectangle", SystemAction::showDesktop},
        {"Copy", "doc.on.doc", SystemAction::copy},
        {"Paste", "doc.on.clipboard", SystemAction::paste},
        {"Play/Pause", "playpause.fill", SystemAction::playPause},
        {"Drop Shelf", "tray.and.arrow.down.fill", SystemAction::toggleDropShelf},
        {"Mute", "speaker.slash.fill", SystemAction::mute},
    };
    std::vector<RadialMenuItem> list;
    for (const Row& row : rows) {
      list.push_back(RadialMenuItem{QUuid::createUuid(), QString::fromUtf8(row.label),
                                    QString::fromLatin1(row.image), ButtonAction::systemAction(row.action),
                                    std::nullopt});
    }
    return list;
  }();
  return items;
}

QJsonObject RadialMenuItem::toJson() const {
  QJsonObject object{
      {"id", json::uuidText(id)},
      {"label", label},
      {"systemImage", systemImage},
      {"action", action.toJson()},
  };
  // The key is written only when a colour is set, so an absent colour stays distinct from an empty
  // text.
  if (colorHex) object.insert("colorHex", *colorHex);
  return object;
}

DecodeResult<RadialMenuItem> RadialMenuItem::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"radial menu item");
  if (!object) return object.error();
  auto id = json::uuid(*object, u"id");
  auto label = json::string(*object, u"label");
  auto image = json::string(*object, u"systemImage");
  auto actionValue = json::required(*object, u"action");
  auto color = json::optionalField(*object, u"colorHex", json::asString);
  if (auto error = json::firstError(id, label, image, actionValue, color)) return *error;
  // The action is decoded after the check above because actionValue may hold an error until then.
  // A failure inside it is passed on together with the field name action.
  auto action = ButtonAction::fromJson(*actionValue);
  if (!action) return json::within(u"action", action.error());
  return RadialMenuItem{*id, *label, *image, *action, *color};
}

size_t qHash(const RadialMenuItem& item, size_t seed) noexcept {
  // Absent and empty colours compare unequal, so presence is hashed beside the text.
  return qHashMulti(seed, item.id, item.label, item.systemImage, item.action, item.colorHex.has_value(),
                    item.colorHex.value_or(QString()));
}

}  // namespace corvane
