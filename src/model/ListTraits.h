#pragma once
// How each list setting's records are stored, defaulted and told apart.

#include "model/ButtonMapping.h"
#include "model/ListSetting.h"

namespace corvane {

// Records whose JSON form is the same in the blob and in a profile file.
template <typename T>
struct PlainJsonListTraits {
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

}  // namespace corvane
