#pragma once

#include <QString>
#include <QTemporaryDir>

namespace corvane::test {

// A folder on a file system that can be filled up. Where the system allows it (root, or a
// mount namespace of the test's own), the folder is a small tmpfs mounted only in the test's
// namespace, so the writes meet a real "No space left on device". Elsewhere, fill() makes the
// safe-write layer fail its flush for files in the folder, as a full disk does.
class FullDiskFolder {
 public:
  FullDiskFolder();
  // Gives the test program its own mount namespace, where the system allows it. Called first
  // thing in main, so that every thread the program starts later sees the small disks too.
  static void prepareProcess();
  ~FullDiskFolder();
  FullDiskFolder(const FullDiskFolder&) = delete;
  FullDiskFolder& operator=(const FullDiskFolder&) = delete;

  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }
  // Whether the folder is a real, small file system.
  bool realDisk() const { return mounted_; }

  // Takes up every byte still free: from now on, writing a file in the folder fails. (A file
  // small enough to be held in Qt's write buffer, under 16 KiB, fails only when it is flushed.)
  void fill();
  // Frees the space again.
  void empty();

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  bool full_ = false;
};

}  // namespace corvane::test
