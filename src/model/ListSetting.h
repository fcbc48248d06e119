#pragma once

#include "model/BlobSetting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <concepts>
#include <memory>
#include <mutex>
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
    blob_.setReadableCheck([this](const QByteArray& bytes) {
      // Bytes this setting decoded or wrote itself are known to read back.
      return readableGeneration_ == blob_.generation() || decode(bytes).has_value();
    });
    blob_.setOnStored([this] { publish(shared()); });
    // Until the blob is loaded (the store does at once); reading it here would cache the defaults.
    publish(std::make_shared<const List>());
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
      if (std::optional<List> decoded = decode(*bytes)) {
        result = std::make_shared<const List>(std::move(*decoded));
        readableGeneration_ = blob_.generation();
      }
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

  // The current list as last stored, for readers on other threads (the input thread): no decode,
  // no allocation, and a lock held only for the pointer's copy. The main thread publishes it
  // before any observer is told.
  std::shared_ptr<const List> published() const {
    std::lock_guard lock(publishedMutex_);
    return published_;
  }

  // Stores `list` (without duplicate rows where the list drops them) as the
  // blob. A list holding a number JSON cannot carry (NaN, infinity) is refused:
  // nothing is stored and a warning is logged, since the blob would not read back.
  // Returns whether the list was stored.
  // Rows equal to those of the last assignment keep their encoded text, so an edit of one row
  // of a long list encodes that row only; the list is kept as what the new bytes decode to.
  bool set(List list) {
    if constexpr (Traits::dropsDuplicates) list = dropDuplicates(std::move(list));
    const bool reusable = rowTexts_.size() == (textsFor_ ? textsFor_->size() : 0) && textsFor_;
    std::vector<QByteArray> texts;
    texts.reserve(list.size());
    qsizetype size = 2;
    for (size_t i = 0; i < list.size(); ++i) {
      const QByteArray* known = reusable ? knownText(list[i], i) : nullptr;
      if (known) {
        texts.push_back(*known);
      } else {
        const QJsonValue row = Traits::encode(list[i]);
        if (!allFinite(row)) {
          warnUnencodable(blob_.name());
          return false;
        }
        const QByteArray wrapped = QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact);
        texts.push_back(wrapped.mid(1, wrapped.size() - 2));
      }
      size += texts.back().size() + 1;
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes += '[';
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i) bytes += ',';
      bytes += texts[i];
    }
    bytes += ']';
    auto kept = std::make_shared<const List>(std::move(list));
    // Observers told of the assignment read the list as it is, not decoded again.
    const uint64_t before = blob_.generation();
    cache_ = kept;
    cacheGeneration_ = before + 1;
    blob_.set(bytes);
    if (blob_.generation() == before) cacheGeneration_ = before;  // the same bytes: nothing changed
    readableGeneration_ = blob_.generation();
    textsFor_ = kept;
    rowTexts_ = std::move(texts);
    if constexpr (requires { Traits::assigned(*store_, *kept); }) Traits::assigned(*store_, *kept);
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
  // The text of the last assignment's row equal to `row`, looked for at its index and beside it
  // (a row inserted or removed before it).
  const QByteArray* knownText(const T& row, size_t index) const {
    if constexpr (std::equality_comparable<T>) {
      const List& last = *textsFor_;
      for (size_t at : {index, index + 1, index - 1})
        if (at < last.size() && last[at] == row) return &rowTexts_[at];
    }
    return nullptr;
  }

  SettingsStore* store_;
  BlobSetting& blob_;
  mutable std::shared_ptr<const List> cache_;
  mutable uint64_t cacheGeneration_ = 0;
  // The generation of the stored bytes known to decode (none yet: an impossible one).
  mutable uint64_t readableGeneration_ = UINT64_MAX;
  // The last assigned list and each row's encoded text.
  std::shared_ptr<const List> textsFor_;
  std::vector<QByteArray> rowTexts_;
  void publish(std::shared_ptr<const List> list) {
    std::lock_guard lock(publishedMutex_);
    published_.swap(list);  // the old list is let go outside the lock, with `list`
  }
  mutable std::mutex publishedMutex_;
  std::shared_ptr<const List> published_;  // guarded by publishedMutex_
};

}  // namespace corvane
