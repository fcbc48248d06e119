#pragma once

#include "engine/AccessibilityHealthStatus.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace corvane {

// What the support sub-tab shows of the input access and the engine, and the addresses and
// commands it hands out: plain functions of the engine's state.
struct SupportStatus {
  enum class Action { oneClickFix, grantAccess };
  enum class Banner { desynced, breakerTripped };
  enum class EngineAction { resetAndResume, pause, start };

  struct StatusRow {
    QString icon;
    QColor color;
    QString title;
    std::optional<Action> action;
  };
  struct EngineRow {
    QColor dot;
    QString text;
    EngineAction action;
    QString buttonTitle;
    bool prominent;
  };

  // `trusted`: the access check answered yes just now.
  static StatusRow statusRow(AccessibilityHealthStatus::Kind kind, bool trusted);
  static QString actionTitle(Action action);
  // A desynced access outranks a tripped breaker; the icon and title follow the health status,
  // the breaker banner the watchdog: the two need not agree.
  static std::optional<Banner> banner(AccessibilityHealthStatus::Kind kind, bool breakerTripped);
  // The banner's text; the desynced one marks "One-Click Fix" in Markdown bold.
  static QString bannerText(Banner banner);
  static QString bannerIcon(Banner banner);
  static QColor bannerColor(Banner banner);
  static EngineRow engineRow(bool running, bool breakerTripped);

  // The web site's bug-report page: "/?topic=bug-report&v=…&os=…&sid=…#support", each value
  // percent-encoded so that none can end its field or add another.
  static QUrl bugReportUrl(const QUrl& webSite, const QString& versionText, const QString& osVersion,
                           const QString& supportId);
  // The argument vector as one line for a shell, each argument quoted where it needs it.
  static QString shellLine(const QStringList& command);
};

}  // namespace corvane
