/*
 * Decides from window geometry, application ids and titles whether a point lies on a tab strip, a
 * video, the dock or the menu bar. inspectWindowRegion picks the window under the point, resolves
 * its owner to an application id and tests that id against the tables here, reading a title only
 * for browsers. The dock and menu bar tests are separate: they use just the display frames and
 * look at no window. Where information is missing the answer is no region or false, not an error.
 */
#include "engine/SemanticRegionDetector.h"

#include "platform/AccessibilityService.h"
#include "platform/Displays.h"
#include "platform/Workspace.h"

#include <QSet>

namespace corvane {

namespace {

// Applications whose top window strip holds tabs. The reverse-domain names
// come first; the desktop-file ids that follow are the same applications as
// Linux distributions and Flatpak install them.
const QSet<QString>& tabApplications() {
  // Built on the first call and then shared. Lookups match the whole id and its case, which is why
  // different spellings of one application are listed separately.
  static const QSet<QString> ids = {
      "com.apple.Safari", "com.apple.SafariTechnologyPreview", "com.google.Chrome",
      "com.google.Chrome.canary", "company.thebrowser.Browser", "com.brave.Browser", "com.microsoft.edgemac",
      "org.mozilla.firefox", "org.mozilla.nightly", "com.kagi.kagimacOS", "org.zen-browser.zen",
      "com.operasoftware.Opera", "com.vivaldi.Vivaldi", "org.torproject.torbrowser", "com.microsoft.VSCode",
      "com.microsoft.VSCodeInsiders", "com.apple.dt.Xcode", "com.sublimetext.4", "com.sublimetext.3",
      "com.todesktop.230313mzl4w4u92", "com.jetbrains.intellij", "com.jetbrains.pycharm",
      "com.jetbrains.webstorm", "com.jetbrains.rider", "com.jetbrains.goland", "com.jetbrains.clion",
      "com.google.android.studio", "com.apple.finder", "com.apple.Terminal", "com.googlecode.iterm2",
      "net.kovidgoyal.kitty", "org.alacritty",
      // Linux desktop-file ids.
      "firefox", "firefox-esr", "google-chrome", "chromium", "chromium-browser", "brave-browser",
      "microsoft-edge", "vivaldi-stable", "opera", "code", "sublime_text", "org.gnome.Terminal",
      "org.gnome.Console", "org.gnome.Nautilus", "org.kde.konsole", "org.kde.dolphin", "kitty", "Alacritty"};
  return ids;
}

const QSet<QString>& nativeVideoPlayers() {
  static const QSet<QString> ids = {"com.apple.QuickTimePlayerX", "com.colliderli.iina", "org.videolan.vlc",
                                    "com.apple.TV", "com.firecore.infuse", "io.mpv",
                                    "com.apple.quicklook.ui.helper",
                                    // Linux desktop-file ids.
                                    "vlc", "org.videolan.VLC", "mpv", "io.mpv.Mpv", "org.gnome.Totem",
                                    "io.github.celluloid_player.Celluloid", "org.kde.haruna"};
  return ids;
}

// Case-sensitive, as bundle identifiers spell them; the lower-case ones that
// follow catch the Linux desktop-file ids.
constexpr const char* kBrowserMarkers[] = {"Safari",         "Chrome",  "Browser", "firefox",  "edgemac",
                                           "Opera",          "Vivaldi", "chrome",  "chromium", "brave",
                                           "microsoft-edge", "vivaldi", "opera"};
constexpr const char* kVerticalTabMarkers[] = {"thebrowser", "zen-browser"};

// Tested in this order, without regard to case.
constexpr const char* kVideoTitleKeywords[] = {
    "youtube",  "youtu.be",    "netflix",     "twitch", "vimeo", "disney+", "prime video", "hulu",
    "bilibili", "crunchyroll", "dailymotion", "watch",  "video", "stream",  "live",        "playing"};

// Right and bottom edges are excluded, unlike in QRectF::contains: with screens at 0 to 1920 and
// 1920 to 3840, x = 1920 belongs to the second one only.
bool halfOpenContains(const QRectF& r, QPointF p) {
  return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

}  // namespace

SemanticRegionDetector::SemanticRegionDetector(WindowList& windowList, Workspace& workspace,
                                               AccessibilityService& accessibility, Displays& displays)
    : windowList_(windowList), workspace_(workspace), accessibility_(accessibility), displays_(displays) {
  // The buffer is a member refilled by each inspection, so the usual call need not allocate; two
  // inspections must therefore not overlap.
  windows_.reserve(64);
}

bool SemanticRegionDetector::isTabApplication(const QString& id) {
  return tabApplications().contains(id);
}

bool SemanticRegionDetector::isNativeVideoPlayer(const QString& id) {
  return nativeVideoPlayers().contains(id);
}

// One marker anywhere in the id is enough, so "firefox-esr" matches through "firefox". The test is
// broader than the tab table, and inspectWindowRegion demands both.
bool SemanticRegionDetector::isBrowser(const QString& id) {
  for (const char* marker : kBrowserMarkers)
    if (id.contains(QLatin1String(marker), Qt::CaseSensitive)) return true;
  return false;
}

bool SemanticRegionDetector::hasVerticalTabs(const QString& id) {
  for (const char* marker : kVerticalTabMarkers)
    if (id.contains(QLatin1String(marker), Qt::CaseSensitive)) return true;
  return false;
}

// A single keyword anywhere in the title is enough, and an empty title matches none.
bool SemanticRegionDetector::titleSuggestsVideo(const QString& title) {
  for (const char* keyword : kVideoTitleKeywords)
    if (title.contains(QLatin1String(keyword), Qt::CaseInsensitive)) return true;
  return false;
}

std::optional<SemanticRegion> SemanticRegionDetector::inspectWindowRegion(QPointF point) {
  // Without the access the titles are missing, so browsers could not be told apart.
  if (!windowList_.screenCaptureAccess()) return std::nullopt;
  if (!windowList_.copyOnScreenWindows(windows_)) return std::nullopt;
  // Points into windows_, so it holds only until the next copy. The first window containing the
  // point wins, which relies on the list running from front to back.
  const WindowInfo* hit = nullptr;
  for (const WindowInfo& window : windows_) {
    // A window without a layer is treated as an ordinary one on layer 0.
    if (window.layer && *window.layer != 0) continue;
    // isValid also rejects bounds of zero width or height.
    if (!window.bounds || !window.bounds->isValid()) continue;
    if (window.bounds->contains(point)) {
      hit = &window;
      break;
    }
  }
  if (!hit || !hit->ownerPid) return std::nullopt;
  const int32_t pid = *hit->ownerPid;
  // The process's own windows yield no region, and the search does not go on to the window behind
  // them.
  if (pid <= 0 || pid == workspace_.currentProcessId()) return std::nullopt;
  const std::optional<RunningApplication> app = workspace_.runningApplication(pid);
  if (!app || app->bundleIdentifier.isEmpty()) return std::nullopt;
  const QString& id = app->bundleIdentifier;

  // From here on positions are relative to the window's top left corner, so the strip limits hold
  // wherever the window stands.
  const double rx = point.x() - hit->bounds->left();
  const double ry = point.y() - hit->bounds->top();

  // Tested before the tabs, and the whole window counts, including its top strip.
  if (isNativeVideoPlayer(id)) return SemanticRegion::videoPlayer(pid, false);
  const bool tabs = isTabApplication(id);
  if (tabs) {
    // The sidebar is tried first and only below kSidebarTop; a point it does not cover can still
    // hit the horizontal strip.
    if (hasVerticalTabs(id) && rx >= 0 && rx <= kSidebarWidth && ry >= kSidebarTop)
      return SemanticRegion::tabBar(pid);
    if (ry >= 0 && ry <= kTabStripHeight) return SemanticRegion::tabBar(pid);
  }
  // Tab applications that are not browsers, such as terminals and file managers, stop here
  // whatever their title says.
  if (tabs && isBrowser(id)) {
    // The accessibility query, which may take up to its timeout, runs only when the window list
    // gave no name. It reads the application's focused window, which stands in for the one that
    // was hit.
    const bool video =
        hit->name.isEmpty() ? titleSuggestsVideo(getAXWindowTitle(pid)) : titleSuggestsVideo(hit->name);
    if (video && ry > kTabStripHeight) return SemanticRegion::videoPlayer(pid, true);
  }
  return std::nullopt;
}

// Each failure ends in an empty string, which titleSuggestsVideo turns into false, so a browser
// that does not answer gives no video region.
QString SemanticRegionDetector::getAXWindowTitle(int32_t pid) const {
  const std::optional<AccessibilityElement> window = accessibility_.focusedWindow(pid, kTitleTimeout);
  if (!window || window->isApplication()) return {};
  return accessibility_.title(*window, kTitleTimeout).value_or(QString());
}

// Display frames are already top-left based here, so no flip is needed: the
// menu bar lies above a screen's visible frame, the dock below or beside it.
bool SemanticRegionDetector::isPointInDock(QPointF point) const {
  const QList<DisplayInfo> screens = displays_.displays();
  for (const DisplayInfo& screen : screens) {
    if (!halfOpenContains(screen.frame, point)) continue;
    const QRectF& visible = screen.visibleFrame;
    if (halfOpenContains(visible, point)) return false;
    // With a frame 1080 high and a visible part from 25 to 1000, y = 1040 is the dock, while y =
    // 10 is not unless x lies beside the visible part. In such a top corner isPointInMenuBar is
    // true as well, so the caller's order of asking decides.
    if (point.y() >= visible.bottom() || point.x() < visible.left() || point.x() >= visible.right())
      return true;
  }
  return false;
}

bool SemanticRegionDetector::isPointInMenuBar(QPointF point) const {
  const QList<DisplayInfo> screens = displays_.displays();
  for (const DisplayInfo& screen : screens) {
    if (!halfOpenContains(screen.frame, point)) continue;
    const QRectF& visible = screen.visibleFrame;
    if (halfOpenContains(visible, point)) return false;
    // Only the height matters here: the same y = 10 is in the menu bar at any x within the screen.
    // Without a reserved strip at the top this is never reached with a true result.
    if (point.y() < visible.top()) return true;
  }
  return false;
}

}  // namespace corvane
