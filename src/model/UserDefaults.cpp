/*
 * Keeps settings as typed values in memory and saves changes to a JSON file through a
 * SettingsFileWriter. Reads are served from memory. A change updates the values, marks its key as
 * pending and schedules a save, and handOff later passes the pending keys to the writer, spaced by
 * a minimum interval. Results come back through collectWriteResult, which records a failure, tells
 * the observers and schedules a retry. A store without a path stays in memory, and one without a
 * scheduler saves at each change.
 */
#include "model/UserDefaults.h"

#include "model/DiagnosticLogger.h"
#include "model/SettingsFileWriter.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QStandardPaths>

#include <bit>
#include <cmath>

namespace corvane {

namespace {

QString category() {
  return QStringLiteral("Settings");
}

}  // namespace

UserDefaults::UserDefaults() = default;

// Loading comes last because it creates the writer, whose observer posts its calls to context_.
UserDefaults::UserDefaults(const QString& filePath, MainScheduler* scheduler, double coalesceSeconds)
    : filePath_(filePath),
      scheduler_(scheduler),
      coalesceSeconds_(coalesceSeconds),
      context_(std::make_unique<QObject>()) {
  load();
}

// The flush blocks until the writer is done, so changes still waiting for a timer are handed over
// before the store goes.
UserDefaults::~UserDefaults() {
  flush();
  // The writer goes before the rest, while the values it may still read are alive.
  writer_.reset();
}

QString UserDefaults::standardFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/defaults.json");
}

namespace {
// Read once, when standard() is first called, so useScratchStandard has to run before that to have
// an effect.
bool scratchStandard = false;
}  // namespace

void UserDefaults::useScratchStandard() {
  scratchStandard = true;
}

// The copy has no file path, so its changes stay in memory and the source file is left untouched.
// A file that is missing or holds no JSON object gives an empty store, and entries that cannot be
// decoded are left out.
std::unique_ptr<UserDefaults> UserDefaults::scratchCopyOf(const QString& filePath) {
  auto copy = std::make_unique<UserDefaults>();
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) return copy;
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  for (auto it = root.begin(); it != root.end(); ++it)
    if (auto value = decode(it.value())) copy->values_.insert(it.key(), *value);
  return copy;
}

// Chosen once, on the first call: an empty store in memory for the test environment, a scratch
// copy if one was requested, or else the real file.
UserDefaults& UserDefaults::standard() {
  // Destroyed at exit, which flushes what quitting did not.
  static const std::unique_ptr<UserDefaults> defaults = [] {
    if (qEnvironmentVariableIntValue("CORVANE_TEST_ENVIRONMENT") == 1)
      return std::make_unique<UserDefaults>();
    if (scratchStandard) return scratchCopyOf(standardFilePath());
    auto file = std::make_unique<UserDefaults>(standardFilePath(), &Platform::current().mainScheduler());
    if (auto* app = QCoreApplication::instance()) {
      UserDefaults* raw = file.get();
      // The store's context is the receiver, so Qt drops the connection when the store is
      // destroyed and the raw pointer is not used after that.
      QObject::connect(app, &QCoreApplication::aboutToQuit, raw->context_.get(), [raw] { raw->flush(); });
    }
    return file;
  }();
  return *defaults;
}

std::optional<UserDefaults::Value> UserDefaults::object(const QString& key) const {
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return *it;
}

// Numbers and flags are converted to text: 0.5 gives "0.5", true gives "1" and false "0". A value
// of another type, such as bytes, gives nothing, as a missing key does.
std::optional<QString> UserDefaults::string(const QString& key) const {
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  if (const auto* text = std::get_if<QString>(&*it)) return *text;
  if (const auto* number = std::get_if<double>(&*it))
    return QString::number(*number, 'g', QLocale::FloatingPointShortest);
  if (const auto* integer = std::get_if<qint64>(&*it)) return QString::number(*integer);
  if (const auto* flag = std::get_if<bool>(&*it)) return *flag ? QStringLiteral("1") : QStringLiteral("0");
  return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  if (const auto* bytes = std::get_if<QByteArray>(&*it)) return *bytes;
  return std::nullopt;
}

// A key whose stored value could not be decoded counts as present here, although object() returns
// nothing for it.
bool UserDefaults::contains(const QString& key) const {
  return values_.contains(key) || unreadable_.contains(key);
}

