/*
 * Builds the values that tell where the updater stands and renders them as text for logs. Each
 * factory starts from a default, idle state and fills only the fields its kind uses. Since
 * equality compares all fields, the unused ones must keep their defaults for two equal states to
 * match.
 */
#include "diagnostics/UpdateState.h"

namespace corvane {

UpdateState UpdateState::upToDate(QString version) {
  UpdateState s;
  s.kind_ = Kind::upToDate;
  // text_ is shared: it holds a version here, a staged path for readyToInstall and a message for
  // error, so kind_ must be checked before it is read.
  s.text_ = std::move(version);
  return s;
}

UpdateState UpdateState::updateAvailable(ReleaseItem item) {
  UpdateState s;
  s.kind_ = Kind::updateAvailable;
  s.item_ = std::move(item);
  return s;
}

UpdateState UpdateState::downloading(double progress) {
  UpdateState s;
  s.kind_ = Kind::downloading;
  // Stored as given, without clamping to a range.
  s.progress_ = progress;
  return s;
}

UpdateState UpdateState::readyToInstall(QString stagedAppPath, ReleaseItem item) {
  UpdateState s;
  s.kind_ = Kind::readyToInstall;
  s.text_ = std::move(stagedAppPath);
  s.item_ = std::move(item);
  return s;
}

UpdateState UpdateState::error(QString message) {
  UpdateState s;
  s.kind_ = Kind::error;
  s.text_ = std::move(message);
  return s;
}

UpdateState UpdateState::checking() {
  UpdateState s;
  s.kind_ = Kind::checking;
  return s;
}

QString UpdateState::toString(Kind kind) {
  switch (kind) {
    case Kind::upToDate:
      return QStringLiteral("upToDate");
    case Kind::updateAvailable:
      return QStringLiteral("updateAvailable");
    case Kind::downloading:
      return QStringLiteral("downloading");
    case Kind::readyToInstall:
      return QStringLiteral("readyToInstall");
    case Kind::error:
      return QStringLiteral("error");
    case Kind::idle:
      return QStringLiteral("idle");
    case Kind::checking:
      return QStringLiteral("checking");
  }
  return QStringLiteral("idle");
}

QString UpdateState::describe() const {
  const QString name = toString(kind_);
  switch (kind_) {
    case Kind::upToDate:
    case Kind::error:
      return name + QLatin1Char('(') + text_ + QLatin1Char(')');
    case Kind::updateAvailable:
      return name + QLatin1Char('(') + item_.gitTag + QLatin1Char(')');
    case Kind::readyToInstall:
      return name + QLatin1Char('(') + text_ + QStringLiteral(", ") + item_.gitTag + QLatin1Char(')');
    case Kind::downloading:
      return name + QString::asprintf("(%.2f)", progress_);
    case Kind::idle:
    case Kind::checking:
      break;
  }
  return name;
}

}  // namespace corvane
