#pragma once

#include "model/Setting.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace corvane {

// The encoded bytes of a list setting, itself a setting: observable, assignable
// and written through under its own key. Absent removes the key.
class BlobSetting : public SettingBase {
 public:
  BlobSetting(SettingsStore* store, SettingKey key) : SettingBase(store, key) {}
  const std::optional<QByteArray>& operator()() const {
    noteRead();
    return value_;
  }
  void set(const std::optional<QByteArray>& value);
  void load();
  // Whether stored bytes decode as their list; bytes that do not are backed up
  // under the key followed by "Backup" before an assignment replaces them.
  void setReadableCheck(std::function<bool(const QByteArray&)> check) { readable_ = std::move(check); }
  // Bumped by every assignment, so readers can tell whether what they decoded is current.
  uint64_t generation() const { return generation_; }
  // Called after the bytes changed (assigned or loaded), before any observer is told.
  void setOnStored(std::function<void()> stored) { stored_ = std::move(stored); }

 private:
  std::optional<QByteArray> value_;
  uint64_t generation_ = 0;
  std::function<bool(const QByteArray&)> readable_;
  std::function<void()> stored_;
};

}  // namespace corvane
