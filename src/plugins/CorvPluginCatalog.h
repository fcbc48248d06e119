#pragma once

#include "plugins/CorvPlugin.h"

namespace corvane {

// The remote catalogue envelope. Only read: the bytes received are cached as
// they came, so there is no writer.
struct CorvPluginCatalog {
  QString version;
  std::optional<QString> lastUpdated;
  std::optional<qint64> totalPlugins;
  std::vector<CorvPlugin> plugins;

  // One undecodable plugin fails the whole catalogue.
  static DecodeResult<CorvPluginCatalog> fromJson(const QJsonValue& value);
  static DecodeResult<CorvPluginCatalog> decode(const QByteArray& bytes);
  friend bool operator==(const CorvPluginCatalog&, const CorvPluginCatalog&) = default;
};

}  // namespace corvane
