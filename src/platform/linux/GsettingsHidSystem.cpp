/*
 * Reads and sets the desktop's mouse acceleration profile by running a command-line tool and
 * judging its exit code and output. Both public methods go through runTool(), which blocks the
 * caller until the tool ends or times out.
 */
#include "platform/linux/GsettingsHidSystem.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace corvane {

namespace {
const QString kSchema = QStringLiteral("org.gnome.desktop.peripherals.mouse");
const QString kKey = QStringLiteral("accel-profile");
constexpr int kToolTimeoutMs = 3000;
}  // namespace

GsettingsHidSystem::GsettingsHidSystem(QString program) : program_(std::move(program)) {}

std::optional<std::pair<int, QByteArray>> GsettingsHidSystem::runTool(const QStringList& arguments) const {
  const QString path = QFileInfo(program_).isAbsolute() ? program_ : QStandardPaths::findExecutable(program_);
  if (path.isEmpty()) return std::nullopt;
  QProcess process;
  process.start(path, arguments);
  // This also covers a tool that failed to start or crashed. A hung one is killed and given 500 ms
  // to be reaped, so a call waits about 3.5 seconds at most.
  if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished(500);
    return std::nullopt;
  }
  return std::make_pair(process.exitCode(), process.readAllStandardOutput());
}

bool GsettingsHidSystem::isAccelerationSettable() const {
  // The first answer is kept for this object's lifetime, a failed run counting as false, so later
  // calls start no process for it.
  if (!settable_) {
    auto result = runTool({QStringLiteral("writable"), kSchema, kKey});
    settable_ = result && result->first == 0 && result->second.trimmed() == "true";
  }
  return *settable_;
}

bool GsettingsHidSystem::setPointerAcceleration(int64_t value) {
  if (!isAccelerationSettable()) return false;
  const QString profile = value == -1 ? QStringLiteral("flat") : QStringLiteral("adaptive");
  auto result = runTool({QStringLiteral("set"), kSchema, kKey, profile});
  return result && result->first == 0;
}

}  // namespace corvane
