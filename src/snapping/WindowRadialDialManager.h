#pragma once

#include "engine/EngineServices.h"
#include "engine/OverlayOpenState.h"
#include "engine/PointerHandOff.h"
#include "model/SnapFraction.h"
#include "model/WindowSnapTarget.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace corvane {

class MainScheduler;
class SettingsStore;
class SnapPreviewPanel;
class WindowRadialDialPresenter;
class WindowSnapManager;

// The window dial's state and logic: maps pointer positions to snap sectors, drives
// the snap preview and finally asks the snap manager to move the window. Positions
// are in global space (y down). Main thread, except the service's operations marked "any
// thread": off the main thread they queue their work there in order, the pointer's position
// coalesced to the latest.
class WindowRadialDialManager : public QObject, public WindowDialService {
  Q_OBJECT

 public:
  static constexpr double kDeadZoneRadius = 22;

  static WindowRadialDialManager& shared();
  WindowRadialDialManager(SettingsStore& settings, WindowSnapManager& snapManager, SnapPreviewPanel& preview,
                          MainScheduler& mainScheduler, QObject* parent = nullptr);

  // The dial panel registers itself here; without one only the state changes.
  void setPresenter(WindowRadialDialPresenter* presenter) { presenter_ = presenter; }

  void show(QPointF point) override;
  void updateCursorPosition(QPointF point) override;
  void cycleFraction(bool next) override;
  // Any thread, as the engine's calls.
  void cycleCenterAction();
  void dismiss(bool execute) override;
  bool answerKey(const InputEvent& keyDown) override;

  bool isVisible() const override { return isVisible_; }
  bool isOpen() const override { return open_.isOpen(); }
  void willShow() override { open_.willShow(); }
  bool isPanelVisible() const override;
  QPointF centerPoint() const { return centerPoint_; }
  std::optional<WindowSnapTarget> highlightedSector() const { return highlightedSector_; }
  SnapFraction currentFraction() const { return currentFraction_; }
  WindowSnapTarget centerAction() const { return centerAction_; }
  QPointF cursorOffset() const { return cursorOffset_; }
  double cursorDistance() const { return cursorDistance_; }
  double cursorAngleDeg() const { return cursorAngleDeg_; }

  // maximize → almostMaximize → center → restore → maximize; anything else → maximize.
  static WindowSnapTarget nextCenterAction(WindowSnapTarget action);
  // Direction in degrees, 0 ≤ angle < 360, 0 = right, 90 = straight below.
  static double angleDegrees(double dx, double dy);
  // The preview's second line: the fraction for edge and quarter targets, none otherwise.
  static std::optional<QString> previewSubtitle(WindowSnapTarget target, SnapFraction fraction);

 signals:
  void isVisibleChanged();
  void centerPointChanged();
  void highlightedSectorChanged();
  void currentFractionChanged();
  void centerActionChanged();
  void cursorChanged();  // offset, distance or angle

 private:
  void updateSnapPreview();
  void moveCursor(QPointF point);
  void stepFraction(bool next);
  void stepCenterAction();
  void close(bool execute);
  // Now on the main thread when no show is queued, else queued behind it and the positions before.
  void inTurn(std::function<void()> work);
  void setIsVisible(bool visible);
  void setCenterPoint(QPointF point);
  void setHighlightedSector(std::optional<WindowSnapTarget> sector);
  void setCurrentFraction(SnapFraction fraction);
  void setCenterAction(WindowSnapTarget action);
  void setCursor(QPointF offset, double distance, double angle);

  SettingsStore& settings_;
  WindowSnapManager& snapManager_;
  SnapPreviewPanel& preview_;
  MainScheduler& mainScheduler_;
  WindowRadialDialPresenter* presenter_ = nullptr;

  // Read by the input thread too (isVisible()).
  std::atomic<bool> isVisible_{false};
  QPointF centerPoint_;
  std::optional<WindowSnapTarget> highlightedSector_;
  SnapFraction currentFraction_ = SnapFraction::half;
  WindowSnapTarget centerAction_ = WindowSnapTarget::maximize;
  QPointF cursorOffset_;
  double cursorDistance_ = 0;
  double cursorAngleDeg_ = 0;
  OverlayOpenState open_;
  PointerHandOff cursor_;
};

}  // namespace corvane