QStringList UserDefaults::keys() const {
  QStringList result = values_.keys();
  for (const QString& key : unreadable_.keys())
    if (!values_.contains(key)) result.append(key);
  result.sort();
  return result;
}

namespace {

// Doubles compare by their bits, so that -0.0 replaces 0.0 and a stored NaN is not written again.
bool sameValue(const UserDefaults::Value& a, const UserDefaults::Value& b) {
  if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b))
    return std::bit_cast<quint64>(std::get<double>(a)) == std::bit_cast<quint64>(std::get<double>(b));
  return a == b;
}

}  // namespace

void UserDefaults::set(const QString& key, const Value& value) {
  // An assignment that changes nothing is still a write-through, but saves nothing: watchers
  // re-assert their flags every few seconds.
  if (const auto it = values_.constFind(key); it != values_.cend() && sameValue(*it, value)) {
    if (writeObserver_) writeObserver_(key);
    return;
  }
  values_.insert(key, value);
  // The new value replaces an entry that could not be decoded, so a key is not held in both maps.
  unreadable_.remove(key);
  changed(key);
}

void UserDefaults::setData(const QString& key, const std::optional<QByteArray>& value) {
  if (value)
    set(key, *value);
  else
    remove(key);
}

void UserDefaults::remove(const QString& key) {
  // Removing an absent key neither calls the write observer nor causes a save.
  if (!contains(key)) return;
  values_.remove(key);
  unreadable_.remove(key);
  changed(key);
}

// The observer is told first, even for a store in memory. Without a scheduler the change is
// written at once. During the throttle interval the key just stays pending, and the timer set by
// handOff picks it up.
void UserDefaults::changed(const QString& key) {
  if (writeObserver_) writeObserver_(key);
  if (filePath_.isEmpty()) return;
  pending_.insert(key);
  if (!scheduler_) {
    flush();
    return;
  }
  if (throttled_) return;
  scheduleSave(coalesceSeconds_);
}

void UserDefaults::scheduleSave(double seconds) {
  // One timer serves a whole burst. With a delay of 2 seconds, changes at 0, 0.5 and 1 second go
  // out together at 2.
  if (saveScheduled_ || !scheduler_) return;
  saveScheduled_ = true;
  scheduler_->postAfter(
      seconds,
      [this] {
        // Cleared before the hand-off, so that a later change can set a new timer.
        saveScheduled_ = false;
        handOff();
      },
      context_.get());
}

void UserDefaults::handOff() {
  if (!writer_) return;
  if (pending_.isEmpty()) {
    // Nothing new, but a failed write is tried again.
    if (!saveFailure_.isEmpty()) writer_->handOff({});
    return;
  }
  SettingsFileWriter::Changes changes;
  changes.reserve(pending_.size());
  for (const QString& key : std::as_const(pending_)) {
    const auto it = values_.constFind(key);
    // A key that is no longer in values_ was removed, and goes as an empty Change. The current
    // value is read here, so several changes to one key are sent as the last one.
    changes.insert(key, it == values_.constEnd() ? SettingsFileWriter::Change() : SettingsFileWriter::Change(*it));
  }
  pending_.clear();
  writer_->handOff(std::move(changes));
  if (!scheduler_) return;
  // Changes that keep coming wait for the interval to pass, then go as one.
  throttled_ = true;
  scheduler_->postAfter(
      kMinWriteInterval,
      [this] {
        throttled_ = false;
        // If changes gathered during the interval they go now, and that hand-off starts the next
        // interval. If a save is already scheduled, it will take them instead.
        if (!pending_.isEmpty() && !saveScheduled_) handOff();
      },
      context_.get());
}

