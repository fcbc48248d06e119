/*
 * Stands in for the services around the engine: a call that acts becomes one string in a common
 * EngineCallLog, and the fake then updates the public fields its queries read. Tests work from
 * both ends, setting fields such as zone, takesKeys or enabled to choose the answers and reading
 * the log to see what was asked. Queries such as isVisible() add nothing to the log, so they never
 * disturb an expected sequence. RecordingEngineServices owns the log and the fakes, and puts the
 * earlier services back when destroyed.
 */
#pragma once
// Recording fakes of the engine's neighbouring services. Every call is appended
// to one shared log, so a test can check the order across services, e.g.
//   RecordingEngineServices fakes;  // installed into EngineServices::shared()
//   ... fakes.log.calls == {"edgeSnap.clear", "snapPreview.hide", ...}
// The fakes keep the little state the engine reads (visibility, the snap zone,
// the repair-sheet flag) and change it as the real components would.

#include "engine/EngineServices.h"

#include <QJsonDocument>

#include <algorithm>
#include <string>
#include <vector>

namespace corvane::testing {

// contains() and count() compare the whole string, arguments included: after
// "radialMenu.dismiss:execute" is logged, contains("radialMenu.dismiss") is still false.
struct EngineCallLog {
  std::vector<std::string> calls;
  void add(std::string call) { calls.push_back(std::move(call)); }
  bool contains(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
  void clear() { calls.clear(); }
};

// %g keeps six significant digits and drops trailing zeros, so (12.5, 40.0) becomes "(12.5,40)"
// and 1234.5678 becomes 1234.57; expected strings must be written in that form.
inline std::string pointText(QPointF p) {
  return QString::asprintf("(%g,%g)", p.x(), p.y()).toStdString();
}

class RecordingWindowSnap : public WindowSnapService {
 public:
  explicit RecordingWindowSnap(EngineCallLog& log) : log_(log) {}
  void snapFocusedWindow(WindowSnapTarget target, SnapFraction fraction) override {
    log_.add("windowSnap.snap:" + toString(target).toStdString() + ":" + toString(fraction).toStdString());
  }
  void throwFocusedWindow(bool next) override {
    log_.add(next ? "windowSnap.throw:next" : "windowSnap.throw:previous");
  }

 private:
  EngineCallLog& log_;
};

class RecordingEdgeSnap : public EdgeSnapService {
 public:
  explicit RecordingEdgeSnap(EngineCallLog& log) : log_(log) {}
  std::optional<WindowSnapTarget> activeSnapZone() const override { return zone; }
  void clearActiveSnapZone() override {
    // Logged even when no zone was active, so an entry shows that the engine asked, not that
    // something was cleared.
    log_.add("edgeSnap.clear");
    zone.reset();
  }
  void handleMouseDragged(QPointF location) override { log_.add("edgeSnap.dragged:" + pointText(location)); }

  std::optional<WindowSnapTarget> zone;  // set by tests

 private:
  EngineCallLog& log_;
};

class RecordingSnapPreview : public SnapPreviewService {
 public:
  explicit RecordingSnapPreview(EngineCallLog& log) : log_(log) {}
  bool isVisible() const override { return visible; }
  void hide() override {
    log_.add("snapPreview.hide");
    visible = false;
  }
  bool visible = false;

 private:
  EngineCallLog& log_;
};

class RecordingRadialMenu : public RadialMenuService {
 public:
  explicit RecordingRadialMenu(EngineCallLog& log) : log_(log) {}
  bool isVisible() const override { return visible; }
  // Stays true after dismiss() for as long as a test leaves panelVisible set, because dismiss()
  // clears only visible.
  bool isPanelVisible() const override { return visible || panelVisible; }
  void show(QPointF at) override {
    // Logged before enabled is looked at, so with the menu off the log still gains a show entry
    // while visible stays as it was.
    log_.add("radialMenu.show:" + pointText(at));
    if (enabled) visible = true;
  }
  void updateCursorPosition(QPointF location) override {
    log_.add("radialMenu.update:" + pointText(location));
  }
  void dismiss(bool executeHighlighted) override {
    log_.add(executeHighlighted ? "radialMenu.dismiss:execute" : "radialMenu.dismiss");
    visible = false;
  }
  bool answerKey(const InputEvent& keyDown) override {
    log_.add("radialMenu.key:" + std::to_string(keyDown.integerField(EventField::keyboardEventKeycode)));
    return takesKeys;
  }
  bool visible = false;
  bool takesKeys = false;
  bool panelVisible = false;  // still fading out
  bool enabled = true;        // radialMenuEnabled: show() does nothing when off

 private:
  EngineCallLog& log_;
};

class RecordingWindowDial : public WindowDialService {
 public:
  explicit RecordingWindowDial(EngineCallLog& log) : log_(log) {}
  bool isVisible() const override { return visible; }
  bool isPanelVisible() const override { return visible || panelVisible; }
  void show(QPointF at) override {
    log_.add("windowDial.show:" + pointText(at));
    if (enabled) visible = true;
  }
  void updateCursorPosition(QPointF location) override {
    log_.add("windowDial.update:" + pointText(location));
  }
  void cycleFraction(bool next) override {
    log_.add(next ? "windowDial.cycle:next" : "windowDial.cycle:previous");
  }
  bool answerKey(const InputEvent& keyDown) override {
    log_.add("windowDial.key:" + std::to_string(keyDown.integerField(EventField::keyboardEventKeycode)));
    return takesKeys;
  }
  void dismiss(bool execute) override {
    log_.add(execute ? "windowDial.dismiss:execute" : "windowDial.dismiss");
    visible = false;
  }
  bool visible = false;
  bool panelVisible = false;
  bool enabled = true;  // windowSnappingEnabled
  bool takesKeys = false;

