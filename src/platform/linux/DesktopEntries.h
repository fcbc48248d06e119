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
  QString startupWindowClass;  // StartupWMClass: the WM_CLASS its windows carry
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
  // The entry whose windows carry this WM_CLASS: the one that declares the class, else
  // the one whose id is the class or the instance (ignoring case), else the one whose
  // id ends with ".<class>".
  std::optional<DesktopEntry> byWindowClass(const QString& windowClass, const QString& instance = {}) const;
  int size() const { return int(byId_.size()); }

 private:
  QHash<QString, DesktopEntry> byId_;
  QHash<QString, QString> idByProgram_;
  QHash<QString, QString> idByWindowClass_;  // declared classes in lower case
};

}  // namespace corvane
