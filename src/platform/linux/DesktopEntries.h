#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// An installed application's desktop entry.
struct DesktopEntry {
  QString id;    // desktop-file id without ".desktop": the bundle identifier
  QString path;  // the .desktop file
  QString name;
  QString exec;     // the Exec line as written
  QString program;  // file name of the program Exec starts (after "env" and its assignments)
  QString icon;
  bool noDisplay = false;
};

// The desktop entries found under the applications folders (earlier folders
// win, as in the XDG lookup order).
class DesktopEntries {
 public:
  static DesktopEntries load(const QStringList& applicationDirs);
  static DesktopEntries loadDefault();  // QStandardPaths::ApplicationsLocation
  static std::optional<DesktopEntry> parse(const QString& path, const QString& id);
  // The argument vector of an Exec line with its field codes removed; empty when malformed.
  static QStringList commandLine(const QString& exec);

  std::optional<DesktopEntry> byId(const QString& id) const;
  std::optional<DesktopEntry> byProgram(const QString& programFileName) const;
  int size() const { return int(byId_.size()); }

 private:
  QHash<QString, DesktopEntry> byId_;
  QHash<QString, QString> idByProgram_;
};

}  // namespace corvane
