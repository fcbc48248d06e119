#pragma once

#include "engine/EngineServices.h"
#include "engine/OverlayOpenState.h"
#include "engine/PointerHandOff.h"
#include "model/RadialMenuItem.h"

#include <QObject>
#include <QPointF>

#include <atomic>
#include <optional>
#include <vector>

namespace corvane {

class ActionExecutor;
class MainScheduler;
class RadialMenuPresenter;
class SettingsStore;
class WindowSnapManager;

// The radial action menu's state and logic: remembers the centre, maps the pointer to
// a slice and, on release, hands the slice's action to the action executor. The slices
// (the frontmost application's own list, else the global one) are read when the menu
// opens and again when a setting changes while it is open, never per pointer move.
// Positions are in global space (y down). Main thread, except the service's operations marked
// "any thread": off the main thread they queue their work there in order, the pointer's position
// coalesced to the latest.
class RadialMenuManager : public QObject, public RadialMenuService {
  Q_OBJECT

 public:
  static constexpr double kDeadZoneRadius = 20;

  static RadialMenuManager& shared();
  RadialMenuManager(SettingsStore& settings, WindowSnapManager& snapManager, ActionExecutor& executor,
                    MainScheduler& mainScheduler, QObject* parent = nullptr);

  // The menu panel registers itself here; without one only the state changes.
  void setPresenter(RadialMenuPresenter* presenter) { presenter_ = presenter; }

  bool isVisible() const override { return isVisible_; }
  bool isOpen() const override { return open_.isOpen(); }
  void willShow() override { open_.willShow(); }
  bool isPanelVisible() const override;
  void show(QPointF at) override;
  void updateCursorPosition(QPointF location) override;
  void dismiss(bool executeHighlighted) override;
  bool answerKey(const InputEvent& keyDown) override;

  std::optional<int> highlightedIndex() const { return highlightedIndex_; }
  QPointF centerPoint() const { return centerPoint_; }
  // The slices of the open menu (those of the last opening once closed).
  const std::vector<RadialMenuItem>& items() const { return items_; }

 signals:
  void isVisibleChanged();
  void highlightedIndexChanged();
  void centerPointChanged();
  void itemsChanged();

 private:
  void readItems();
  void moveCursor(QPointF location);
  void close(bool executeHighlighted);
  void setIsVisible(bool visible);
  void setHighlightedIndex(std::optional<int> index);

  SettingsStore& settings_;
  WindowSnapManager& snapManager_;
  ActionExecutor& executor_;
  MainScheduler& mainScheduler_;
  RadialMenuPresenter* presenter_ = nullptr;

  // Read by the input thread too (isVisible()).
  std::atomic<bool> isVisible_{false};
  std::optional<int> highlightedIndex_;
  QPointF centerPoint_;
  std::vector<RadialMenuItem> items_;
  OverlayOpenState open_;
  PointerHandOff cursor_;
};

}  // namespace corvane
