/*
 * Small helpers for paths, waiting, copying and printing, which keep no state between calls.
 */
#include "app/DeveloperModeSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace corvane::DeveloperModeSupport {

QString filePath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString websiteFolder(const QString& outputFolder) {
  // Made absolute and cleaned first, so a relative folder has a parent too: "/home/u/out" gives
  // "/home/u/website/public/screenshots".
  const QString parent = QFileInfo(QDir::cleanPath(QDir(outputFolder).absolutePath())).path();
  return filePath(parent, QString::fromLatin1(kWebsiteScreenshotPath));
}

void waitRunningEventLoop(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

bool replaceWithCopy(const QString& source, const QString& destination) {
  // QFile::copy refuses to overwrite, so an existing destination has to go first.
  QFile::remove(destination);
  return QFile::copy(source, destination) && QFileInfo::exists(destination);
}

void printLine(const QString& line) {
  QTextStream out(stdout);
  out << line << Qt::endl;
}

}  // namespace corvane::DeveloperModeSupport
