#pragma once

#include "model/ButtonAction.h"
#include "model/ButtonEvent.h"
#include "model/DecodeResult.h"
#include "model/FunctionKeyMapping.h"
#include "model/OverrideCategory.h"
#include "model/RadialMenuItem.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <map>
#include <optional>
#include <vector>

namespace corvane {

// The overrides for one application. An absent field inherits the global
// setting of the same name; a present one, even an empty list, replaces it.
struct AppException {
  struct ParsedMapping {
    ButtonEvent event;
    ButtonAction action;
    // The dictionary key the entry is stored under, exactly (an older form included), so that
    // an edit or a delete acts on that very entry.
    QString storedKey;
    friend bool operator==(const ParsedMapping&, const ParsedMapping&) = default;
  };

  QUuid id;
  QString bundleIdentifier;
  QString appName;

  std::optional<bool> smoothScrollEnabled;
  std::optional<double> scrollDuration;
  std::optional<double> scrollSpeed;
  std::optional<double> scrollAcceleration;
  std::optional<bool> verticalInvert;
  std::optional<bool> horizontalInvert;

  std::optional<double> cursorSpeed;
  std::optional<double> cursorAcceleration;
  std::optional<bool> disableAcceleration;

  // Keyed by button-event identity ("3-click-0", or an older form). Unreadable
  // keys are kept as stored and skipped by parsedButtonMappings().
  std::optional<std::map<QString, ButtonAction>> buttonMappings;
  std::optional<std::vector<RadialMenuItem>> radialMenuItems;

  std::optional<bool> functionKeysEnabled;
  std::optional<std::vector<FunctionKeyMapping>> functionKeyMappings;

  bool hasOverrides() const { return !activeOverrideCategories().isEmpty(); }
  QSet<OverrideCategory> activeOverrideCategories() const;
  // Readable button mappings, by button number, then by the event's label
  // compared by code point (so plain triggers come before modified ones).
  std::vector<ParsedMapping> parsedButtonMappings() const;
  // Removes every function-key row with this id; an emptied list becomes
  // absent so the application falls back to the global list.
  void removeFunctionKeyMapping(const QUuid& mappingId);

  QJsonObject toJson() const;
  static DecodeResult<AppException> fromJson(const QJsonValue& value);

  friend bool operator==(const AppException&, const AppException&) = default;
};

size_t qHash(const AppException& exception, size_t seed = 0) noexcept;

}  // namespace corvane
