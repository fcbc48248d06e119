#include "support/FullDiskFolder.h"

#include "platform/SafeFile.h"

#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace corvane::test {
namespace {

constexpr const char* kFiller = ".filler";

// Once per test program: a mount namespace of the main thread's own, with nothing propagating
// back to the system, so that the small disks are seen by the test and nobody else.
bool privateMounts() {
  static const bool ready = [] {
    if (qEnvironmentVariableIntValue("CORVANE_TEST_NO_TMPFS") == 1) return false;
    if (::unshare(CLONE_NEWNS) != 0) return false;
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return ready;
}

}  // namespace

void FullDiskFolder::prepareProcess() {
  privateMounts();
}

FullDiskFolder::FullDiskFolder() {
  if (!dir_.isValid() || !privateMounts()) return;
  const QByteArray where = QFile::encodeName(dir_.path());
  mounted_ = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0;
}

FullDiskFolder::~FullDiskFolder() {
  empty();
  if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

void FullDiskFolder::fill() {
  full_ = true;
  if (!mounted_) {
    const QString folder = dir_.path() + QLatin1Char('/');
    // Where the data meets the disk: a write held in the buffer fails when it is flushed.
    SafeFile::setFaultHookForTesting([folder](SafeFile::Step step, const QString& path) {
      return step == SafeFile::Step::flush && path.startsWith(folder);
    });
    return;
  }
  const int fd = ::open(QFile::encodeName(filePath(QLatin1String(kFiller))).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Page by page, then byte by byte, until not one byte more fits.
  const std::vector<char> page(4096, 'f');
  while (::write(fd, page.data(), page.size()) > 0) {
  }
  while (::write(fd, page.data(), 1) > 0) {
  }
  ::close(fd);
}

void FullDiskFolder::empty() {
  if (!full_) return;
  full_ = false;
  if (mounted_)
    QFile::remove(filePath(QLatin1String(kFiller)));
  else
    SafeFile::setFaultHookForTesting({});
}

}  // namespace corvane::test
