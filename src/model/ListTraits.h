#pragma once
// How each list setting's records are stored, defaulted and told apart.

#include "model/AppException.h"
#include "model/ButtonMapping.h"
#include "model/CustomGesture.h"
#include "model/FunctionKeyMapping.h"
#include "model/GestureRule.h"
#include "model/KeySubstitution.h"
#include "model/ListSetting.h"
#include "model/RadialMenuItem.h"

namespace corvane {

// Records whose JSON form is the same in the blob and in a profile file.
template <typename T>
struct PlainJsonListTraits {
  static constexpr bool dropsDuplicates = false;
  static constexpr bool dedupeDefaults = false;
  static QJsonValue encode(const T& row) { return row.toJson(); }
  static std::optional<T> decode(const QJsonValue& value) { return T::fromJson(value).toOptional(); }
  static QJsonValue encodeForProfile(const T& row) { return row.toJson(); }
  static DecodeResult<T> decodeFromProfile(const QJsonValue& value) { return T::fromJson(value); }
};

template <>
struct ListTraits<ButtonMapping> : PlainJsonListTraits<ButtonMapping> {
  static std::vector<ButtonMapping> defaults() { return ButtonMapping::defaults(); }
  static constexpr bool freshDefaults = false;
  static constexpr bool dropsDuplicates = true;
  // An absent or unreadable blob gives the defaults as they are.
  static constexpr bool dedupeDefaults = false;
  // The slot a mapping occupies: "B" button "_" trigger "_" modifier bits.
  static QString identity(const ButtonMapping& mapping) {
    return QStringLiteral("B%1_%2_%3")
        .arg(mapping.event.buttonNumber)
        .arg(toString(mapping.event.trigger))
        .arg(mapping.event.modifiers.rawValue());
  }
};

template <>
struct ListTraits<FunctionKeyMapping> : PlainJsonListTraits<FunctionKeyMapping> {
  static std::vector<FunctionKeyMapping> defaults() { return FunctionKeyMapping::defaults(); }
  static constexpr bool freshDefaults = false;
  static constexpr bool dropsDuplicates = true;
  static constexpr bool dedupeDefaults = true;
  // "F" function key "_" modifier bits.
  static QString identity(const FunctionKeyMapping& mapping) {
    return QStringLiteral("F%1_%2").arg(mapping.functionKey).arg(mapping.modifiers.rawValue());
  }
};

template <>
struct ListTraits<KeySubstitution> : PlainJsonListTraits<KeySubstitution> {
  // Caps Lock to Escape, with a new id at every read while nothing readable is stored.
  static std::vector<KeySubstitution> defaults() { return KeySubstitution::defaults(); }
  static constexpr bool freshDefaults = true;
};

template <>
struct ListTraits<AppException> : PlainJsonListTraits<AppException> {
  static std::vector<AppException> defaults() { return {}; }
  static constexpr bool freshDefaults = false;
};

template <>
struct ListTraits<RadialMenuItem> : PlainJsonListTraits<RadialMenuItem> {
  static std::vector<RadialMenuItem> defaults() { return RadialMenuItem::defaults(); }
  static constexpr bool freshDefaults = false;
};

template <>
struct ListTraits<GestureRule> : PlainJsonListTraits<GestureRule> {
  // New ids at every read while nothing readable is stored.
  static std::vector<GestureRule> defaults() { return GestureRule::defaultRules(); }
  static constexpr bool freshDefaults = true;
};

template <>
struct ListTraits<CustomGesture> {
  static std::vector<CustomGesture> defaults() { return CustomGesture::defaultGestures(); }
  static constexpr bool freshDefaults = true;
  static constexpr bool dropsDuplicates = false;
  static constexpr bool dedupeDefaults = false;
  static QJsonValue encode(const CustomGesture& row) { return row.toJson(); }
  static std::optional<CustomGesture> decode(const QJsonValue& value) {
    return CustomGesture::fromJson(value).toOptional();
  }
  // A profile file writes dates as text.
  static QJsonValue encodeForProfile(const CustomGesture& row) {
    return row.toJson(CustomGesture::DateForm::iso8601);
  }
  static DecodeResult<CustomGesture> decodeFromProfile(const QJsonValue& value) {
    return CustomGesture::fromJson(value, CustomGesture::DateForm::iso8601);
  }
  // The recogniser learns every assigned list, changed or not.
  static void assigned(SettingsStore& store, const std::vector<CustomGesture>& list);
};

}  // namespace corvane
