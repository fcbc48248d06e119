#pragma once

#include "ui/UpdateStatus.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// What the Software Updates card shows for one state of the updater: which box, its texts and
// whether the check button can be pressed. Derived anew at each change; the card keeps nothing.
struct UpdateCardContent {
  enum class View { none, upToDate, updateAvailable, downloading, readyToInstall, error };

  static constexpr int kMaxHighlights = 4;

  View view = View::none;
  bool checkEnabled = true;
  bool checkSpinning = false;
  // upToDate: "Corvane v… is up to date."; error: the updater's message as it is.
  QString statusText;
  // upToDate, when a check has found releases: "Last checked " and its time of day.
  std::optional<QString> lastChecked;
  // updateAvailable: "Update Available: " and the release's name, its size, its first notes.
  QString releaseHeader;
  std::optional<QString> size;
  QStringList highlights;
  // updateAvailable: why this build cannot install it; the download is not offered then.
  std::optional<QString> refusal;
  // downloading: "25%".
  QString percentage;
  double progress = 0;
  // readyToInstall: "Corvane 27.1 has been downloaded and verified."
  QString readyText;

  static UpdateCardContent of(const UpdateStatus::State& state, const std::optional<QDateTime>& lastCheckedDate,
                              const std::optional<QString>& installRefusal, const QLocale& locale = QLocale());
  // The fraction as a whole percentage, truncated: 0.999 gives "99%".
  static QString percentageText(double progress);
};

}  // namespace corvane
