#pragma once
// The field types the settings table expands to. Each one holds its value,
// knows its key, and routes reads and assignments through its store so that
// every setting follows the same rules of observation, change test,
// write-through and change handler.

#include "model/SettingKey.h"

#include <QString>

#include <atomic>
#include <bitset>
#include <cmath>

namespace corvane {

class SettingsStore;
class UserDefaults;

// Collects the settings read on this thread while it is installed, so that a
// view can watch exactly what it read. Scopes nest.
class SettingsReadTracker {
 public:
  SettingsReadTracker() : outer_(current) { current = this; }
  ~SettingsReadTracker() { current = outer_; }
  SettingsReadTracker(const SettingsReadTracker&) = delete;
  SettingsReadTracker& operator=(const SettingsReadTracker&) = delete;

  bool contains(SettingKey key) const { return read_.test(static_cast<size_t>(key)); }
  const std::bitset<kSettingCount>& keys() const { return read_; }

  static void note(SettingKey key) {
    if (SettingsReadTracker* tracker = current) tracker->read_.set(static_cast<size_t>(key));
  }

 private:
  static inline thread_local SettingsReadTracker* current = nullptr;
  SettingsReadTracker* outer_;
  std::bitset<kSettingCount> read_;
};

class SettingBase {
 public:
  SettingKey key() const { return key_; }
  const QString& name() const { return settingName(key_); }

 protected:
  SettingBase(SettingsStore* store, SettingKey key) : store_(store), key_(key) {}
  SettingBase(const SettingBase&) = delete;
  SettingBase& operator=(const SettingBase&) = delete;
  void noteRead() const { SettingsReadTracker::note(key_); }
  // The assignment protocol: will-change (when changed), store, write, handler, did-change.
  template <typename Store, typename Write>
  void assign(bool changed, Store&& store, Write&& write);
  UserDefaults& defaults() const;
  void runHandler();
  // Keeps stored bytes that do not decode under key + "Backup", with a warning.
  void backUpUnreadable(const QString& key, const QByteArray& bytes);

  SettingsStore* store_;
  SettingKey key_;
};

// Boolean and Double settings are atomics: a few are read off the main thread
// (the smoother's frame step, the analytics snapshot) and must be seen whole.
template <typename T>
class AtomicSetting : public SettingBase {
 public:
  AtomicSetting(SettingsStore* store, SettingKey key, T defaultValue)
      : SettingBase(store, key), default_(defaultValue), value_(defaultValue) {}
  T operator()() const {
    noteRead();
    return value_.load(std::memory_order_relaxed);
  }
  T defaultValue() const { return default_; }
  void set(T value);
  void load();

 private:
  T default_;
  std::atomic<T> value_;
};

using BoolSetting = AtomicSetting<bool>;
using DoubleSetting = AtomicSetting<double>;

class TextSetting : public SettingBase {
 public:
  TextSetting(SettingsStore* store, SettingKey key, QString defaultValue)
      : SettingBase(store, key), default_(defaultValue), value_(std::move(defaultValue)) {}
  QString operator()() const {
    noteRead();
    return value_;
  }
  const QString& defaultValue() const { return default_; }
  void set(const QString& value);
  void load();

 private:
  QString default_;
  QString value_;
};

// An enumeration persisted as its raw text (toString / fromString of its type). Readable from
// any thread, as the input thread reads a few.
template <typename T>
class EnumSetting : public SettingBase {
 public:
  EnumSetting(SettingsStore* store, SettingKey key, T defaultValue)
      : SettingBase(store, key), default_(defaultValue), value_(defaultValue) {}
  T operator()() const {
    noteRead();
    return value_.load(std::memory_order_relaxed);
  }
  T defaultValue() const { return default_; }
  void set(T value);
  void load();

 private:
  T default_;
  std::atomic<T> value_;
};

// Navigation state: observable, never persisted; an unchanged assignment does
// nothing but run the handler.
template <typename T>
class NavSetting : public SettingBase {
 public:
  NavSetting(SettingsStore* store, SettingKey key, T defaultValue)
      : SettingBase(store, key), default_(defaultValue), value_(defaultValue) {}
  T operator()() const {
    noteRead();
    return value_;
  }
  T defaultValue() const { return default_; }
  void set(T value);

 private:
  T default_;
  T value_;
};

}  // namespace corvane
