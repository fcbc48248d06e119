#pragma once

#include "model/SettingsTab.h"
#include "ui/UpdateStatus.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace corvane {

class GlowDot;

class EngineStatus;
class MenuBarDivider;
class SettingsStore;
class ThemedLabel;

// The top of the menu-bar window: whether the engine is active, the version, what needs
// attention (desynced permission, tripped breaker, missing permission) and an offered update.
// It changes nothing itself: both of its buttons ask the host to open the settings tab.
class MenuBarHeaderView : public QWidget {
  Q_OBJECT
 public:
  using OpenSettings = std::function<void(std::optional<SettingsTab>)>;

  struct StatusLine {
    QString systemImage;
    QString message;
  };

  MenuBarHeaderView(SettingsStore& settings, EngineStatus& engine, UpdateStatus& updates,
                    OpenSettings onOpenSettings, QWidget* parent = nullptr);

  // The status line due, first match winning: desynced, breaker tripped, permission missing.
  static std::optional<StatusLine> statusLine(bool hasPermission, bool desynced, bool breakerTripped);
  // The update banner's label, absent when no banner is due.
  static std::optional<QString> bannerLabel(const UpdateStatus::State& state);
  // Green when the master switch is on and the tap runs, red otherwise.
  static QColor dotColor(bool isEnabled, bool isRunning);
  // "Corvane Active" only while the switch is on and the tap runs; "Corvane Stopped" when on but
  // not running; "Corvane Paused" when off.
  static QString title(bool isEnabled, bool isRunning);

  // What is shown now (tests and captures).
  QString titleText() const;
  QColor currentDotColor() const { return dot_; }
  std::optional<QString> statusMessage() const;
  std::optional<QString> bannerText() const;
  QPushButton* statusButton() const { return status_; }
  QPushButton* bannerButton() const { return banner_; }

  // Re-reads the settings, the engine and the updater and updates in place.
  void refresh();

 private:

  SettingsStore& settings_;
  EngineStatus& engine_;
  UpdateStatus& updates_;
  OpenSettings onOpenSettings_;
  GlowDot* dotView_;
  ThemedLabel* title_;
  QPushButton* status_;
  MenuBarDivider* statusDivider_;
  QPushButton* banner_;
  QColor dot_;
};

}  // namespace corvane
