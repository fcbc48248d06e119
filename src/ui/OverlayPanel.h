#pragma once

#include "platform/MainScheduler.h"

#include <QWidget>

#include <functional>

namespace corvane {

class Platform;

// The window every pointer overlay and the shelf build on: frameless, above other
// windows, never taking focus or activating the application, with a translucent
// background, optionally letting every click through, and faded in and out through
// its window opacity on the platform's main scheduler (so tests drive the fade with
// virtual time). Where the window system cannot make a window translucent (Wayland), the
// contents are painted with the fade's opacity instead.
class OverlayPanel : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // Clicks and scrolls reach the windows below.
    bool transparentForInput = false;
    // Unmanaged by the window manager: no decoration, on every workspace, above all
    // managed windows. Off for panels the user moves (the shelf).
    bool bypassWindowManager = true;
  };

  explicit OverlayPanel(Platform& platform, Options options, QWidget* parent = nullptr);
  explicit OverlayPanel(Options options, QWidget* parent = nullptr);
  ~OverlayPanel() override;

  // Shows the panel without activating anything and fades it to fully opaque. A
  // running fade-out is cancelled (its completion never runs) and the fade continues
  // from the present opacity.
  void fadeIn(double seconds);
  // Fades to transparent, then hides the panel and runs `completion`. Clicks and scrolls pass
  // to the windows below from its start: a panel on its way out takes nothing more; where the
  // window system cannot let them through a shown window, the panel hides at once instead. Does
  // nothing (and drops the completion) while the panel is hidden.
  void fadeOut(double seconds, std::function<void()> completion = {});
  // Stops any fade where it is.
  void stopFade();

  // The fade's opacity, however it is shown.
  double opacity() const { return opacity_; }
  // Paints the contents with the fade's opacity instead of setting the window's; chosen from
  // the window system at construction.
  void setFadesByPainting(bool painting);
  bool fadesByPainting() const { return fadesByPainting_; }
  // Whether clicks can pass through the window while it is shown. Xwayland's windows cannot
  // let them through to Wayland windows below (neither KWin nor Mutter follows an X window's
  // input shape there); chosen from the window system at construction.
  void setCanPassInputThrough(bool can) { canPassInputThrough_ = can; }
  bool canPassInputThrough() const { return canPassInputThrough_; }

  bool isFadingIn() const { return fadeTask_ != 0 && fadeTarget_ > 0.5; }
  bool isFadingOut() const { return fadeTask_ != 0 && fadeTarget_ < 0.5; }
  bool isTransparentForInput() const { return options_.transparentForInput; }
  void setTransparentForInput(bool transparent);
  // Whether its window lets input through now: always when transparent, else while fading out.
  bool passesInputThrough() const;

  static constexpr double kFrameInterval = 1.0 / 60.0;

 protected:
  // Shows the panel at this opacity now (a running fade goes on from it).
  void setOpacity(double opacity);

 private:
  void applyWindowFlags();
  // On the native window alone: the widget's flags would hide and remap it.
  void passInputThrough(bool through);
  void startFade(double target, double seconds);
  void tick();

  Platform& platform_;
  Options options_;
  MainScheduler::TaskId fadeTask_ = 0;
  bool fadesByPainting_ = false;
  bool canPassInputThrough_ = true;
  double opacity_ = 1;
  double fadeStart_ = 0;
  double fadeFrom_ = 0;
  double fadeTarget_ = 1;
  double fadeDuration_ = 0;
  std::function<void()> fadeCompletion_;
};

}  // namespace corvane
