/*
 * Turns the health of the input access and the state of the engine into the texts, colours and
 * button actions that the support sub-tab shows. The functions are static and keep no state, so
 * the caller asks again after each change and stores the returned action until a click. Two
 * further functions build the bug-report address and a shell command line, where quoting decides
 * whether a value arrives intact.
 */
#include "ui/panes/general/SupportStatus.h"

#include "ui/SmoothTheme.h"
#include "ui/onboarding/RepairSheetController.h"
#include "ui/panes/general/AboutCard.h"

#include <QRegularExpression>

namespace corvane {

using Kind = AccessibilityHealthStatus::Kind;

SupportStatus::StatusRow SupportStatus::statusRow(Kind kind, bool trusted) {
  StatusRow row;
  // The same words and symbols as the repair sheet; a missing access is not an alarm here.
  row.icon = RepairSheetController::icon(kind);
  row.color = kind == Kind::notGranted ? SmoothTheme::accent() : RepairSheetController::color(kind);
  row.title = RepairSheetController::title(kind);
  // These two kinds are tested first, so a tripped breaker offers the one-click fix even when
  // trusted is false. Any other kind without access offers the grant, and with access the action
  // stays empty, which hides the button.
  if (kind == Kind::desyncedGhostEntry || kind == Kind::trippedSafetyBreaker) {
    row.action = Action::oneClickFix;
  } else if (!trusted) {
    row.action = Action::grantAccess;
  }
  return row;
}

QString SupportStatus::actionTitle(Action action) {
  return action == Action::oneClickFix ? QStringLiteral("One-Click Fix") : QStringLiteral("Grant Access");
}

// With a desync and a tripped breaker together, the desync banner wins. The kind
// trippedSafetyBreaker alone gives no banner; the separate flag has to be set.
std::optional<SupportStatus::Banner> SupportStatus::banner(Kind kind, bool breakerTripped) {
  if (kind == Kind::desyncedGhostEntry) return Banner::desynced;
  if (breakerTripped) return Banner::breakerTripped;
  return std::nullopt;
}

QString SupportStatus::bannerText(Banner banner) {
  if (banner == Banner::desynced)
    return QStringLiteral("Input access desynced: the devices look accessible, but events are blocked. Click "
                          "**One-Click Fix** to check the access again and run its setup.");
  return QStringLiteral("Safety Circuit Breaker Active: Engine paused to protect mouse responsiveness. Reverted "
                        "to 100% native mouse input.");
}

QString SupportStatus::bannerIcon(Banner banner) {
  return banner == Banner::desynced ? QStringLiteral("exclamationmark.triangle.fill")
                                    : QStringLiteral("bolt.shield.fill");
}

QColor SupportStatus::bannerColor(Banner banner) {
  return banner == Banner::desynced ? SmoothTheme::red() : SmoothTheme::orange();
}

SupportStatus::EngineRow SupportStatus::engineRow(bool running, bool breakerTripped) {
  EngineRow row;
  row.dot = running ? SmoothTheme::green() : SmoothTheme::red();
  row.text = running ? QStringLiteral("Core Event Engine: Running") : QStringLiteral("Core Event Engine: Stopped");
  // The breaker decides the button before running does, while dot and text follow running alone:
  // stopped and tripped gives a red dot, "Stopped" and a prominent "Reset & Resume Engine".
  if (breakerTripped) {
    row.action = EngineAction::resetAndResume;
    row.buttonTitle = QStringLiteral("Reset & Resume Engine");
    row.prominent = true;
  } else {
    row.action = running ? EngineAction::pause : EngineAction::start;
    row.buttonTitle = running ? QStringLiteral("Pause Engine") : QStringLiteral("Start Engine");
    row.prominent = false;
  }
  return row;
}

QUrl SupportStatus::bugReportUrl(const QUrl& webSite, const QString& versionText, const QString& osVersion,
                                 const QString& supportId) {
  // Spaces and the like are encoded; "/" and brackets may stay in a query value; "&", "=", "#"
  // and "+" may not.
  auto value = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, "/()")); };
  // A version text "1.2 (5)" becomes "1.2%20(5)", and "a&b" becomes "a%26b". Only the values are
  // encoded; the separators and "#support" must stay raw to keep their meaning in the address.
  const QString path = QStringLiteral("/?topic=bug-report&v=") + value(versionText) + QStringLiteral("&os=") +
                       value(osVersion) + QStringLiteral("&sid=") + value(supportId) + QStringLiteral("#support");
  return AboutCard::linkAddress(webSite, path);
}

QString SupportStatus::shellLine(const QStringList& command) {
  // The pattern needs at least one character, so an empty argument is quoted as '' and keeps its
  // place in the line. A space, "$", "*" or "~" is outside the set and leads to quotes too.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./=:@%+,-]+$"));
  QStringList words;
  for (const QString& argument : command) {
    if (plain.match(argument).hasMatch()) {
      words << argument;
    } else {
      QString quoted = argument;
      // A single quote cannot be escaped inside single quotes in a POSIX shell, so the string is
      // closed, an escaped quote added and the string opened again: it's becomes 'it'\''s'.
      quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
      words << QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
  }
  return words.join(QLatin1Char(' '));
}

}  // namespace corvane
