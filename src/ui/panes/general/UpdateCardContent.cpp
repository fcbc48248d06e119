/*
 * Turns the updater's state into plain values for the card, with no widgets involved. One switch
 * on the phase fills only the fields of that phase, and the rest keep their defaults, so the
 * caller can apply every field without looking at the phase itself.
 */
#include "ui/panes/general/UpdateCardContent.h"

#include <algorithm>
#include <cmath>

namespace corvane {

QString UpdateCardContent::percentageText(double progress) {
  // The updater keeps the fraction finite and non-negative; anything else shows as nothing done.
  const double percent = std::isfinite(progress) && progress > 0 ? std::trunc(progress * 100) : 0;
  // The cap keeps the cast to qint64 in range for huge fractions. It is no limit at 100: 1.5 gives
  // "150%".
  return QString::number(static_cast<qint64>(std::min(percent, 1e15))) + QLatin1Char('%');
}

UpdateCardContent UpdateCardContent::of(const UpdateStatus::State& state,
                                        const std::optional<QDateTime>& lastCheckedDate,
                                        const std::optional<QString>& installRefusal, const QLocale& locale) {
  using Phase = UpdateStatus::Phase;
  UpdateCardContent content;
  content.checkEnabled = state.phase != Phase::checking && state.phase != Phase::downloading;
  content.checkSpinning = state.phase == Phase::checking;
  // With no release in the state, an empty one stands in, so the cases below can read its fields
  // unchecked.
  const UpdateStatus::Release release = state.release.value_or(UpdateStatus::Release{});
  switch (state.phase) {
    case Phase::idle:
    // The view stays none during a check, so an earlier result disappears until the next phase.
    case Phase::checking:
      break;
    case Phase::upToDate:
      content.view = View::upToDate;
      content.statusText = QStringLiteral("Corvane ") + state.text + QStringLiteral(" is up to date.");
      if (lastCheckedDate)
        content.lastChecked =
            QStringLiteral("Last checked ") + locale.toString(lastCheckedDate->toLocalTime().time(), QLocale::ShortFormat);
      break;
    case Phase::updateAvailable:
      content.view = View::updateAvailable;
      content.releaseHeader = QStringLiteral("Update Available: ") + release.displayName();
      content.size = release.zipSize;
      content.highlights = release.highlights.mid(0, kMaxHighlights);
      content.refusal = installRefusal;
      break;
    case Phase::downloading:
      content.view = View::downloading;
      // std::clamp lets NaN through, hence the finite test first; the card casts this value to an
      // integer.
      content.progress = std::isfinite(state.progress) ? std::clamp(state.progress, 0.0, 1.0) : 0;
      content.percentage = percentageText(state.progress);
      break;
    case Phase::readyToInstall:
      content.view = View::readyToInstall;
      content.readyText =
          QStringLiteral("Corvane ") + release.displayVersion() + QStringLiteral(" has been downloaded and verified.");
      break;
    case Phase::error:
      content.view = View::error;
      content.statusText = state.text;
      break;
  }
  return content;
}

}  // namespace corvane
