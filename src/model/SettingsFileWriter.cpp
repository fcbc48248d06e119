/*
 * Keeps a JSON settings file up to date from a background thread. handOff() merges changes into
 * inbox_ and raises handedOff_; run() takes the whole inbox, updates entries_, composes the full
 * file and moves done_ up to the count it covered, which is what waitUntilWritten() waits for.
 * mutex_ guards the inbox, the counters and the outcome, while entries_ and lastWritten_ are used
 * by the writer thread without it.
 */
#include "model/SettingsFileWriter.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

namespace corvane {

namespace {

// `"key":{"type":value}`: one entry of the file's object.
QByteArray entryText(const QString& key, const QJsonValue& form) {
  // Cutting the outer braces leaves text that can be joined with other entries: `{"a":{"t":1}}`
  // has 13 bytes and gives the 11 of `"a":{"t":1}`.
  const QByteArray object = QJsonDocument(QJsonObject{{key, form}}).toJson(QJsonDocument::Compact);
  return object.mid(1, object.size() - 2);
}

// The same for a value: bytes (a long list's blob) are written as their base64 text straight, which
// needs no escaping, rather than through a JSON string.
QByteArray entryText(const QString& key, const UserDefaults::Value& value) {
  if (const auto* bytes = std::get_if<QByteArray>(&value)) {
    // The array lets the JSON writer quote and escape the key; its brackets are then cut off.
    const QByteArray name = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return name.mid(1, name.size() - 2) + ":{\"data\":\"" + bytes->toBase64() + "\"}";
  }
  return entryText(key, UserDefaults::encode(value));
}

}  // namespace

SettingsFileWriter::SettingsFileWriter(QString path, QJsonObject initial, QByteArray initialBytes, FileWrite write)
    : path_(std::move(path)), write_(write ? std::move(write) : FileWrite(&writeAtomically)) {
  lastWritten_ = std::move(initialBytes);
  // The entries' texts are made on the writer thread, off the start-up path.
  thread_ = std::thread([this, initial = std::move(initial)] {
    for (auto it = initial.constBegin(); it != initial.constEnd(); ++it)
      entries_.insert(it.key(), entryText(it.key(), it.value()));
    run();
  });
}

SettingsFileWriter::~SettingsFileWriter() {
  {
    std::lock_guard lock(mutex_);
    // run() leaves only when nothing is pending, so the join waits for an attempt at changes still
    // queued.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SettingsFileWriter::handOff(Changes changes) {
  {
    std::lock_guard lock(mutex_);
    if (inbox_.isEmpty()) {
      inbox_ = std::move(changes);
    } else {
      for (auto it = changes.begin(); it != changes.end(); ++it) inbox_.insert(it.key(), std::move(it.value()));
    }
    ++handedOff_;
  }
  wake_.notify_one();
}

bool SettingsFileWriter::waitUntilWritten() {
  std::unique_lock lock(mutex_);
  // A write that failed before is tried again.
  if (!doneOk_ && done_ >= handedOff_) {
    // Raising the count starts a round with an empty inbox, which writes because failed_ is still
    // set.
    ++handedOff_;
    wake_.notify_one();
  }
  const uint64_t target = handedOff_;
  written_.wait(lock, [&] { return done_ >= target; });
  return doneOk_;
}

std::optional<QString> SettingsFileWriter::lastFailure() const {
  std::lock_guard lock(mutex_);
  if (doneOk_) return std::nullopt;
  return failure_;
}

int SettingsFileWriter::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void SettingsFileWriter::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || done_ < handedOff_; });
    if (done_ >= handedOff_ && stopping_) return;
    const uint64_t target = handedOff_;
    const Changes changes = std::exchange(inbox_, {});
    lock.unlock();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
      if (it.value())
        entries_.insert(it.key(), entryText(it.key(), *it.value()));
      else
        entries_.remove(it.key());
    }
    const QByteArray bytes = compose();
    bool wrote = false;
    QString error;
    // After a failure the bytes are written even if a later change made them equal to lastWritten_
    // again.
    if (bytes != lastWritten_ || failed_) {
      error = write_(path_, bytes);
      failed_ = !error.isEmpty();
      wrote = !failed_;
      if (wrote) lastWritten_ = bytes;
    }
    lock.lock();
    if (wrote) ++writes_;
    // Hand-offs made during the write are not covered: with a target of 3 and handedOff_ now at 5,
    // done_ becomes 3 and another round follows.
    done_ = target;
    doneOk_ = !failed_;
    if (!failed_) failure_.clear();
    if (!error.isEmpty()) failure_ = error;
    written_.notify_all();
    if (writtenObserver_) {
      // Unlocked, so that the observer can call writes() or lastFailure(), which take the same
      // mutex.
      lock.unlock();
      writtenObserver_();
      lock.lock();
    }
  }
}

QByteArray SettingsFileWriter::compose() const {
  // Each entry adds four spaces and a two-byte separator: two entries of 10 bytes reserve 4 + 2 *
  // 16 = 36 for a text of 35.
  qsizetype size = 4;
  for (const QByteArray& entry : entries_) size += entry.size() + 6;
  QByteArray bytes;
  bytes.reserve(size);
  bytes += "{\n";
  bool first = true;
  for (const QByteArray& entry : entries_) {
    if (!first) bytes += ",\n";
    first = false;
    bytes += "    ";
    bytes += entry;
  }
  bytes += "\n}\n";
  return bytes;
}

QString SettingsFileWriter::writeAtomically(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const std::optional<QString> failure = SafeFile::write(path, bytes);
  // run() takes an empty text as success, so a failure without a text is given one.
  return failure ? (failure->isEmpty() ? QStringLiteral("The file could not be written") : *failure) : QString();
}

}  // namespace corvane
