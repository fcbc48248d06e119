#include "platform/linux/DevicePermissionNotifications.h"

#include <QDir>
#include <QFileSystemWatcher>

namespace corvane {

DevicePermissionNotifications::DevicePermissionNotifications(QString inputDir, QString uinputPath)
    : inputDir_(std::move(inputDir)),
      uinputPath_(std::move(uinputPath)),
      watcher_(new QFileSystemWatcher(this)) {
  rewatch();
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
    rewatch();  // a replaced node drops out of the watch
    emit accessMayHaveChanged();
  });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    rewatch();
    emit accessMayHaveChanged();
  });
}

bool DevicePermissionNotifications::isWatching() const {
  return !watcher_->files().isEmpty() || !watcher_->directories().isEmpty();
}

void DevicePermissionNotifications::rewatch() {
  QStringList wanted;
  if (QFileInfo::exists(uinputPath_)) wanted.append(uinputPath_);
  const QDir dir(inputDir_);
  if (dir.exists()) {
    if (!watcher_->directories().contains(inputDir_)) watcher_->addPath(inputDir_);
    for (const QString& name : dir.entryList({QStringLiteral("event*")}, QDir::System | QDir::Files))
      wanted.append(dir.filePath(name));
  }
  const QStringList watched = watcher_->files();
  for (const QString& path : wanted)
    if (!watched.contains(path)) watcher_->addPath(path);
}

}  // namespace corvane
