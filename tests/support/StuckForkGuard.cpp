#include "support/StuckForkGuard.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>
#include <sys/syscall.h>

#include <chrono>

namespace corvane::test {

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(100);

QByteArray readProc(pid_t pid, const char* entry) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

StuckForkGuard::StuckForkGuard(pid_t parent) : parent_(parent), thread_([this] { watch(); }) {}

StuckForkGuard::~StuckForkGuard() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
  for (const pid_t fork : unexecutedForks(parent_)) ::kill(fork, SIGKILL);
}

std::vector<pid_t> StuckForkGuard::unexecutedForks(pid_t parent) {
  std::vector<pid_t> forks;
  const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(parent)).symLinkTarget();
  if (program.isEmpty()) return forks;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const pid_t pid = entry.toInt(&number);
    if (!number || pid == parent) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const QByteArray stat = readProc(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) continue;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[1].toInt() != parent) continue;
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == program) forks.push_back(pid);
  }
  return forks;
}

bool StuckForkGuard::waitsOnLock(pid_t pid) {
  // The first field is the number of the system call the process is blocked in.
  const QByteArray call = readProc(pid, "syscall").split(' ').value(0);
  bool number = false;
  return call.toLong(&number) == SYS_futex && number;
}

void StuckForkGuard::watch() {
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, kLookEvery, [this] { return stopping_; })) {
    // A fork has one thread: a lock it waits for is one that no thread will give back.
    for (const pid_t fork : unexecutedForks(parent_))
      if (waitsOnLock(fork)) ::kill(fork, SIGKILL);
  }
}

}  // namespace corvane::test
