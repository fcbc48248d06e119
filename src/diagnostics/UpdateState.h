#pragma once

#include "diagnostics/ReleaseItem.h"

#include <QString>

namespace corvane {

// Where the updater stands, as the updates sub-tab and the menu-bar header show it.
// Equality compares the case and its payloads.
class UpdateState {
 public:
  enum class Kind { upToDate, updateAvailable, downloading, readyToInstall, error, idle, checking };

  UpdateState() = default;
  static UpdateState upToDate(QString version);
  static UpdateState updateAvailable(ReleaseItem item);
  static UpdateState downloading(double progress);
  // `stagedAppPath`: the verified install folder waiting in its private staging folder.
  static UpdateState readyToInstall(QString stagedAppPath, ReleaseItem item);
  static UpdateState error(QString message);
  static UpdateState idle() { return {}; }
  static UpdateState checking();

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  // upToDate: the display version.
  const QString& version() const { return text_; }
  // error: the user-facing message.
  const QString& message() const { return text_; }
  // readyToInstall: the staged install folder.
  const QString& stagedAppPath() const { return text_; }
  // updateAvailable, readyToInstall.
  const ReleaseItem& item() const { return item_; }
  // downloading: 0 to 1.
  double progress() const { return progress_; }

  bool operator==(const UpdateState&) const = default;

  // The case name, with its payload for logs ("downloading(0.50)").
  QString describe() const;
  static QString toString(Kind kind);

 private:
  Kind kind_ = Kind::idle;
  QString text_;
  ReleaseItem item_;
  double progress_ = 0;
};

}  // namespace corvane
