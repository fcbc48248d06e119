#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

// Reads a whole file that comes from outside the program's control. Only a regular file is read,
// its size is checked before anything is read, and never more than the limit plus one byte is
// read, so that a huge file, a device or a named pipe can neither exhaust memory nor hang the
// caller. Any thread.
namespace BoundedFile {

enum class Links { follow, refuse };

struct Result {
  enum class Failure { none, openFailed, notRegularFile, tooLarge, readFailed };
  Failure failure = Failure::none;
  int error = 0;  // errno for openFailed and readFailed
  QByteArray data;

  bool ok() const { return failure == Failure::none; }
};

// `Links::refuse` for files the program itself keeps: a link planted in their place is not
// followed.
Result read(const QString& path, qint64 limit, Links links = Links::follow);

}  // namespace BoundedFile
}  // namespace corvane
