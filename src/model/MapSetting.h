#pragma once

#include "model/Setting.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <optional>

namespace corvane {

bool allFinite(const QJsonValue& value);

// A map of records held decoded in memory and written as one JSON object under
// its key. Observers are told only when the map really changes.
template <typename V>
class MapSetting : public SettingBase {
 public:
  using Map = QMap<QString, V>;

  MapSetting(SettingsStore* store, SettingKey key) : SettingBase(store, key) {}
  Map operator()() const {
    noteRead();
    return value_;
  }
  // The entry under `id` without copying the map.
  std::optional<V> entry(const QString& id) const {
    noteRead();
    auto it = value_.constFind(id);
    if (it == value_.constEnd()) return std::nullopt;
    return *it;
  }
  void set(const Map& map);
  void load();
  // The JSON bytes of the map, or nothing when it holds a number JSON cannot carry.
  std::optional<QByteArray> encoded() const;

  // The map decoded from JSON bytes, or nothing when any entry fails.
  static std::optional<Map> decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    Map map;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
      auto entry = V::fromJson(it.value());
      if (!entry) return std::nullopt;
      map.insert(it.key(), std::move(entry).value());
    }
    return map;
  }

 private:
  void writeThrough();

  Map value_;
  // Stored bytes that did not decode at load; kept under a backup key before the
  // first write replaces them.
  std::optional<QByteArray> unreadable_;
};

}  // namespace corvane