void UserDefaults::load() {
  SafeFile::removeStaleTemporaries(filePath_);
  QJsonObject root;
  QByteArray bytes;
  // The writer starts from what the file holds, so that it writes only once something changed.
  const auto startWriter = qScopeGuard([&] {
    // The guard runs on each return below and reads root and bytes as they stand then: both empty
    // for a missing file, both filled after a good load. They are declared before it because it
    // refers to them.
    writer_ = std::make_unique<SettingsFileWriter>(filePath_, root, bytes);
    // Each finished write is looked at on the main thread.
    QObject* context = context_.get();
    // The queued call moves the work to the thread context_ lives in, and Qt discards it if the
    // context is destroyed first.
    writer_->setWrittenObserver([this, context] {
      QMetaObject::invokeMethod(context, [this] { collectWriteResult(); }, Qt::QueuedConnection);
    });
  });
  QFile file(filePath_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    DiagnosticLogger::shared().logWarning(category(), QStringLiteral("Could not read the settings file"),
                                          file.errorString());
    return;
  }
  bytes = file.readAll();
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  file.close();
  if (!document.isObject()) {
    // The content is about to be moved aside, so the writer must not take these bytes for what the
    // file holds.
    bytes.clear();
    // Keep the unreadable file beside the new one rather than overwrite it on the next save.
    const QString aside = keepUnreadable();
    if (!aside.isEmpty()) recoveredFile_ = aside;
    DiagnosticLogger::shared().logWarning(category(), QStringLiteral("The settings file could not be read"),
                                          QStringLiteral("Kept as %1: %2").arg(aside, error.errorString()));
    return;
  }
  root = document.object();
  values_.reserve(root.size());
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (auto value = decode(it.value()))
      values_.insert(it.key(), *value);
    else
      unreadable_.insert(it.key(), it.value());
  }
}

QString UserDefaults::keepUnreadable() {
  // Each broken file under a name of its own, dated, so that a second one never replaces the first.
  const QFileInfo file(filePath_);
  const QString prefix = file.fileName() + QStringLiteral(".unreadable-");
  QDateTime stamp = QDateTime::currentDateTimeUtc();
  QString aside;
  do {
    aside = file.dir().filePath(prefix + stamp.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    // If the name is taken, the stamp moves on by a millisecond: after one ending in -120, the
    // next tried ends in -121. The separate link test is needed because exists() is false for a
    // link whose target is missing.
    stamp = stamp.addMSecs(1);
  } while (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink());
  // An empty result means the rename failed and the file is still in its old place.
  if (!QFile::rename(filePath_, aside)) return {};
  // The newest few are enough; the names sort by their dates.
  QStringList kept = file.dir().entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden, QDir::Name);
  while (kept.size() > kMaxKeptUnreadable) QFile::remove(file.dir().filePath(kept.takeFirst()));
  return aside;
}

// Hands over what is pending without regard to the throttle, then blocks until the writer is done
// and takes in the result. waitUntilWritten below skips the first step, so keys still pending stay
// so.
void UserDefaults::flush() {
  if (!writer_) return;
  handOff();
  writer_->waitUntilWritten();
  collectWriteResult();
}

void UserDefaults::waitUntilWritten() {
  if (!writer_) return;
  writer_->waitUntilWritten();
  collectWriteResult();
}

// A first failure is logged and a repeated one is not, but each schedules a retry. The first
// success afterwards logs the recovery and clears the failure.
void UserDefaults::collectWriteResult() {
  if (!writer_) return;
  const std::optional<QString> failure = writer_->lastFailure();
  if (!failure) {
    if (!saveFailure_.isEmpty())
      DiagnosticLogger::shared().logInfo(category(), QStringLiteral("The settings file was written again"));
    setSaveFailure({});
    return;
  }
  // The writer keeps the changes; a retry a little later writes them. Told once per failure.
  if (saveFailure_.isEmpty())
    DiagnosticLogger::shared().logWarning(category(), QStringLiteral("Could not write the settings file"),
                                          *failure);
  setSaveFailure(*failure);
  scheduleSave(kRetrySeconds);
}

void UserDefaults::setSaveFailure(const QString& failure) {
  if (failure == saveFailure_) return;
  saveFailure_ = failure;
  // The loop runs over a copy, so an observer may register another one while being called.
  const auto observers = saveFailureObservers_;
  for (const auto& [context, observer] : observers)
    if (context) observer();
}

// Entries whose context is gone are dropped here. The new observer hears of the next change of the
// failure text, not of a failure already recorded.
void UserDefaults::addSaveFailureObserver(QObject* context, std::function<void()> observer) {
  std::erase_if(saveFailureObservers_, [](const auto& entry) { return entry.first.isNull(); });
  saveFailureObservers_.emplace_back(context, std::move(observer));
}

}  // namespace corvane
