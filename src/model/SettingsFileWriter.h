#pragma once

#include "model/UserDefaults.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace corvane {

// The thread that writes the settings file. The main thread hands it only what changed (a key's
// new file form, or its removal); the writer keeps every entry's text, so a change costs the main
// thread a hand-off (values share their data) and the text of that one entry is made here. Each write is the whole file,
// committed atomically; a write that would give the same bytes as the last one is skipped, and a
// failed write keeps every change and is tried again with the next hand-off or wait.
class SettingsFileWriter {
 public:
  // What a key becomes: its new value, or nothing when removed.
  using Change = std::optional<UserDefaults::Value>;
  using Changes = QHash<QString, Change>;
  // Writes `bytes` to `path` atomically; returns an error text, empty on success.
  using FileWrite = std::function<QString(const QString& path, const QByteArray& bytes)>;

  // `initial` is what the file held when loaded, and `initialBytes` its bytes.
  SettingsFileWriter(QString path, QJsonObject initial, QByteArray initialBytes, FileWrite write = {});
  ~SettingsFileWriter();
  SettingsFileWriter(const SettingsFileWriter&) = delete;
  SettingsFileWriter& operator=(const SettingsFileWriter&) = delete;

  // Queues `changes` (later ones win) and wakes the writer. Returns at once.
  void handOff(Changes changes);
  // Returns once everything handed off so far has been written or has failed (a failed write is
  // tried once more). Whether the file now holds it all.
  bool waitUntilWritten();

  // How many times the file was written (tests).
  int writes() const;
  // Why the last write failed; nothing when it succeeded (or none was needed).
  std::optional<QString> lastFailure() const;
  // Called on the writer thread after each round of writing; set before the first hand-off.
  void setWrittenObserver(std::function<void()> observer) { writtenObserver_ = std::move(observer); }

  // The default file write: the checked, atomic save of the whole file (its folder made first).
  static QString writeAtomically(const QString& path, const QByteArray& bytes);

 private:
  void run();
  // The file's bytes from every entry's text, keys in order.
  QByteArray compose() const;

  const QString path_;
  const FileWrite write_;
  // Writer thread only (lastWritten_ is set before it starts).
  QMap<QString, QByteArray> entries_;
  QByteArray lastWritten_;
  bool failed_ = false;
  std::function<void()> writtenObserver_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  Changes inbox_;
  uint64_t handedOff_ = 0;
  uint64_t done_ = 0;
  bool doneOk_ = true;
  QString failure_;
  bool stopping_ = false;
  int writes_ = 0;
  std::thread thread_;
};

}  // namespace corvane
