#pragma once
// The shareable plugin document: radial slices, button mappings, scroll
// overrides and gestures for one application or for all. Data only: nothing
// in a document is ever run.

#include "model/CodablePoint.h"
#include "model/DecodeResult.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace corvane {

enum class PluginCategory { design, coding, media, productivity, gaming, hardware };

QString toString(PluginCategory category);
// The name the hub, the install sheet and the export sheet show ("Design & 3D" …).
QString displayName(PluginCategory category);
// Exact, case-sensitive.
std::optional<PluginCategory> pluginCategoryFromString(QStringView text);
// The six categories in the order the hub lists them.
const std::array<PluginCategory, 6>& allPluginCategories();

struct PluginAuthor {
  QString name;
  std::optional<QString> url;

  QJsonObject toJson() const;
  static DecodeResult<PluginAuthor> fromJson(const QJsonValue& value);
  friend bool operator==(const PluginAuthor&, const PluginAuthor&) = default;
};

// Either member may be missing; an empty object is a valid action.
struct PluginAction {
  std::optional<QString> shortcut;
  std::optional<QString> systemAction;

  QJsonObject toJson() const;
  static DecodeResult<PluginAction> fromJson(const QJsonValue& value);
  friend bool operator==(const PluginAction&, const PluginAction&) = default;
};

struct PluginRadialSlice {
  std::optional<QString> id;
  QString label;
  QString systemImage;
  std::optional<QString> shortcut;
  std::optional<QString> systemAction;
  std::optional<QString> colorHex;

  QJsonObject toJson() const;
  static DecodeResult<PluginRadialSlice> fromJson(const QJsonValue& value);
  friend bool operator==(const PluginRadialSlice&, const PluginRadialSlice&) = default;
};

struct PluginGesture {
  std::optional<QString> id;
  QString name;
  std::vector<CodablePoint> points;
  PluginAction action;

  QJsonObject toJson() const;
  static DecodeResult<PluginGesture> fromJson(const QJsonValue& value);
  friend bool operator==(const PluginGesture&, const PluginGesture&) = default;
};

// A present object with no members still counts as content.
struct PluginScrollOverrides {
  std::optional<double> speed;
  std::optional<double> duration;
  std::optional<bool> smoothScrollEnabled;
  std::optional<bool> verticalInvert;
  std::optional<bool> horizontalInvert;

  QJsonObject toJson() const;
  static DecodeResult<PluginScrollOverrides> fromJson(const QJsonValue& value);
  friend bool operator==(const PluginScrollOverrides&, const PluginScrollOverrides&) = default;

  // A document gives `duration` in seconds; the scroll settings count display frames, 60 a
  // second, in whole frames as the settings offer them. Every source of a document converts
  // through these two.
  static double framesFromSeconds(double seconds);
  // To the millisecond, which reads back as the same whole number of frames.
  static double secondsFromFrames(double frames);
};

// Absent and empty members are different values; both hold nothing.
struct PluginContents {
  std::optional<std::vector<PluginRadialSlice>> radialMenu;
  std::optional<std::map<QString, PluginAction>> buttonMappings;
  std::optional<PluginScrollOverrides> scrollOverrides;
  std::optional<std::vector<PluginGesture>> customGestures;

  QJsonObject toJson() const;
  static DecodeResult<PluginContents> fromJson(const QJsonValue& value);
  friend bool operator==(const PluginContents&, const PluginContents&) = default;

  // No slice, mapping or gesture and no scroll object: nothing a plugin could apply.
  bool holdsNothing() const;
};

struct CorvPlugin {
  QString schemaVersion = QStringLiteral("1.0");
  QString id;
  QString name;
  PluginAuthor author;
  QString version = QStringLiteral("1.0.0");
  QString targetBundleId = QStringLiteral("*");
  QString targetAppName = QStringLiteral("Global (All Apps)");
  PluginCategory category = PluginCategory::productivity;
  QString description;
  QString icon = QStringLiteral("sparkles");
  std::optional<QString> minAppVersion;
  PluginContents contents;
  std::optional<QString> downloadUrl;
  std::optional<QString> file;
  std::optional<QString> deepLinkUrl;

  // "*" or "global" in any case: the plugin changes the global settings.
  bool isGlobal() const;

  QJsonObject toJson() const;
  // Pretty-printed with sorted keys, as installed files and exports are written.
  QByteArray encoded() const;
  static DecodeResult<CorvPlugin> fromJson(const QJsonValue& value);
  static DecodeResult<CorvPlugin> decode(const QByteArray& bytes);
  friend bool operator==(const CorvPlugin&, const CorvPlugin&) = default;
};

size_t qHash(const CorvPlugin& plugin, size_t seed = 0) noexcept;

}  // namespace corvane
