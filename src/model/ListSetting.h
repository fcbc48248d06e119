#pragma once

#include "model/BlobSetting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// Whether a JSON value holds only numbers JSON text can carry.
bool allFinite(const QJsonValue& value);
void warnUnencodable(const QString& key);

// What a list setting needs to know about its element type; specialised per
// record in ListTraits.h:
//   static std::vector<T> defaults();          the list when nothing readable is stored
//   static constexpr bool freshDefaults;       defaults are built anew (new ids) at every read
//   static constexpr bool dropsDuplicates;     rows with an equal identity() after the first are dropped
//   static constexpr bool dedupeDefaults;      ... also from the defaults of a failed decode
//   static QString identity(const T&);         (only when dropsDuplicates)
//   static QJsonValue encode(const T&);        the blob form of one row
//   static std::optional<T> decode(const QJsonValue&);
template <typename T>
struct ListTraits;

// A list of records kept as one JSON array in its blob setting. The decoded
// list is cached until the blob is next assigned, so hot readers pay no decode.
template <typename T>
class ListSetting {
 public:
  using List = std::vector<T>;
  using Traits = ListTraits<T>;

  ListSetting(SettingsStore* store, BlobSetting& blob) : store_(store), blob_(blob) {
    blob_.setReadableCheck([this](const QByteArray& bytes) { return decode(bytes).has_value(); });
  }
  ListSetting(const ListSetting&) = delete;
  ListSetting& operator=(const ListSetting&) = delete;

  List operator()() const { return *shared(); }

  // The current list without a copy; valid to hold across later assignments.
  std::shared_ptr<const List> shared() const {
    const std::optional<QByteArray>& bytes = blob_();  // registers the read of the blob
    if (cache_ && cacheGeneration_ == blob_.generation()) return cache_;
    std::shared_ptr<const List> result;
    bool cacheable = true;
    if (bytes) {
      if (std::optional<List> decoded = decode(*bytes))
        result = std::make_shared<const List>(std::move(*decoded));
    }
    if (!result) {
      List fallback = Traits::defaults();
      if constexpr (Traits::dropsDuplicates && Traits::dedupeDefaults)
        fallback = dropDuplicates(std::move(fallback));
      result = std::make_shared<const List>(std::move(fallback));
      cacheable = !Traits::freshDefaults;
    }
    if (cacheable) {
      cache_ = result;
      cacheGeneration_ = blob_.generation();
    }
    return result;
  }

  // Stores `list` (without duplicate rows where the list drops them) as the
  // blob. A list holding a number JSON cannot carry (NaN, infinity) is refused:
  // nothing is stored and a warning is logged, since the blob would not read back.
  // Returns whether the list was stored.
  bool set(List list) {
    if constexpr (Traits::dropsDuplicates) list = dropDuplicates(std::move(list));
    QJsonArray array;
    for (const T& row : list) array.append(Traits::encode(row));
    if (!allFinite(QJsonValue(array))) {
      warnUnencodable(blob_.name());
      return false;
    }
    blob_.set(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if constexpr (requires { Traits::assigned(*store_, list); }) Traits::assigned(*store_, list);
    return true;
  }

  // The list decoded from `bytes`, or nothing when any part fails.
  static std::optional<List> decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    const QJsonArray array = document.array();
    List list;
    list.reserve(array.size());
    for (const QJsonValue& value : array) {
      std::optional<T> row = Traits::decode(value);
      if (!row) return std::nullopt;
      list.push_back(std::move(*row));
    }
    if constexpr (Traits::dropsDuplicates) list = dropDuplicates(std::move(list));
    return list;
  }

  static List dropDuplicates(List list) {
    QSet<QString> seen;
    List kept;
    kept.reserve(list.size());
    for (T& row : list) {
      const QString identity = Traits::identity(row);
      if (seen.contains(identity)) continue;
      seen.insert(identity);
      kept.push_back(std::move(row));
    }
    return kept;
  }

 private:
  SettingsStore* store_;
  BlobSetting& blob_;
  mutable std::shared_ptr<const List> cache_;
  mutable uint64_t cacheGeneration_ = 0;
};

}  // namespace corvane
