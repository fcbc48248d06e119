#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace corvane {

class MainScheduler;
class SettingsFileWriter;

// A typed, flat key-value store: the user defaults. The in-memory map is the
// truth; a file-backed instance keeps a copy in one JSON file, written
// atomically by a writer thread a few milliseconds after a change and at
// flush(). The main thread hands the writer only the keys that changed. A burst
// of changes (a dragged slider) is written at most every kMinWriteInterval.
// Main thread only.
class UserDefaults {
 public:
  using Value = std::variant<bool, double, qint64, QString, QByteArray, QDateTime, QStringList>;
  using WriteObserver = std::function<void(const QString& key)>;

  // In memory only: nothing is read or written on disk (tests, scratch runs).
  UserDefaults();
  // Backed by the JSON file at `filePath`, loaded now. With a scheduler, writes
  // to disk are coalesced for `coalesceSeconds`; without one, each change is
  // written at once.
  UserDefaults(const QString& filePath, MainScheduler* scheduler, double coalesceSeconds = 0.005);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The process-wide defaults: the file "defaults.json" in the config location,
  // flushed when the application quits. Under CORVANE_TEST_ENVIRONMENT=1 it is
  // in memory, so tests never touch the user's file.
  static UserDefaults& standard();
  static QString standardFilePath();
  // Makes standard() an in-memory copy of the user's file, so that nothing written
  // reaches it (the developer launch modes). Effective only before the first standard().
  static void useScratchStandard();
  // An in-memory copy of what the file holds; the file is only read.
  static std::unique_ptr<UserDefaults> scratchCopyOf(const QString& filePath);

  std::optional<Value> object(const QString& key) const;
  // A string, or a number as its text; anything else gives nothing.
  std::optional<QString> string(const QString& key) const;
  std::optional<QByteArray> data(const QString& key) const;
  bool contains(const QString& key) const;
  QStringList keys() const;

  void setBool(const QString& key, bool value) { set(key, value); }
  void setDouble(const QString& key, double value) { set(key, value); }
  void setInteger(const QString& key, qint64 value) { set(key, value); }
  void setString(const QString& key, const QString& value) { set(key, value); }
  void setDate(const QString& key, const QDateTime& value) { set(key, value); }
  void setStringList(const QString& key, const QStringList& value) { set(key, value); }
  // Absent data removes the key.
  void setData(const QString& key, const std::optional<QByteArray>& value);
  void set(const QString& key, const Value& value);
  void remove(const QString& key);

  // Writes pending changes to the file now and waits for it. Harmless when nothing is pending.
  // The file is replaced only by a complete copy: when writing fails (a full disk), the old file
  // stays as it was, the changes stay pending, the failure is logged once, and the write is tried
  // again later.
  void flush();
  // Waits until what was handed to the writer thread is on disk, or failed (tests).
  void waitUntilWritten();
  // The shortest time between two writes while changes keep coming.
  static constexpr double kMinWriteInterval = 0.25;
  // Why the last write of the file failed; empty once a write succeeds.
  QString saveFailure() const { return saveFailure_; }
  // How long after a failed write the next attempt comes, when nothing else changes first.
  static constexpr double kRetrySeconds = 30;
  // Told when saveFailure() changes; runs while `context` lives.
  void addSaveFailureObserver(QObject* context, std::function<void()> observer);
  QString filePath() const { return filePath_; }

  // How many unreadable settings files are kept beside the file, the newest ones.
  static constexpr int kMaxKeptUnreadable = 5;
  // Where the settings file that could not be read at load was kept (empty when it was read).
  // Cleared once the user has been told.
  QString recoveredFile() const { return recoveredFile_; }
  void clearRecoveredFile() { recoveredFile_.clear(); }

  // Told of every write and removal, in order (tests count them).
  void setWriteObserver(WriteObserver observer) { writeObserver_ = std::move(observer); }

  // The file form of one value and back; exposed for tests.
  static QJsonObject encode(const Value& value);
  static std::optional<Value> decode(const QJsonValue& json);

 private:
  void load();
  void changed(const QString& key);
  void scheduleSave(double seconds);
  // Gives the writer thread what changed since the last hand-off.
  void handOff();
  // Takes in how the writer's last write went (main thread).
  void collectWriteResult();
  void setSaveFailure(const QString& failure);
  // Moves the unreadable settings file aside; where it went, empty when it could not be moved.
  QString keepUnreadable();

  QHash<QString, Value> values_;
  QString recoveredFile_;
  // Entries of the file this build cannot read, kept so that saving loses nothing.
  QJsonObject unreadable_;
  QString filePath_;
  MainScheduler* scheduler_ = nullptr;
  double coalesceSeconds_ = 0;
  // Keys changed since the last hand-off.
  QSet<QString> pending_;
  bool saveScheduled_ = false;
  QString saveFailure_;
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> saveFailureObservers_;
  // A write was handed off less than kMinWriteInterval ago.
  bool throttled_ = false;
  std::unique_ptr<SettingsFileWriter> writer_;
  std::unique_ptr<QObject> context_;
  WriteObserver writeObserver_;
};

}  // namespace corvane