 private:
  EngineCallLog& log_;
};

class RecordingGestureTrail : public GestureTrailService {
 public:
  explicit RecordingGestureTrail(EngineCallLog& log) : log_(log) {}
  bool isVisible() const override { return visible; }
  void show(QPointF at) override {
    log_.add("gestureTrail.show:" + pointText(at));
    // Showing again does not drop completions left by an earlier hide(); they still run at the
    // next finishFades().
    visible = true;
  }
  // The fade ends when the test calls finishFades() (at once when already hidden).
  void hide(std::function<void()> completion) override {
    log_.add("gestureTrail.hide");
    // A second hide() before finishFades() finds visible already false, so its completion runs at
    // once, ahead of the first one still waiting in pending_.
    if (!visible) {
      if (completion) completion();
      return;
    }
    visible = false;
    if (completion) pending_.push_back(std::move(completion));
  }
  void finishFades() {
    // The list is moved out first because a completion may call show() and hide() again, which
    // would push onto the vector being walked and could invalidate the loop. Such a new completion
    // waits for the next finishFades().
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& completion : pending) completion();
  }
  bool visible = false;

 private:
  EngineCallLog& log_;
  std::vector<std::function<void()>> pending_;
};

class RecordingDropShelf : public DropShelfService {
 public:
  explicit RecordingDropShelf(EngineCallLog& log) : log_(log) {}
  void handleMouseDragged(const InputEvent& event) override {
    log_.add("dropShelf.dragged:" + pointText(event.location()));
  }
  bool isVisible() const override { return visible; }
  void showShelf(std::optional<QPointF> at) override {
    log_.add("dropShelf.show:" + (at ? pointText(*at) : std::string("none")));
    visible = true;
  }
  void hideShelf() override {
    log_.add("dropShelf.hideShelf");
    visible = false;
  }
  // Unlike hideShelf(), this leaves visible alone, so isVisible() does not change.
  void hidePanel() override { log_.add("dropShelf.hidePanel"); }
  bool visible = false;

 private:
  EngineCallLog& log_;
};

class RecordingSettingsWindow : public SettingsWindowService {
 public:
  explicit RecordingSettingsWindow(EngineCallLog& log) : log_(log) {}
  bool isWindowVisible() const override { return windowVisible; }
  bool shouldPresentRepairSheet() const override { return repairSheet; }
  void setShouldPresentRepairSheet(bool present) override {
    // Logged on each call, also when the flag already has that value; a test that assigns
    // repairSheet directly leaves no entry.
    log_.add(present ? "settingsWindow.repairSheet:true" : "settingsWindow.repairSheet:false");
    repairSheet = present;
  }
  void show(std::optional<SettingsTab> tab) override {
    log_.add("settingsWindow.show:" + (tab ? toString(*tab).toStdString() : std::string("current")));
    windowVisible = true;
  }
  bool windowVisible = false;
  bool repairSheet = false;

 private:
  EngineCallLog& log_;
};

class RecordingDiagnostics : public DiagnosticsService {
 public:
  // Holds the full arguments of a recorded issue, since the log string carries only the title.
  struct Issue {
    QString title, message;
    std::optional<QJsonObject> details;
    std::optional<QString> logText;
  };
  explicit RecordingDiagnostics(EngineCallLog& log) : log_(log) {}
  void recordIssue(const QString& title, const QString& message, const std::optional<QJsonObject>& details,
                   const std::optional<QString>& logText) override {
    log_.add("diagnostics.issue:" + title.toStdString());
    issues.push_back({title, message, details, logText});
  }
  void startAnalytics() override { log_.add("diagnostics.startAnalytics"); }
  void stopAnalytics() override { log_.add("diagnostics.stopAnalytics"); }
  void installCrashCapture() override { log_.add("diagnostics.installCrashCapture"); }
  std::vector<Issue> issues;

 private:
  EngineCallLog& log_;
};

// All fakes, installed into EngineServices::shared() for the object's lifetime.
class RecordingEngineServices {
 public:
  // previous_ is a copy taken before the body overwrites the shared set. With two instances alive,
  // the later one must be destroyed first, as nested scopes do, or it would put back pointers into
  // the earlier one after that has died.
  RecordingEngineServices() : previous_(EngineServices::shared()) { EngineServices::shared() = services(); }
  ~RecordingEngineServices() { EngineServices::shared() = previous_; }
  // A copy's fakes would still write to the original's log, and its destructor would restore the
  // shared services a second time.
  RecordingEngineServices(const RecordingEngineServices&) = delete;
  RecordingEngineServices& operator=(const RecordingEngineServices&) = delete;

  EngineServices services() {
    // The pointers refer to this object's own members, so the result must not be used after the
    // object is gone.
    return {&windowSnap,   &edgeSnap,  &snapPreview,    &radialMenu, &windowDial,
            &gestureTrail, &dropShelf, &settingsWindow, &diagnostics};
  }

  // Declared before the fakes because each binds a reference to it: members are built in this
  // order and destroyed in reverse, so the log outlives them.
  EngineCallLog log;
  RecordingWindowSnap windowSnap{log};
  RecordingEdgeSnap edgeSnap{log};
  RecordingSnapPreview snapPreview{log};
  RecordingRadialMenu radialMenu{log};
  RecordingWindowDial windowDial{log};
  RecordingGestureTrail gestureTrail{log};
  RecordingDropShelf dropShelf{log};
  RecordingSettingsWindow settingsWindow{log};
  RecordingDiagnostics diagnostics{log};

 private:
  EngineServices previous_;
};

}  // namespace corvane::testing
